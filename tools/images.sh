#!/usr/bin/env bash
# Makes the demo's two pictures from any two pictures ImageMagick reads: Aube.pcx (the morph's
# end) from PHOTO1 and Brume.pcx (its start) from PHOTO2, 320x200 in 256 colours, into FOLDER
# (made if missing; the current folder by default), then says how to run the demo on them.
#   tools/images.sh PHOTO1 PHOTO2 [FOLDER]
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: tools/images.sh PHOTO1 PHOTO2 [FOLDER]: Aube.pcx (the morph's end) from PHOTO1," >&2
  echo "Brume.pcx (its start) from PHOTO2, in FOLDER (the current folder by default)" >&2
  exit 2
fi
if command -v magick >/dev/null 2>&1; then convertit=(magick)
elif command -v convert >/dev/null 2>&1; then convertit=(convert)
else
  echo "images.sh: ImageMagick is needed (apt-get install imagemagick)" >&2
  exit 1
fi
dossier=${3:-.}
for photo in "$1" "$2"; do
  [ -f "$photo" ] && [ -r "$photo" ] || { echo "images.sh: '$photo' is not a file that can be read" >&2; exit 1; }
done
mkdir -p -- "$dossier"

# The one picture the demo shows well: PCX version 5, run-length encoded, one plane of 8 bits
# with a 256-colour palette, 320x200. Checked on the file's header (bytes 1..3, the window at
# 4..11, the plane count at 65).
verifie() {
  local entete
  entete=$(od -An -v -tu1 -N66 -- "$1" | tr -s ' \n' ' ')
  read -r -a o <<<"$entete"
  [ "${#o[@]}" -eq 66 ] && [ "${o[0]}" -eq 10 ] && [ "${o[1]}" -eq 5 ] && [ "${o[2]}" -eq 1 ] &&
    [ "${o[3]}" -eq 8 ] && [ $((o[4] + 256 * o[5])) -eq 0 ] && [ $((o[6] + 256 * o[7])) -eq 0 ] &&
    [ $((o[8] + 256 * o[9])) -eq 319 ] && [ $((o[10] + 256 * o[11])) -eq 199 ] && [ "${o[65]}" -eq 1 ]
}

# 320x200! fills the screen whatever the picture's shape: the screen is shown at a monitor's 4:3,
# so a 4:3 photo keeps its shape. sRGB first: a gray source would otherwise be written as three
# 8-bit planes, which the demo takes for a 24-bit picture. [0]: the first frame of an animation.
fabrique() {
  local photo=$1 sortie=$2
  if ! "${convertit[@]}" "$photo[0]" -resize '320x200!' -colorspace sRGB -colors 256 "PCX:$sortie"; then
    echo "images.sh: ImageMagick could not make $sortie from '$photo'" >&2
    exit 1
  fi
  if ! verifie "$sortie"; then
    rm -f -- "$sortie"
    echo "images.sh: $sortie from '$photo' is not an 8-bit, one-plane, 320x200 PCX picture; removed" >&2
    exit 1
  fi
}
fabrique "$1" "$dossier/Aube.pcx"
fabrique "$2" "$dossier/Brume.pcx"

absolu=$(cd -- "$dossier" && pwd)
# The demo reads its pictures from the folder it runs in: the build's program where there is one.
programme=$(cd "$(dirname "$0")/.." && pwd)/build/demofondu
[ -x "$programme" ] || programme=demofondu
echo "Made $absolu/Aube.pcx (the morph's end, from $1) and $absolu/Brume.pcx (its start, from $2)."
echo "Run the demo from that folder: cd '$absolu' && $programme"
