#!/bin/sh
# The README's recipe for one's own pictures and tools/images.sh, on a gray and a colour photo:
# each result is a PCX picture the demo shows well (version 5, run-length encoded, one 8-bit
# plane, 320x200), and the demo runs on them to its end.
#   tests/images_recette.sh SOURCES PROGRAMME
set -u
sources=$1 programme=$2
command -v convert >/dev/null 2>&1 || { echo "skipped: ImageMagick (convert) is missing"; exit 77; }
dossier=$(mktemp -d /tmp/fondu-recette-XXXXXX)
trap 'rm -rf "$dossier"' EXIT
echec() { echo "FAIL: $*"; exit 1; }

# A black-and-white photo (a gray JPEG, as a scanner or a phone's filter writes it) and a
# colour one.
convert -size 400x300 gradient:black-white -colorspace Gray "$dossier/gris.jpg" || echec "no gray source"
convert -size 400x300 -seed 7 plasma:fractal "$dossier/couleur.jpg" || echec "no colour source"

# entete FILE: "version encoding bits xmin ymin xmax ymax planes" from the PCX header.
entete() {
  od -An -v -tu1 -N66 "$1" | tr -s ' \n' ' ' |
    awk '{ print $1 "/" $2 " " $3 " " $4 " " $5+256*$6 " " $7+256*$8 " " $9+256*$10 " " $11+256*$12 " " $66 }'
}
attendu="10/5 1 8 0 0 319 199 1"
verifie() {
  [ "$(entete "$1")" = "$attendu" ] || echec "$2: $1 has the header '$(entete "$1")', not '$attendu'"
}
lance() {
  sortie=$(cd "$1" && FONDU_ECRAN=aucun FONDU_VITESSE=hote "$programme" 2>&1) ||
    echec "$2: the demo failed on its pictures: $sortie"
  case "$sortie" in "Durée : "*) ;; *) echec "$2: the demo said '$sortie'" ;; esac
}

# The README's commands as they stand, with the photos named as it names them.
recette="$dossier/recette"
mkdir "$recette"
commandes=$(sed -n '/^## Your own pictures/,/^## /p' "$sources/README.md" | grep '^convert ')
[ "$(printf '%s\n' "$commandes" | grep -c .)" -eq 2 ] || echec "the README's recipe is not two convert lines: $commandes"
for paire in "gris couleur" "couleur gris"; do
  set -- $paire
  cp "$dossier/$1.jpg" "$recette/photo1.jpg"
  cp "$dossier/$2.jpg" "$recette/photo2.jpg"
  (cd "$recette" && eval "$commandes") || echec "the README's recipe failed"
  verifie "$recette/Aube.pcx" "README recipe, $1 photo"
  verifie "$recette/Brume.pcx" "README recipe, $2 photo"
  lance "$recette" "README recipe"
done

# The script, into a folder it makes.
"$sources/tools/images.sh" "$dossier/gris.jpg" "$dossier/couleur.jpg" "$dossier/a/b" >"$dossier/dit" 2>&1 ||
  { cat "$dossier/dit"; echec "tools/images.sh failed"; }
verifie "$dossier/a/b/Aube.pcx" "images.sh, gray photo"
verifie "$dossier/a/b/Brume.pcx" "images.sh, colour photo"
grep -q "cd '$dossier/a/b' && " "$dossier/dit" || { cat "$dossier/dit"; echec "images.sh does not say how to run the demo"; }
lance "$dossier/a/b" "images.sh"
# What it refuses: a photo that cannot be read, and a picture ImageMagick cannot make.
"$sources/tools/images.sh" "$dossier/gris.jpg" "$dossier/absente.jpg" "$dossier/c" 2>/dev/null && echec "a missing photo was taken"
printf 'rien' >"$dossier/texte.jpg"
"$sources/tools/images.sh" "$dossier/texte.jpg" "$dossier/gris.jpg" "$dossier/d" 2>/dev/null && echec "a file that is no picture was taken"
[ ! -e "$dossier/d/Aube.pcx" ] || echec "a failed picture was left behind"
echo "the README's recipe and tools/images.sh give 8-bit, one-plane 320x200 pictures from gray and colour photos"
