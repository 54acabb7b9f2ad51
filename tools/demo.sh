#!/usr/bin/env bash
# Builds DemoFondu and runs it on the bundled sample pictures: in a window where a display is
# reachable, otherwise headless; either way its screens are written as PNG captures into
# captures-demo/ (or FONDU_CAPTURES). Other FONDU_* settings pass through.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
source "$racine/tools/paquets.sh"
"$racine/tools/installe_paquets.sh" "${PAQUETS_DEMO[@]}"
construction="$racine/build"
# The "demo" preset of CMakePresets.json (Release, in build/), read from the source root.
(cd "$racine" && cmake --preset demo >/dev/null && cmake --build --preset demo -j"$(nproc)")
cd "$construction/images"
# The program decides: a window where a display is reachable, else headless. Either way the
# screens it showed at its key waits are kept, so that a headless run is never a silent one.
if [ -n "${FONDU_CAPTURES:-}" ]; then
  captures=$FONDU_CAPTURES
else
  captures="$racine/captures-demo"
  rm -rf "$captures"
fi
FONDU_CAPTURES="$captures" "$construction/demofondu" && code=0 || code=$?
captures=$(cd "$captures" 2>/dev/null && pwd || echo "$captures")
echo "The screens it showed are in $captures/ (001-touche.png: the end of the morph,"
echo "002-touche.png: the duration on the text screen, 003-fin.png: the last screen)."
exit "$code"
