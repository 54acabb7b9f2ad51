#!/bin/sh
# The manual page against the program's --help: it names every setting, key and exit code the
# help names, with the folder the sample pictures are installed in under the install prefix,
# and groff reads it without a warning; the README's tables name its settings and keys.
#   tests/page_manuel.sh PROGRAMME PAGE.gz SOURCES CMAKE
set -u
programme=$1 page=$2 sources=$3 cmake=$4
dossier=$(mktemp -d /tmp/fondu-manuel-XXXXXX)
trap 'rm -rf "$dossier"' EXIT
echec() { echo "FAIL: $*"; exit 1; }
"$programme" --help >"$dossier/aide" || echec "--help failed"

# verifie PAGE: every name --help gives an entry to is an entry of the page.
verifie() {
  noms=$(awk '
    /^Settings, / { s = "r"; next } /^Keys in the window/ { s = "t"; next } /^Exit codes:/ { s = "c"; next }
    s == "r" && /^  FONDU_[A-Z0-9_]+: / { sub(/^  /, ""); sub(/:.*/, ""); print }
    s == "t" && /^  [^ ]/ { print substr($0, 3, 13) }
    s == "c" && /^  [^ ]/ { print substr($0, 3, 15) }' "$dossier/aide" | sed 's/ *$//')
  [ "$(printf '%s\n' "$noms" | grep -c '^FONDU_')" -ge 10 ] || echec "--help names too few settings: $noms"
  printf '%s\n' "$noms" | grep -qx 'Ctrl+F6' || echec "--help names no Ctrl+F6"
  printf '%s\n' "$noms" | grep -qx '255' || echec "--help names no exit code 255"
  printf '%s\n' "$noms" | while IFS= read -r nom; do
    grep -qxF ".B $nom" "$1" || { echo "FAIL: the page has no entry for '$nom'"; exit 1; }
  done || exit 1
  grep -q '@' "$1" && echec "a template name is left in the page: $(grep '@' "$1")"
  sortie=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
  [ -z "$sortie" ] || echec "groff: $sortie"
}

# The page the build made, and one made for another prefix.
gzip -dc "$page" >"$dossier/demofondu.6" || echec "no page at $page"
verifie "$dossier/demofondu.6"
"$cmake" -DPROGRAMME="$programme" -DMODELE="$sources/docs/demofondu.6.in" -DSORTIE="$dossier/autre.6" \
  -DVERSION=9.9.9 -DDONNEES=/opt/essai/share/demofondu -P "$sources/tools/page_manuel.cmake" || echec "page_manuel.cmake failed"
verifie "$dossier/autre.6"
grep -q '^\.IR /opt/essai/share/demofondu/ ;$' "$dossier/autre.6" || echec "the page does not name the prefix's pictures folder"
grep -q '^cd /opt/essai/share/demofondu && demofondu$' "$dossier/autre.6" || echec "the examples do not use the prefix"
grep -q '/usr/share/demofondu\|/usr/local/share' "$dossier/autre.6" && echec "the page names another prefix's folder"
grep -q 'DemoFondu 9.9.9' "$dossier/autre.6" || echec "the page does not carry the version"
# The README's settings and keys tables name what --help names, too.
noms=$(awk '
  /^Settings, / { s = "r"; next } /^Keys in the window/ { s = "t"; next } /^Exit codes:/ { s = "" }
  s == "r" && /^  FONDU_[A-Z0-9_]+: / { sub(/^  /, ""); sub(/:.*/, ""); print "| `" $0 "` |" }
  s == "t" && /^  [^ ]/ { n = substr($0, 3, 13); sub(/ *$/, "", n); print "| " n " |" }' "$dossier/aide")
printf '%s\n' "$noms" | while IFS= read -r ligne; do
  grep -qF "$ligne" "$sources/README.md" || { echo "FAIL: the README has no row '$ligne'"; exit 1; }
done || exit 1
echo "the manual page and the README name every setting and key of --help; the page every exit code, under the install prefix"
