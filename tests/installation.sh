#!/bin/sh
# The program installed as a user installs it: into a temporary prefix, then run from there on
# the installed pictures, headless; and the Debian package with its dependencies declared.
#   installation.sh <build folder> <cmake> <cpack>
set -u
CONSTRUCTION=$1
CMAKE=$2
CPACK=$3
DOSSIER=$(mktemp -d)
trap 'rm -rf "$DOSSIER"' EXIT
echec() { echo "FAILED: $*"; exit 1; }

"$CMAKE" --install "$CONSTRUCTION" --prefix "$DOSSIER/usr" >/dev/null || echec "cmake --install failed"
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
grep -q '^License: Expat' "$DOSSIER/usr/share/doc/demofondu/copyright" || echec "the copyright file names no licence"
gzip -t "$DOSSIER/usr/share/doc/demofondu/changelog.gz" 2>/dev/null || echec "no changelog"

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
  DEPENDANCES=$(dpkg-deb -f "$PAQUET" Depends)
  echo "Depends: $DEPENDANCES"
  # A program linked statically needs no library package; the window program needs its own.
  attendus=""
  ldd "$PROGRAMME" | grep -q 'statically linked' || attendus="libdeflate0 zlib1g libstdc++6 libc6"
  [ -e "$FENETRE" ] && attendus="libdeflate0 zlib1g libstdc++6 libc6 libsdl2-2.0-0"
  for paquet in $attendus; do
    echo "$DEPENDANCES" | grep -q "$paquet" || echec "the package does not declare $paquet"
  done
  # Each package named once.
  doubles=$(echo "$DEPENDANCES" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)
  [ -z "$doubles" ] || echec "the package declares $doubles twice"
  dpkg-deb -c "$PAQUET" | grep -q '\./usr/games/demofondu$\|\./usr/bin/demofondu$' || echec "the package holds no program"
  dpkg-deb -c "$PAQUET" | grep -q 'usr/share/man/man6/demofondu.6.gz$' || echec "the package holds no manual page"
  if [ -e "$FENETRE" ]; then
    dpkg-deb -c "$PAQUET" | grep -q 'usr/lib/demofondu/demofondu-fenetre$' || echec "the package holds no window program"
  fi
  # Lintian-clean of errors; its warnings are each overridden with the reason, or said in the
  # README's Install section.
  if command -v lintian >/dev/null 2>&1; then
    lintian --allow-root "$PAQUET" >"$DOSSIER/lintian" 2>&1
    cat "$DOSSIER/lintian"
    grep -q '^E: ' "$DOSSIER/lintian" && echec "lintian reports errors"
    grep -q '^W: ' "$DOSSIER/lintian" && echec "lintian reports warnings"
  else
    echo "package not checked by lintian: it is missing"
  fi
else
  echo "package not checked: dpkg-deb or dpkg-shlibdeps is missing"
fi
echo "installation checks passed"
