#!/bin/sh
# The window for real, under a virtual X server: the demo driven by real key events, the window
# photographed at each key wait and checked against the machine's capture of that moment, the
# exit codes and output checked, and the window closed as a user would.
#   fenetre_xvfb.sh <demofondu> <outil_fenetre> <folder with Aube.pcx and Brume.pcx> [fondu_tests]
# With fondu_tests, its in-process window tests (which need a display) run there first.
# Exit 77 (skipped) when xvfb-run, xdotool or ImageMagick's import is missing.
set -u
PROGRAMME=$1
OUTIL=$2
IMAGES=$3
TESTS=${4:-}

for commande in xvfb-run xdotool import; do
  if ! command -v "$commande" >/dev/null 2>&1; then
    echo "skipped: $commande is not installed"
    exit 77
  fi
done
if [ -z "${DEMOFONDU_XVFB_DEDANS:-}" ]; then
  DEMOFONDU_XVFB_DEDANS=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$@"
fi

# In sanitizer builds, leaks inside the system libraries SDL uses are not ours.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_fenetre.supp:print_suppressions=0"
export LSAN_OPTIONS

DOSSIER=$(mktemp -d)
trap 'rm -rf "$DOSSIER"' EXIT
echec() {
  echo "FAILED: $*"
  for f in sortie.txt erreurs.txt; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
# Waits for a file for up to 30 s.
attend_fichier() {
  n=0
  while [ ! -f "$1" ]; do
    n=$((n + 1))
    [ $n -gt 300 ] && return 1
    sleep 0.1
  done
}
# The title says "DemoFondu", or "DemoFondu: press a key" while the program waits for one.
fenetre() { xdotool search --name '^DemoFondu' 2>/dev/null | head -n 1; }
titre_est() { [ "$(xdotool getwindowname "$1")" = "$2" ] || echec "the title is '$(xdotool getwindowname "$1")', not '$2'"; }
# A real key press and release through the X server's test extension, into the window.
touche() {
  xdotool windowfocus --sync "$1" || echec "cannot focus the window"
  xdotool key "$2" || echec "cannot press $2"
}
# CPU time of a process in clock ticks (user + system).
temps_cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The share of one core a process used over the next $2 seconds.
charge() {
  avant=$(temps_cpu "$1")
  sleep "$2"
  apres=$(temps_cpu "$1")
  echo "$avant $apres $2 $(getconf CLK_TCK)" | awk '{ printf "%.1f%%", 100 * ($2 - $1) / ($4 * $3) }'
}
# Shot of the window once a few frames have shown the screen, checked against the capture.
verifie_ecran() {
  sleep 0.5
  import -window "$1" "$2" || echec "no screen shot of the window"
  "$OUTIL" compare "$2" "$3" "$4" || echec "the window does not show $3"
}

if [ -n "$TESTS" ]; then
  "$TESTS" --gtest_filter='FenetreReelle.*' --gtest_brief=1 || echec "the in-process window tests failed"
fi

# A complete run in the default 4:3 shape.
mkdir "$DOSSIER/complet" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/complet/" && cd "$DOSSIER/complet" || exit 1
FONDU_ECRAN=fenetre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
n=0
while [ -z "$(fenetre)" ]; do n=$((n + 1)); [ $n -gt 300 ] && echec "no window"; sleep 0.1; done
WID=$(fenetre)
sleep 0.3
titre_est "$WID" DemoFondu
echo "CPU during the 2-second BIOS wait: $(charge $PID 1.5)"
# At the default speed (386) the morph starts about 4 s in and plays for about 6 s.
sleep 2.7
echo "CPU while the morph plays (a frame at each retrace): $(charge $PID 4)"
attend_fichier captures/001-touche.png || echec "no first key wait"
verifie_ecran "$WID" photo1.png captures/001-touche.png 4:3
titre_est "$WID" "DemoFondu: press a key"
# Fullscreen and back with no window manager to grant it: the X window keeps its size, and
# the whole picture must still fit what it shows.
touche "$WID" alt+Return
verifie_ecran "$WID" plein1.png captures/001-touche.png 4:3
touche "$WID" alt+Return
verifie_ecran "$WID" plein2.png captures/001-touche.png 4:3
echo "CPU while waiting for a key (mode 13h): $(charge $PID 3)"
touche "$WID" space
attend_fichier captures/002-touche.png || echec "no second key wait"
verifie_ecran "$WID" photo2.png captures/002-touche.png 4:3
echo "CPU while waiting for a key (text mode, blinking cursor): $(charge $PID 3)"
# The check tells screens and shapes apart.
"$OUTIL" compare photo1.png captures/002-touche.png 4:3 >/dev/null && echec "the check takes text for graphics"
"$OUTIL" compare photo1.png captures/001-touche.png carre >/dev/null && echec "the check ignores the shape"
touche "$WID" Return
wait $PID
code=$?
[ $code -eq 0 ] || echec "exit code $code after a complete run"
grep -Eq '^Durée : [0-9]+\.[0-9]{2}s$' sortie.txt || echec "no duration line"
[ -f captures/003-fin.png ] || echec "no final capture"
[ -s erreurs.txt ] && echec "a complete run wrote on standard error"

# A failed run with square pixels: the report stays on screen until a key, the code is kept.
mkdir "$DOSSIER/echec" && cd "$DOSSIER/echec" || exit 1
FONDU_ECRAN=fenetre FONDU_ASPECT=carre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
attend_fichier captures/001-fin.png || echec "no final capture of the report"
n=0
while [ -z "$(fenetre)" ]; do n=$((n + 1)); [ $n -gt 300 ] && echec "no window"; sleep 0.1; done
WID=$(fenetre)
verifie_ecran "$WID" photo.png captures/001-fin.png carre
kill -0 $PID 2>/dev/null || echec "the window did not stay open on the report"
touche "$WID" Escape
wait $PID
code=$?
[ $code -eq 2 ] || echec "exit code $code for a missing picture (2 expected)"
grep -q 'Aube' erreurs.txt || echec "the report is not mirrored on standard error"

# Closing the window ends the run at once with code 255 and one line saying so.
mkdir "$DOSSIER/ferme" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/ferme/" && cd "$DOSSIER/ferme" || exit 1
FONDU_ECRAN=fenetre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
attend_fichier captures/001-touche.png || echec "no first key wait"
WID=$(fenetre)
"$OUTIL" ferme "$WID" || echec "cannot send the close request"
wait $PID
code=$?
[ $code -eq 255 ] || echec "exit code $code after closing the window (255 expected)"
grep -q 'window was closed' erreurs.txt || echec "no line saying the window was closed"
[ -s sortie.txt ] && echec "the run went on after the close"

# Ctrl+F9 stops the run at any moment, as closing does.
mkdir "$DOSSIER/arret" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/arret/" && cd "$DOSSIER/arret" || exit 1
FONDU_ECRAN=fenetre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
attend_fichier captures/001-touche.png || echec "no first key wait"
WID=$(fenetre)
touche "$WID" ctrl+F9
wait $PID
code=$?
[ $code -eq 255 ] || echec "exit code $code after Ctrl+F9 (255 expected)"
grep -q 'Ctrl+F9' erreurs.txt || echec "no line saying Ctrl+F9 stopped the run"
[ -s sortie.txt ] && echec "the run went on after Ctrl+F9"
# Standard output and error closed at start: the display's connection never takes their
# numbers, so the duration line fails as a write to a closed output does (101, the report kept
# on screen until a key, captured as 002-fin) and the film stays a GIF. The time-out stops a
# run that hangs.
mkdir "$DOSSIER/fermes" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/fermes/" && cd "$DOSSIER/fermes" || exit 1
FONDU_ECRAN=fenetre FONDU_TOUCHES=Entree,Entree FONDU_VITESSE=hote FONDU_ATTENTES=instantanees \
  FONDU_CAPTURES=captures FONDU_FILM=film.gif timeout 60 "$PROGRAMME" >&- 2>&- &
PID=$!
attend_fichier captures/002-fin.png || echec "no final capture with closed outputs"
WID=$(fenetre)
[ -n "$WID" ] || echec "no window with closed outputs"
touche "$WID" Escape
wait $PID
code=$?
[ $code -eq 101 ] || echec "exit code $code with closed outputs (101 expected)"
[ "$(head -c 6 film.gif)" = GIF89a ] && [ "$(tail -c 1 film.gif)" = ";" ] || echec "the film is not a whole GIF"
grep -q 'Dur' film.gif && echec "the duration line went into the film"
echo "window checks passed"
exit 0
