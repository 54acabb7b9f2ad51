#!/bin/sh
# The window for real, under a virtual X server: the demo driven by real key events, the window
# photographed at each key wait and checked against the machine's capture of that moment, the
# exit codes and output checked, and the window closed as a user would.
#   fenetre_xvfb.sh <part> <demofondu> <outil_fenetre> <folder with Aube.pcx and Brume.pcx> [fondu_tests]
# One part a run, each under its own X server, so that CTest runs them side by side:
#   internes  the in-process window tests of fondu_tests (which need a display)
#   complet   a complete run, keys pressed at both key waits (host speed: the pace is not tested)
#   cadence   the same run at the default pace, the window fed a frame at each retrace
#   echec     a failed run with square pixels: the report stays until a key, the code kept
#   ferme     closing the window ends the run with 255
#   arret     Ctrl+F9 ends the run with 255
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing.
set -u
PARTIE=$1
PROGRAMME=$2
OUTIL=$3
IMAGES=$4
TESTS=${5:-}

for commande in Xvfb xdotool import; do
  if ! command -v "$commande" >/dev/null 2>&1; then
    echo "skipped: $commande is not installed"
    exit 77
  fi
done
if [ -z "${DEMOFONDU_XVFB_DEDANS:-}" ]; then
  # The server picks a free display number itself and says which: parallel runs never race
  # for one.
  numero=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numero" 2>/dev/null &
  SERVEUR=$!
  n=0
  while [ ! -s "$numero" ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && { echo "FAILED: Xvfb did not start"; kill $SERVEUR; rm -f "$numero"; exit 1; }
    sleep 0.1
  done
  # Named, the display may still be starting: it is ready once it answers a request.
  n=0
  until DISPLAY=:$(cat "$numero") xdotool getdisplaygeometry >/dev/null 2>&1; do
    n=$((n + 1))
    [ $n -gt 100 ] && { echo "FAILED: Xvfb does not answer"; kill $SERVEUR; rm -f "$numero"; exit 1; }
    sleep 0.1
  done
  DISPLAY=:$(cat "$numero") DEMOFONDU_XVFB_DEDANS=1 sh "$0" "$@"
  etat=$?
  kill $SERVEUR 2>/dev/null
  wait $SERVEUR 2>/dev/null
  rm -f "$numero"
  exit $etat
fi
export DISPLAY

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
# Waits for a file for up to 30 s, while the program runs.
attend_fichier() {
  n=0
  while [ ! -f "$1" ]; do
    n=$((n + 1))
    [ $n -gt 300 ] && return 1
    kill -0 "$PID" 2>/dev/null || [ -f "$1" ] || return 1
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
# Shot of the window once a few frames have shown the screen, checked against the capture.
verifie_ecran() {
  sleep 0.5
  import -window "$1" "$2" || echec "no screen shot of the window"
  "$OUTIL" compare "$2" "$3" "$4" || echec "the window does not show $3"
}

internes() {
  [ -n "$TESTS" ] || echec "no fondu_tests given"
  "$TESTS" --gtest_filter='FenetreReelle.*' --gtest_brief=1 || echec "the in-process window tests failed"
}

# A complete run in the default 4:3 shape, at the pace given (hote or 386).
complet() {
mkdir "$DOSSIER/complet" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/complet/" && cd "$DOSSIER/complet" || exit 1
FONDU_VITESSE=$1 FONDU_ECRAN=fenetre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
n=0
while [ -z "$(fenetre)" ]; do
  n=$((n + 1))
  { [ $n -gt 300 ] || ! kill -0 $PID 2>/dev/null; } && echec "no window"
  sleep 0.1
done
WID=$(fenetre)
sleep 0.3
titre_est "$WID" DemoFondu
attend_fichier captures/001-touche.png || echec "no first key wait"
verifie_ecran "$WID" photo1.png captures/001-touche.png 4:3
titre_est "$WID" "DemoFondu: press a key"
# Fullscreen and back with no window manager to grant it: the X window keeps its size, and
# the whole picture must still fit what it shows.
touche "$WID" alt+Return
verifie_ecran "$WID" plein1.png captures/001-touche.png 4:3
touche "$WID" alt+Return
verifie_ecran "$WID" plein2.png captures/001-touche.png 4:3
touche "$WID" space
attend_fichier captures/002-touche.png || echec "no second key wait"
verifie_ecran "$WID" photo2.png captures/002-touche.png 4:3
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
return 0
}

# A failed run with square pixels: the report stays on screen until a key, the code is kept.
echec_affiche() {
mkdir "$DOSSIER/echec" && cd "$DOSSIER/echec" || exit 1
FONDU_VITESSE=hote FONDU_ECRAN=fenetre FONDU_ASPECT=carre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
attend_fichier captures/001-fin.png || echec "no final capture of the report"
n=0
while [ -z "$(fenetre)" ]; do
  n=$((n + 1))
  { [ $n -gt 300 ] || ! kill -0 $PID 2>/dev/null; } && echec "no window"
  sleep 0.1
done
WID=$(fenetre)
verifie_ecran "$WID" photo.png captures/001-fin.png carre
kill -0 $PID 2>/dev/null || echec "the window did not stay open on the report"
touche "$WID" Escape
wait $PID
code=$?
[ $code -eq 2 ] || echec "exit code $code for a missing picture (2 expected)"
grep -q 'Aube' erreurs.txt || echec "the report is not mirrored on standard error"
}

# Closing the window ends the run at once with code 255 and one line saying so.
ferme() {
mkdir "$DOSSIER/ferme" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/ferme/" && cd "$DOSSIER/ferme" || exit 1
FONDU_VITESSE=hote FONDU_ECRAN=fenetre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
attend_fichier captures/001-touche.png || echec "no first key wait"
WID=$(fenetre)
"$OUTIL" ferme "$WID" || echec "cannot send the close request"
wait $PID
code=$?
[ $code -eq 255 ] || echec "exit code $code after closing the window (255 expected)"
grep -q 'window was closed' erreurs.txt || echec "no line saying the window was closed"
[ -s sortie.txt ] && echec "the run went on after the close"
return 0
}

# Ctrl+F9 stops the run at any moment, as closing does.
arret() {
mkdir "$DOSSIER/arret" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/arret/" && cd "$DOSSIER/arret" || exit 1
FONDU_VITESSE=hote FONDU_ECRAN=fenetre FONDU_CAPTURES=captures "$PROGRAMME" >sortie.txt 2>erreurs.txt &
PID=$!
attend_fichier captures/001-touche.png || echec "no first key wait"
WID=$(fenetre)
touche "$WID" ctrl+F9
wait $PID
code=$?
[ $code -eq 255 ] || echec "exit code $code after Ctrl+F9 (255 expected)"
grep -q 'Ctrl+F9' erreurs.txt || echec "no line saying Ctrl+F9 stopped the run"
[ -s sortie.txt ] && echec "the run went on after Ctrl+F9"
return 0
}

# Standard output and error closed at start: the display's connection never takes their
# numbers, so the duration line fails as a write to a closed output does (101, the report kept
# on screen until a key, captured as 002-fin) and the film stays a GIF. The time-out stops a
# run that hangs.
sorties_fermees() {
mkdir "$DOSSIER/fermees" && cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/fermees/" && cd "$DOSSIER/fermees" || exit 1
FONDU_ECRAN=fenetre FONDU_TOUCHES=Entree,Entree FONDU_VITESSE=hote FONDU_ATTENTES=instantanees \
  FONDU_CAPTURES=captures FONDU_FILM=film.gif timeout 60 "$PROGRAMME" >&- 2>&- &
PID=$!
if ! attend_fichier captures/002-fin.png; then
  # With its outputs closed the program cannot say that the server refused its window: an end
  # with 255 before the first capture is that, and is retried as such.
  wait $PID
  [ $? -eq 255 ] && [ ! -e captures/001-touche.png ] && echo "the window could not be opened (exit 255)" >erreurs.txt
  echec "no final capture with closed outputs"
fi
WID=$(fenetre)
[ -n "$WID" ] || echec "no window with closed outputs"
touche "$WID" Escape
wait $PID
code=$?
[ $code -eq 101 ] || echec "exit code $code with closed outputs (101 expected)"
[ "$(head -c 6 film.gif)" = GIF89a ] && [ "$(tail -c 1 film.gif)" = ";" ] || echec "the film is not a whole GIF"
grep -q 'Dur' film.gif && echec "the duration line went into the film"
return 0
}

partie() {
  case $PARTIE in
    internes) internes ;;
    complet) complet hote ;;
    cadence) complet 386 ;;
    echec) echec_affiche ;;
    ferme) ferme ;;
    arret) arret ;;
    fermees) sorties_fermees ;;
    *) echo "FAILED: no part $PARTIE"; exit 1 ;;
  esac
}
# A loaded virtual X server may refuse a window, or the connection SDL makes to look for a display
# (the program then says so and ends): the part
# runs again, up to three times; any other failure stands.
for essai in 1 2 3; do
  (partie) && break
  grep -qsE 'the window could not be opened|no window can be opened' "$DOSSIER"/*/erreurs.txt || exit 1
  [ $essai -eq 3 ] && exit 1
  echo "the X server refused the window: once more"
  rm -rf "${DOSSIER:?}"/*
done
echo "window checks passed: $PARTIE"
exit 0
