#!/bin/sh
# The program installed as a user installs it: into a temporary prefix, then run from there on
# the installed pictures, headless, and uninstalled again; and the Debian package with its
# dependencies declared, its manual page for its own folders, its copyright file naming every
# part the programs embed, its programs hardened, its glossary, and lintian --pedantic silent
# but for overrides that give their reason.
#   installation.sh <build folder> <cmake> <cpack> durci|non-durci <changelog>
set -u
CONSTRUCTION=$1
CMAKE=$2
CPACK=$3
DURCI=$4
JOURNAL=$5
DOSSIER=$(mktemp -d)
trap 'rm -rf "$DOSSIER"' EXIT
echec() { echo "FAILED: $*"; exit 1; }

# manuel PAGE.gz PREFIX: the page names the folders of the prefix it was installed under, and
# no other, and carries the date of the changelog's top entry.
date_journal=$(sed -n 's/^ -- .*  [A-Z][a-z][a-z], \([0-9 ]*[0-9] [A-Z][a-z][a-z] [0-9]*\) .*/\1/p' "$JOURNAL" | head -n 1)
date_journal=$(date -u -d "$date_journal" +%Y-%m-%d) || echec "no date in the changelog's top entry"
manuel() {
  gzip -dc "$1" >"$DOSSIER/page" || echec "no manual page $1"
  grep -q "^\.TH DEMOFONDU 6 $date_journal " "$DOSSIER/page" || echec "$1: not dated $date_journal: $(grep '^\.TH' "$DOSSIER/page")"
  grep -q "^\.IR $2/share/demofondu/ ;\$" "$DOSSIER/page" || echec "$1 does not send users to $2/share/demofondu/"
  grep -q "^\.I $2/share/doc/demofondu/GLOSSARY.md.gz\$" "$DOSSIER/page" || echec "$1 does not name the glossary under $2"
  autres=$(grep -o '[^ ]*share/\(doc/\)\{0,1\}demofondu' "$DOSSIER/page" | grep -v "^$2/share/" | sort -u)
  [ -z "$autres" ] || echec "$1 names folders outside $2: $autres"
}

# durcis PROGRAM...: each is bound at load time with read-only relocations, and calls the libc's
# formatted output only through its fortified versions (which _FORTIFY_SOURCE=2 always uses).
# The programs that format text (bin/demofondu, the window program) call fortified functions:
# seen in the dynamic symbols, or in the symbols of a static program that is not stripped. The
# pictures' decoder may call none: the compiler proves each of its calls safe (see the lintian
# override).
durcis() {
  for programme in "$@"; do
    [ -e "$programme" ] || continue
    readelf -d "$programme" | grep -q 'BIND_NOW\|FLAGS_1.*NOW' || echec "$programme is not bound now (-z now)"
    readelf -lW "$programme" | grep -q 'GNU_RELRO' || echec "$programme has no read-only relocations (-z relro)"
    if readelf -d "$programme" | grep -q '(NEEDED)'; then
      readelf --dyn-syms -W "$programme" >"$DOSSIER/symboles"
      grep -Eq ' (v?s?n?printf|v?fprintf|v?dprintf)@' "$DOSSIER/symboles" && echec "$programme calls unfortified printf functions"
      case "$programme" in
        */demofondu-images) ;;
        *) grep -q '__[a-z]*_chk@' "$DOSSIER/symboles" || echec "$programme calls no fortified function" ;;
      esac
    elif nm "$programme" 2>/dev/null | grep -q .; then
      nm "$programme" | grep -q ' T __[a-z]*_chk$' || echec "$programme (static) holds no fortified function"
    fi
  done
}

"$CMAKE" --install "$CONSTRUCTION" --prefix "$DOSSIER/usr" >/dev/null || echec "cmake --install failed"
# Kept aside for the uninstall at the end: cpack's own install rewrites the list.
cp "$CONSTRUCTION/install_manifest.txt" "$DOSSIER/liste" || echec "cmake --install wrote no install_manifest.txt"
PROGRAMME="$DOSSIER/usr/bin/demofondu"
[ -x "$PROGRAMME" ] || echec "no bin/demofondu"
for f in Aube.pcx Brume.pcx; do
  [ -f "$DOSSIER/usr/share/demofondu/$f" ] || echec "no share/demofondu/$f"
done
MANUEL="$DOSSIER/usr/share/man/man6/demofondu.6.gz"
gzip -t "$MANUEL" 2>/dev/null || echec "no manual page man6/demofondu.6.gz"
gzip -dc "$MANUEL" | grep -q '^\.TH DEMOFONDU 6 ' || echec "the manual page is not in section 6"
for variable in FONDU_ECRAN FONDU_CAPTURES FONDU_VESA; do
  gzip -dc "$MANUEL" | grep -q "^\.B $variable\$" || echec "the manual page does not name $variable"
done
manuel "$MANUEL" "$DOSSIER/usr"
gzip -dc "$DOSSIER/usr/share/doc/demofondu/GLOSSARY.md.gz" | grep -q '^| Fichier introuvable | File not found' ||
  echec "the glossary is not installed"
[ "$DURCI" = durci ] && durcis "$DOSSIER/usr/bin/demofondu" "$DOSSIER"/usr/lib/demofondu/*

# The installed pictures are read where they are, as a user would run it from their folder.
cd "$DOSSIER/usr/share/demofondu" || exit 1
env -i PATH="$PATH" FONDU_ECRAN=aucun FONDU_CAPTURES="$DOSSIER/captures" "$PROGRAMME" >"$DOSSIER/sortie" 2>"$DOSSIER/erreurs"
code=$?
[ $code -eq 0 ] || { cat "$DOSSIER/erreurs"; echec "exit code $code from the installed program"; }
grep -Eq '^Durée : [0-9]+\.[0-9]{2}s$' "$DOSSIER/sortie" || echec "no duration line"
for f in 001-touche.png 002-touche.png 003-fin.png; do
  [ -f "$DOSSIER/captures/$f" ] || echec "no capture $f"
done
"$PROGRAMME" --version | grep -q '^DemoFondu [0-9]' || echec "no version"
# No installation folder is compiled in: the programs work under any prefix.
for f in "$PROGRAMME" "$DOSSIER/usr/lib/demofondu/demofondu-fenetre"; do
  [ -e "$f" ] || continue
  grep -aq '/usr/local/\|/lib/demofondu/demofondu-fenetre' "$f" && echec "$f holds an absolute installation path"
done
[ -f "$DOSSIER/usr/share/doc/demofondu/copyright" ] || echec "no copyright file"
gzip -t "$DOSSIER/usr/share/doc/demofondu/changelog.gz" 2>/dev/null || echec "no changelog"
# The copyright file as Debian's parser reads it (strict): every part the programs embed has its
# paragraph with its licence, every licence its text, and the libraries they link are named.
if /usr/bin/python3 -c 'import debian.copyright' 2>/dev/null; then
  /usr/bin/python3 - "$DOSSIER/usr/share/doc/demofondu/copyright" <<'FIN' || echec "the copyright file is incomplete"
import sys
from debian import copyright
c = copyright.Copyright(open(sys.argv[1], encoding="utf-8"), strict=True)
textes = {p.license.synopsis for p in c.all_license_paragraphs() if p.license.text.strip()}
attendus = {"*": "Expat", "embedded/fonts": "GPL-2", "embedded/zlib": "Zlib",
            "embedded/giflib": "Expat", "embedded/giflib/openbsd-reallocarray.c": "ISC",
            "embedded/glibc": "LGPL-2.1+", "embedded/gcc-runtime": "GPL-3+ with GCC-Runtime-Library-exception-3.1"}
fichiers = {p.files[0]: p for p in c.all_files_paragraphs()}
echecs = []
for partie, licence in attendus.items():
    p = fichiers.get(partie)
    if p is None or p.license.synopsis != licence:
        echecs.append(f"{partie}: {licence} expected, {p.license.synopsis if p else 'no paragraph'}")
    elif licence not in textes:
        echecs.append(f"{licence}: no licence paragraph with its text")
    elif p.license.text.strip():
        echecs.append(f"{partie}: commentary in place of the licence's text")
tete = c.header
if tete.license is None or tete.license.synopsis != "GPL-2":
    echecs.append("the header does not give the programs' licence as built (GPL-2)")
commentaire = " ".join((tete.comment or "").split())
for nom in ["MIT", "GPL", "fonts", "SDL2", "ImageMagick", "Magick++", "zlib",
            "giflib", "openbsd-reallocarray.c", "X client library"]:
    if nom not in commentaire:
        echecs.append(f"the header's comment does not name {nom}")
polices = " ".join((fichiers["embedded/fonts"].comment or "").split()) if "embedded/fonts" in fichiers else ""
for nom in ["Police8x16", "Police8x8", "console-data"]:
    if nom not in polices:
        echecs.append(f"the fonts' paragraph does not name {nom}")
print("\n".join(echecs))
sys.exit(1 if echecs else 0)
FIN
else
  echo "copyright file not parsed: python3-debian is missing"
fi

# Where the window is built, its program is installed where the installed program finds it: a
# display named (with no server behind it) hands the run to it, which maps SDL and goes on
# headless.
FENETRE="$DOSSIER/usr/lib/demofondu/demofondu-fenetre"
if [ -e "$FENETRE" ]; then
  [ -x "$FENETRE" ] || echec "lib/demofondu/demofondu-fenetre is not executable"
  env -i PATH="$PATH" DISPLAY=:987 LD_DEBUG=files FONDU_CAPTURES="$DOSSIER/captures-fenetre" "$PROGRAMME" \
    >/dev/null 2>"$DOSSIER/trace" || echec "the installed program failed with a display named"
  grep -q 'libSDL2' "$DOSSIER/trace" || echec "the installed program did not hand the run to its window program"
fi

if command -v dpkg-deb >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1; then
  cd "$CONSTRUCTION" || exit 1
  "$CPACK" -G DEB -B "$DOSSIER/paquet" >/dev/null || echec "cpack -G DEB failed"
  PAQUET=$(ls "$DOSSIER"/paquet/demofondu_*.deb 2>/dev/null | head -n 1)
  [ -n "$PAQUET" ] || echec "no package made"
  dpkg-deb -c "$PAQUET" >"$DOSSIER/liste-contenu" || echec "the package cannot be listed"
  DEPENDANCES=$(dpkg-deb -f "$PAQUET" Depends)
  echo "Depends: $DEPENDANCES"
  # A program linked statically needs no library package; the window program needs its own.
  attendus=""
  ldd "$PROGRAMME" | grep -q 'statically linked' || attendus="zlib1g libstdc++6 libc6"
  [ -e "$FENETRE" ] && attendus="zlib1g libstdc++6 libc6 libsdl2-2.0-0"
  for paquet in $attendus; do
    echo "$DEPENDANCES" | grep -q "$paquet" || echec "the package does not declare $paquet"
  done
  # Each package named once.
  doubles=$(echo "$DEPENDANCES" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)
  [ -z "$doubles" ] || echec "the package declares $doubles twice"
  grep -q '\./usr/games/demofondu$\|\./usr/bin/demofondu$' "$DOSSIER/liste-contenu" || echec "the package holds no program"
  grep -q 'usr/share/man/man6/demofondu.6.gz$' "$DOSSIER/liste-contenu" || echec "the package holds no manual page"
  if [ -e "$FENETRE" ]; then
    grep -q 'usr/lib/demofondu/demofondu-fenetre$' "$DOSSIER/liste-contenu" || echec "the package holds no window program"
  fi
  grep -q 'usr/share/doc/demofondu/GLOSSARY.md.gz$' "$DOSSIER/liste-contenu" || echec "the package holds no glossary"
  mkdir "$DOSSIER/contenu" && dpkg-deb -x "$PAQUET" "$DOSSIER/contenu" || echec "the package cannot be unpacked"
  manuel "$DOSSIER/contenu/usr/share/man/man6/demofondu.6.gz" /usr
  [ "$DURCI" = durci ] && durcis "$DOSSIER/contenu/usr/bin/demofondu" "$DOSSIER"/contenu/usr/lib/demofondu/*
  # The programs are stripped as Debian strips them: no symbols, no .comment section.
  for f in "$DOSSIER/contenu/usr/bin/demofondu" "$DOSSIER"/contenu/usr/lib/demofondu/*; do
    readelf -SW "$f" | grep -q ' \.comment ' && echec "$f keeps its .comment section"
  done
  # Lintian at its most demanding (--pedantic, -I) finds nothing that is not overridden, and
  # every override says why, in a comment above it. A package made from a Debug or sanitizer
  # build is no package to ship (not hardened, not static, its overrides the optimised build's):
  # only lintian's errors count there.
  if command -v lintian >/dev/null 2>&1; then
    lintian --pedantic -I --allow-root "$PAQUET" >"$DOSSIER/lintian" 2>&1
    cat "$DOSSIER/lintian"
    if [ "$DURCI" = durci ]; then
      grep -q '^[EWIPX]: ' "$DOSSIER/lintian" && echec "lintian reports tags that no override explains"
    else
      grep -q '^E: ' "$DOSSIER/lintian" && echec "lintian reports errors"
      echo "lintian's warnings and information not held against this build: it is not an optimised one"
    fi
    awk '/^#/ { raison = 1; next } /^demofondu: / { if (!raison) { print; bad = 1 } next } { raison = 0 }
         END { exit bad }' "$DOSSIER/contenu/usr/share/lintian/overrides/demofondu" ||
      echec "an override gives no reason"
  else
    echo "package not checked by lintian: it is missing"
  fi
else
  echo "package not checked: dpkg-deb or dpkg-shlibdeps is missing"
fi
# Uninstalled by the list cmake --install wrote: everything it put there goes, our folders with
# it; a file of the user's in our pictures' folder stays, and the folder with it.
echo "mine" >"$DOSSIER/usr/share/demofondu/Photo.pcx"
"$CMAKE" -DMANIFESTE="$DOSSIER/liste" -P "$(dirname "$0")/../cmake/desinstalle.cmake" >/dev/null 2>&1 ||
  echec "uninstalling failed"
restes=$(find "$DOSSIER/usr" -type f -o -type l)
[ "$restes" = "$DOSSIER/usr/share/demofondu/Photo.pcx" ] || echec "uninstalling left or removed: $restes"
for d in lib/demofondu share/doc/demofondu; do
  [ -e "$DOSSIER/usr/$d" ] && echec "uninstalling left the folder $d"
done
# The target itself, on a list of paths the package manager owns (as cpack leaves it): nothing of
# theirs is removed.
if command -v dpkg-query >/dev/null 2>&1; then
  possede=$(dpkg-query -L dpkg 2>/dev/null | while read -r f; do [ -f "$f" ] && { echo "$f"; break; }; done)
  if [ -n "$possede" ]; then
    echo "$possede" >"$DOSSIER/liste-paquet"
    "$CMAKE" -DMANIFESTE="$DOSSIER/liste-paquet" -P "$(dirname "$0")/../cmake/desinstalle.cmake" >"$DOSSIER/desinstalle" 2>&1
    [ -f "$possede" ] || echec "uninstalling removed $possede, which a package owns"
    grep -q "belongs to the package" "$DOSSIER/desinstalle" || echec "uninstalling did not say why it left $possede"
  fi
fi

echo "installation checks passed"
