#!/bin/sh
# The browser test, skipped (77) with the reason when something it needs is missing here: the
# page's build (tools/web.sh build), Node with the driver (npm ci in tests/web/), Chromium. The
# reason is one "skipped: ..." line, as every skipping test writes it into CTest's log, where
# tools/tests.sh reads it for its list of what did not run.
# Usage: navigateur.sh SITE PROGRAMME_HOTE [PART]
set -u
ici=$(cd "$(dirname "$0")" && pwd)
site=$1 programme=$2 partie=${3:-}
passe() { echo "skipped: $1"; exit 77; }
[ -f "$site/index.html" ] && [ -f "$site/demofondu.wasm" ] || passe "no page built in $site (tools/web.sh build)"
command -v node >/dev/null 2>&1 || passe "no node on PATH"
[ -d "$ici/node_modules/puppeteer-core" ] || passe "the driver is not installed (npm ci in tests/web/)"
[ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
  passe "no Chromium (set CHROMIUM or install Debian's chromium)"
exec node "$ici/navigateur.mjs" "$site" "$programme" $partie
