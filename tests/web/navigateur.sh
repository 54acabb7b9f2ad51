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
# A part that fails is run once more, in a fresh browser, and says so: a host loaded by the rest
# of the suite can starve the page's real-time run past the part's limits (as the window test
# tries a refused window again). A fault fails both runs.
premier=$(mktemp)
trap 'rm -f "$premier"' EXIT
node "$ici/navigateur.mjs" "$site" "$programme" $partie >"$premier" 2>&1 && { cat "$premier"; exit 0; }
code=$?
[ $code -eq 77 ] && { cat "$premier"; exit 77; }
echo "the first run failed (exit $code), its output:"
sed 's/^/  | /' "$premier"
echo "run again:"
exec node "$ici/navigateur.mjs" "$site" "$programme" $partie
