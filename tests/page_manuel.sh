#!/bin/sh
# The manual page against the program's --help: it names every setting, key and exit code the
# help names, with the folders the sample pictures and documents are installed in under the
# install prefix and the date of the changelog's top entry, and groff and mandoc read it without
# a warning; the README's tables name its settings and keys.
#   tests/page_manuel.sh PROGRAMME PAGE.gz SOURCES CMAKE JOURNAL
set -u
programme=$1 page=$2 sources=$3 cmake=$4 journal=$5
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
  if command -v mandoc >/dev/null 2>&1; then
    sortie=$(mandoc -Tlint "$1" 2>&1) || echec "mandoc -Tlint: $sortie"
  else
    echo "the page not read by mandoc -Tlint: it is missing"
  fi
}

# The page the build made, dated by the changelog's top entry (not by the day it was built).
gzip -dc "$page" >"$dossier/demofondu.6" || echec "no page at $page"
verifie "$dossier/demofondu.6"
date=$(sed -n 's/^ -- .*  [A-Z][a-z][a-z], \([0-9 ]*[0-9] [A-Z][a-z][a-z] [0-9]*\) .*/\1/p' "$journal" | head -n 1)
[ -n "$date" ] || echec "no date in the changelog's top entry"
grep -q "^\.TH DEMOFONDU 6 $(date -u -d "$date" +%Y-%m-%d) " "$dossier/demofondu.6" ||
  echec "the page's date is not the changelog's $date: $(grep '^\.TH' "$dossier/demofondu.6")"
# One made for another prefix, from a changelog whose top entry is another day (a single-digit
# one, and an older entry below it that must not count).
printf '%s\n' 'demofondu (9.9.9) unstable; urgency=medium' '' '  * Another.' '' \
  ' -- A B <a@example.org>  Mon, 4 Jan 2027 10:00:00 +0000' '' 'demofondu (1.0.0) unstable; urgency=medium' '' \
  '  * First.' '' ' -- A B <a@example.org>  Thu, 24 Dec 2026 12:00:00 +0000' >"$dossier/changelog"
"$cmake" -DPROGRAMME="$programme" -DMODELE="$sources/docs/demofondu.6.in" -DSORTIE="$dossier/autre.6" \
  -DVERSION=9.9.9 -DDONNEES=/opt/essai/share/demofondu -DDOCUMENTS=/opt/essai/share/doc/demofondu \
  -DJOURNAL="$dossier/changelog" -P "$sources/tools/page_manuel.cmake" || echec "page_manuel.cmake failed"
verifie "$dossier/autre.6"
grep -q '^\.IR /opt/essai/share/demofondu/ ;$' "$dossier/autre.6" || echec "the page does not name the prefix's pictures folder"
grep -q '^cd /opt/essai/share/demofondu && demofondu$' "$dossier/autre.6" || echec "the examples do not use the prefix"
grep -q '^\.I /opt/essai/share/doc/demofondu/GLOSSARY\.md\.gz$' "$dossier/autre.6" || echec "the page does not name the glossary"
grep -q '/usr/share/\|/usr/local/share' "$dossier/autre.6" && echec "the page names another prefix's folder"
grep -q 'DemoFondu 9.9.9' "$dossier/autre.6" || echec "the page does not carry the version"
grep -q '^\.TH DEMOFONDU 6 2027-01-04 ' "$dossier/autre.6" || echec "the page's date is not its changelog's top entry's"
# The README's settings and keys tables name what --help names, too.
noms=$(awk '
  /^Settings, / { s = "r"; next } /^Keys in the window/ { s = "t"; next } /^Exit codes:/ { s = "" }
  s == "r" && /^  FONDU_[A-Z0-9_]+: / { sub(/^  /, ""); sub(/:.*/, ""); print "| `" $0 "` |" }
  s == "t" && /^  [^ ]/ { n = substr($0, 3, 13); sub(/ *$/, "", n); print "| " n " |" }' "$dossier/aide")
printf '%s\n' "$noms" | while IFS= read -r ligne; do
  grep -qF "$ligne" "$sources/README.md" || { echo "FAIL: the README has no row '$ligne'"; exit 1; }
done || exit 1
echo "the manual page and the README name every setting and key of --help; the page every exit code, under the install prefix"
