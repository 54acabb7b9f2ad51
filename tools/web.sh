#!/usr/bin/env bash
# The demo in a web page: builds the WebAssembly program and its page into build-web/site/ and
# serves that folder on the loopback until interrupted.
#   tools/web.sh              build, then serve at http://127.0.0.1:8642/
#   tools/web.sh serve PORT   build, then serve at that port instead
#   tools/web.sh build        build only
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/web.sh [build | serve [PORT]]"
port=8642
case "${1:-}" in
  "" | build) [ $# -le 1 ] || { echo "$usage" >&2; exit 2; } ;;
  serve)
    [ $# -le 2 ] || { echo "$usage" >&2; exit 2; }
    port=${2:-$port}
    case "$port" in
      "" | *[!0-9]* | 0*) echo "tools/web.sh: '$port' is no port: expected a number from 1 to 65535" >&2; exit 2 ;;
    esac
    [ "${#port}" -le 5 ] && [ "$port" -le 65535 ] ||
      { echo "tools/web.sh: '$port' is no port: expected a number from 1 to 65535" >&2; exit 2; } ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

# Serves the current folder at the port, or says in one line why it cannot (a port taken, one
# this user may not open) and how to choose another.
serveur() {
  python3 - "$@" <<'EOF'
import http.server, sys
port = int(sys.argv[1])
class Page(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.txt': 'text/plain; charset=utf-8'}
try:
    serveur = http.server.ThreadingHTTPServer(('127.0.0.1', port), Page)
except OSError as e:
    print(f"tools/web.sh: port {port} cannot be opened ({e.strerror}): choose another with tools/web.sh serve PORT",
          file=sys.stderr)
    sys.exit(1)
if len(sys.argv) > 2:
    sys.exit(0)
print(f"Serving it at http://127.0.0.1:{port}/ (Ctrl+C to stop)", file=sys.stderr, flush=True)
try:
    serveur.serve_forever()
except KeyboardInterrupt:
    pass
EOF
}

# A port already taken is said before the build, not after it.
[ "${1:-}" = build ] || (cd / && serveur "$port" essai) || exit 1

source "$racine/tools/paquets.sh"
"$racine/tools/installe_paquets.sh" "${PAQUETS_WEB[@]}"
# Emscripten's tools run on the system's Node; one not from Debian finds Debian's JavaScript
# modules (acorn) only on this path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
construction="$racine/build-web"
# The "web" preset of CMakePresets.json (in build-web/), read from the source root, with
# Emscripten's toolchain that emcmake adds.
(cd "$racine" && emcmake cmake --preset web >/dev/null && cmake --build --preset web -j8)
site="$construction/site"
echo "The page is in $site/" >&2
[ "${1:-}" = build ] && exit 0
cd "$site"
serveur "$port"
