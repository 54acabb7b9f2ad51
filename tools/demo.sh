#!/usr/bin/env bash
# Builds DemoFondu and runs it on the bundled sample pictures: in a window where a display is
# reachable, otherwise headless with its screens written as PNG captures into ./captures-demo.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
source "$racine/tools/paquets.sh"
"$racine/tools/installe_paquets.sh" "${PAQUETS_DEMO[@]}"
construction="$racine/build"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DFONDU_TESTS=OFF -DFONDU_BENCH=OFF >/dev/null
cmake --build "$construction" -j"$(nproc)" --target demofondu images_exemple
cd "$construction/images"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$construction/demofondu"
fi
captures="$racine/captures-demo"
rm -rf "$captures"
FONDU_ECRAN=aucun FONDU_CAPTURES="$captures" "$construction/demofondu" && code=0 || code=$?
echo "No display reachable: ran headless. The screens are in $captures/ (001-touche.png: the"
echo "gray morph's end, 002-touche.png: the duration on the text screen)."
exit "$code"
