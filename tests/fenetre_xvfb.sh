#!/bin/sh
# The window for real, under a virtual X server: the demo driven by real key events, the window
# photographed at each key wait and checked against the machine's capture of that moment, the
# exit codes and output checked, and the window closed as a user would.
#   fenetre_xvfb.sh <part> <demofondu> <outil_fenetre> <folder with Aube.pcx and Brume.pcx> [fondu_tests]
# One part a run, each under its own X server, so that CTest runs them side by side:
#   internes  the in-process window tests of fondu_tests (which need a display)
#   complet   a complete run, keys pressed at both key waits (host speed: the pace is not tested)
#   cadence   the same run at the default pace, the window fed a frame at each retrace
#   echec     a failed run with square pixels: the report stays until a key (and in a Ctrl+F6
#             film as long), the code kept
#   ferme     closing the window ends the run with 255
#   detruite  the window destroyed by another client ends the run as a closed one does
#   refusee   a window the display refuses (a visual it does not have): asked for, one line
#             with SDL's reason and 255; only looked for, the run goes on headless with one line
#   arret     Ctrl+F9 ends the run with 255
#   vitesse   Ctrl+F12 mid-morph at the default pace: the rest of the morph at the 486's pace
#   pause     the process stopped for 3 s mid-morph: the machine's clock resumes where it stood
#   film      FONDU_FILM and a Ctrl+F6 film of a run at the default pace, keys pressed at known
#             times: each key wait's screen filmed from when the window showed it until the key
#   pause386, pause486  a Ctrl+F6 film started and stopped inside the 2 s waits, and SIGINT in
#             one: the film holds each wait as long as the window showed it and ends with the run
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
# Waits for a file while the program runs: looking every PAS seconds (0.1), TOURS times (300,
# so 30 s).
attend_fichier() {
  n=0
  while [ ! -f "$1" ]; do
    n=$((n + 1))
    [ $n -gt "${3:-300}" ] && return 1
    kill -0 "$PID" 2>/dev/null || [ -f "$1" ] || return 1
    sleep "${2:-0.1}"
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

# What every part does: dossier makes its folder the current one, lance starts the program in
# the window, attend_fenetre waits for the window, touche acts on it, termine checks the end.
# dossier NAME [nu]: $DOSSIER/NAME, with the two pictures unless nu.
dossier() {
  mkdir "$DOSSIER/$1" || exit 1
  [ "${2:-}" = nu ] || cp "$IMAGES/Aube.pcx" "$IMAGES/Brume.pcx" "$DOSSIER/$1/" || exit 1
  cd "$DOSSIER/$1" || exit 1
}
# lance [env's options] [VARIABLE=VALUE...] [command before the program...]: the program started
# in the background with FONDU_ECRAN=fenetre, its outputs in sortie.txt and erreurs.txt; PID is
# its process.
lance() {
  FONDU_ECRAN=fenetre env "$@" "$PROGRAMME" >sortie.txt 2>erreurs.txt &
  PID=$!
}
# The window of the run just started, once it shows, as WID: looking every PAS seconds (0.1),
# TOURS times (300, so 30 s), and failing when the program ends first.
attend_fenetre() {
  n=0
  while [ -z "$(fenetre)" ]; do
    n=$((n + 1))
    { [ $n -gt "${2:-300}" ] || ! kill -0 "$PID" 2>/dev/null; } && echec "no window"
    sleep "${1:-0.1}"
  done
  WID=$(fenetre)
}
# termine CODE WHEN: waits for the program's end, which must come with CODE.
termine() {
  wait "$PID"
  code=$?
  [ "$code" -eq "$1" ] || echec "exit code $code $2 ($1 expected)"
}

internes() {
  [ -n "$TESTS" ] || echec "no fondu_tests given"
  "$TESTS" --gtest_filter='FenetreReelle.*' --gtest_brief=1 || echec "the in-process window tests failed"
}

# A complete run in the default 4:3 shape, at the pace given (hote or 386).
complet() {
dossier complet
lance FONDU_VITESSE="$1" FONDU_CAPTURES=captures
attend_fenetre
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
# A pace key just before a key wait: the wait's title wins over the pace's two seconds.
touche "$WID" ctrl+F12
touche "$WID" space
attend_fichier captures/002-touche.png || echec "no second key wait"
sleep 0.2
titre_est "$WID" "DemoFondu: press a key"
verifie_ecran "$WID" photo2.png captures/002-touche.png 4:3
# The check tells screens and shapes apart.
"$OUTIL" compare photo1.png captures/002-touche.png 4:3 >/dev/null && echec "the check takes text for graphics"
"$OUTIL" compare photo1.png captures/001-touche.png carre >/dev/null && echec "the check ignores the shape"
touche "$WID" Return
termine 0 "after a complete run"
grep -Eq '^Durée : [0-9]+\.[0-9]{2}s$' sortie.txt || echec "no duration line"
[ -f captures/003-fin.png ] || echec "no final capture"
[ -s erreurs.txt ] && echec "a complete run wrote on standard error"
return 0
}

# A failed run with square pixels: the report stays on screen until a key, the code is kept.
echec_affiche() {
dossier echec nu
lance FONDU_VITESSE=hote FONDU_ASPECT=carre FONDU_CAPTURES=captures
attend_fichier captures/001-fin.png || echec "no final capture of the report"
attend_fenetre
verifie_ecran "$WID" photo.png captures/001-fin.png carre
kill -0 $PID 2>/dev/null || echec "the window did not stay open on the report"
# A film started on the report shows it, as the window does, until the key.
touche "$WID" ctrl+F6
c=$(maintenant_cs)
sleep 1
touche "$WID" Escape
k=$(maintenant_cs)
termine 2 "for a missing picture"
grep -q 'Aube' erreurs.txt || echec "the report is not mirrored on standard error"
set -- $(montre captures/film-001.gif captures/001-fin.png)
[ $# -eq 4 ] || echec "the Ctrl+F6 film never shows the report"
verifie_duree "The report in the Ctrl+F6 film" "$2" $((k - c))
[ "$3" -ge 3 ] || echec "the cursor does not blink on the report in the Ctrl+F6 film ($3 frames)"
}

# arrete ACTION LINE: the run stopped at its first key wait by ACTION (a function acting on the
# window $WID) ends at once with code 255 and a line on standard error matching LINE, and goes
# no further. The time-out stops a run that does not stop.
arrete() {
dossier "$1"
lance FONDU_VITESSE=hote FONDU_CAPTURES=captures timeout 60
attend_fichier captures/001-touche.png || echec "no first key wait"
WID=$(fenetre)
"$1"
termine 255 "after $1"
grep -q "$2" erreurs.txt || echec "no line on standard error saying '$2'"
[ -s sortie.txt ] && echec "the run went on after $1"
return 0
}
# Closing the window ends the run: through the window manager's close request (ferme), or the
# window destroyed by another client (detruite).
ferme() { "$OUTIL" ferme "$WID" || echec "cannot send the close request"; }
detruite() { xdotool windowclose "$WID" || echec "cannot destroy the window"; }

# A window SDL cannot make (the visual forced on it does not exist): the line says which call
# failed and SDL's reason, and the refused run leaves nothing (the captures folder it made goes
# again); without FONDU_ECRAN the demo runs headless, said in one line.
refusee() {
dossier refusee
SDL_VIDEO_X11_WINDOW_VISUALID=0xdead FONDU_ECRAN=fenetre FONDU_VITESSE=hote FONDU_CAPTURES=faites/captures \
  timeout 60 "$PROGRAMME" >sortie.txt 2>refus.txt
code=$?
[ $code -eq 255 ] || echec "exit code $code for a refused window (255 expected)"
[ "$(wc -l <refus.txt)" -eq 1 ] && grep -q '^demofondu: FONDU_ECRAN=fenetre: the window could not be opened (SDL_CreateWindow: "' refus.txt ||
  echec "the refusal is not one line with SDL's reason: $(cat refus.txt)"
[ ! -e faites ] || echec "the refused window's run left the captures folder it made"
SDL_VIDEO_X11_WINDOW_VISUALID=0xdead FONDU_VITESSE=hote timeout 60 "$PROGRAMME" >sortie.txt 2>repli.txt
code=$?
[ $code -eq 0 ] || echec "exit code $code headless after a refused window: $(cat repli.txt)"
[ "$(wc -l <repli.txt)" -eq 1 ] && grep -q '^demofondu: no window can open here (the display refused the window: SDL_CreateWindow: "' repli.txt ||
  echec "going headless is not said in one line: $(cat repli.txt)"
grep -q '^Durée : ' sortie.txt || echec "no duration line headless"
return 0
}

# Ctrl+F9 stops the run at any moment, as closing does.
arret() { touche "$WID" ctrl+F9; }

# Standard output and error closed at start: the display's connection never takes their
# numbers, so the duration line fails as a write to a closed output does (101, the report kept
# on screen until a key, captured as 002-fin) and the film stays a GIF. The time-out stops a
# run that hangs.
sorties_fermees() {
dossier fermees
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
termine 101 "with closed outputs"
[ "$(head -c 6 film.gif)" = GIF89a ] && [ "$(tail -c 1 film.gif)" = ";" ] || echec "the film is not a whole GIF"
grep -q 'Dur' film.gif && echec "the duration line went into the film"
return 0
}

# The frames of the morph in a film, one delay (in 1/100 s) a line: those after the picture's
# two-second wait up to the key wait that ends the morph (the only frames of half a second or
# more but those waits).
images_fondu() {
  identify -format '%T\n' "$1" | awk '$1 >= 150 { longues++; next } longues == 2 && $1 >= 50 { exit } longues == 2'
}
# Seconds of the host's clock, with their fraction.
maintenant() { date +%s.%N; }
# Whether a < b, for decimal numbers.
inferieur() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
# The seconds of a duration line.
secondes() { sed -n 's/^Durée : \([0-9.]*\)s$/\1/p' "$1"; }
# The same run headless at a pace, for its duration line and film: paced, the machine's clock
# moves only with the program's accesses, the same on every run.
reference() {
  FONDU_ECRAN=aucun FONDU_VITESSE=$1 FONDU_FILM=reference$1.gif "$PROGRAMME" >reference$1.txt 2>&1 ||
    echec "the headless run at $1 failed"
}
# The rest of a run from its first key wait: both keys, the exit code and the duration line.
finit() {
  attend_fichier captures/001-touche.png || echec "no first key wait"
  touche "$WID" Return
  attend_fichier captures/002-touche.png || echec "no second key wait"
  touche "$WID" Return
  termine 0 "after a complete run"
  [ -n "$(secondes sortie.txt)" ] || echec "no duration line"
}

# Ctrl+F12 mid-morph at the 386's pace: the title says the 486's for two seconds, and the rest of
# the morph plays at its pace (fewer frames, a shorter duration than the 386's, longer than the
# 486's); Ctrl+F12 never reaches the program (a key would end its key wait).
vitesse() {
dossier vitesse
reference 386
reference 486
lance FONDU_VITESSE=386 FONDU_CAPTURES=captures FONDU_FILM=film.gif
attend_fenetre
# The machine's clock keeps to the host's: the morph runs from about 5 s to 11 s.
sleep 7
touche "$WID" ctrl+F12
appui=$(maintenant)
sleep 0.3
titre_est "$WID" "DemoFondu: 486"
attend_fichier captures/001-touche.png || echec "no first key wait"
while inferieur "$(maintenant)" "$(awk -v a="$appui" 'BEGIN { printf "%.3f", a + 2.5 }')"; do sleep 0.1; done
titre_est "$WID" "DemoFondu: press a key"
finit
mixte=$(secondes sortie.txt)
inferieur "$mixte" "$(secondes reference386.txt)" || echec "the morph took $mixte s, as long as at the 386's pace"
inferieur "$(secondes reference486.txt)" "$mixte" || echec "the morph took $mixte s, as at the 486's pace all along"
n=$(images_fondu film.gif | wc -l)
n386=$(images_fondu reference386.gif | wc -l)
n486=$(images_fondu reference486.gif | wc -l)
echo "morph: $mixte s in $n frames (386: $(secondes reference386.txt) s in $n386, 486: $(secondes reference486.txt) s in $n486)"
[ "$n" -lt "$n386" ] && [ "$n" -gt "$n486" ] || echec "the film's morph has $n frames (386: $n386, 486: $n486)"
[ -s erreurs.txt ] && echec "the run wrote on standard error"
return 0
}

# The process stopped for 3 s mid-morph, then continued: the machine's clock resumes where it
# stood. Its time is the unstopped run's (the same duration line, the same morph frames in the
# film), and it does not race to make up for the stop: the first key wait comes no sooner than
# the machine's time to it (over 4 s of pictures and waits, and the morph), plus the stop.
pause() {
dossier pause
reference 386
lance FONDU_VITESSE=386 FONDU_CAPTURES=captures FONDU_FILM=film.gif
attend_fenetre
debut=$(maintenant)
sleep 7
kill -STOP $PID
sleep 3
kill -CONT $PID
attend_fichier captures/001-touche.png || echec "no first key wait"
attente=$(awk -v a="$debut" -v b="$(maintenant)" 'BEGIN { printf "%.2f", b - a }')
finit
[ "$(secondes sortie.txt)" = "$(secondes reference386.txt)" ] ||
  echec "the morph took $(secondes sortie.txt) s, $(secondes reference386.txt) s unstopped"
images_fondu film.gif >fondu.txt
images_fondu reference386.gif >fondu_reference.txt
cmp -s fondu.txt fondu_reference.txt ||
  echec "the film's morph differs from the unstopped run's: $(wc -l <fondu.txt) frames, $(wc -l <fondu_reference.txt) unstopped"
plancher=$(awk -v d="$(secondes sortie.txt)" 'BEGIN { print 4 + d + 3 - 0.5 }')
echo "first key wait after $attente s of the host's clock (no sooner than $plancher s), morph $(secondes sortie.txt) s"
inferieur "$attente" "$plancher" && echec "the machine raced after the stop: its first key wait came after $attente s"
[ -s erreurs.txt ] && echec "the run wrote on standard error"
return 0
}

# Now, in centiseconds of the host's clock.
maintenant_cs() { echo $(($(date +%s%N) / 10000000)); }
# Waits for a file, looking every 20 ms, for up to 60 s.
guette_fichier() { attend_fichier "$1" 0.02 3000; }
# The film's run of frames showing a capture: "start length frames before" in centiseconds.
montre() { "$OUTIL" film "$1" "$2" | awk '$1 == "capture" && $3 != "absent" { print $3, $4, $5, $6 }'; }
# verifie_duree WHAT MEASURED EXPECTED: the film showed it as long as the window did, within
# what a loaded host's delay in handing the program each key may add or take away (30 cs), and
# on the long side what writing the capture that tells the test a key wait began takes after
# the film looked at it (a PNG, slow under the sanitizers on a busy host: 30 cs more). A fault
# is a second or more.
verifie_duree() {
  [ "$2" -ge $(($3 - 30)) ] && [ "$2" -le $(($3 + 60)) ] || echec "$1 lasts $2 cs in the film, the window showed it $3 cs"
  echo "$1: $2 cs, the window $3 cs"
}

# A run at the default pace with FONDU_FILM, and Ctrl+F6 pressed at the first key wait; the
# keys come at known times. Both films show "Fin du fondu" from the key wait's start (the film
# of FONDU_FILM at the same time of the machine's clock as a headless film does: the pace made
# the same frames until then) until the key, and the duration, the text cursor blinking as the
# window showed it, until the last key.
film() {
dossier film
FONDU_ECRAN=aucun FONDU_FILM=sans_fenetre.gif FONDU_CAPTURES=sans_fenetre "$PROGRAMME" >/dev/null 2>&1 ||
  echec "the headless run failed"
lance FONDU_FILM=film.gif FONDU_CAPTURES=captures
guette_fichier captures/001-touche.png || echec "no first key wait"
t1=$(maintenant_cs)
WID=$(fenetre)
touche "$WID" ctrl+F6
c1=$(maintenant_cs)
sleep 1.5
touche "$WID" space
k1=$(maintenant_cs)
guette_fichier captures/002-touche.png || echec "no second key wait"
t2=$(maintenant_cs)
sleep 2.5
touche "$WID" Return
k2=$(maintenant_cs)
termine 0 "after a complete run"
[ -f captures/film-001.gif ] || echec "no Ctrl+F6 film"
set -- $(montre sans_fenetre.gif sans_fenetre/001-touche.png)
debut=$1
set -- $(montre film.gif captures/001-touche.png)
[ $# -eq 4 ] || echec "FONDU_FILM's film never shows \"Fin du fondu\""
# The pace made the same frames as headless until the key wait: the same start, unless the host
# fell behind the PC (a loaded host, a sanitizer build), whose clock then joins the host's at the
# key wait, when the window shows it. Its length, from the wait to the key, holds either way.
[ "$1" -ge $((debut - 3)) ] || echec "\"Fin du fondu\" starts at $1 cs in FONDU_FILM's film, at $debut cs headless"
[ "$1" -le $((debut + 3)) ] || echo "the host fell $(($1 - debut)) cs behind the PC before the first key wait"
echo "\"Fin du fondu\" in FONDU_FILM's film from $1 cs, headless from $debut cs"
verifie_duree "\"Fin du fondu\" in FONDU_FILM's film" "$2" $((k1 - t1))
set -- $(montre film.gif captures/002-touche.png)
[ $# -eq 4 ] || echec "FONDU_FILM's film never shows the duration"
verifie_duree "The duration in FONDU_FILM's film" "$2" $((k2 - t2))
[ "$3" -ge 3 ] || echec "the cursor does not blink on the duration in FONDU_FILM's film ($3 frames)"
set -- $(montre captures/film-001.gif captures/001-touche.png)
[ $# -eq 4 ] || echec "the Ctrl+F6 film never shows \"Fin du fondu\""
verifie_duree "\"Fin du fondu\" in the Ctrl+F6 film" "$2" $((k1 - c1))
set -- $(montre captures/film-001.gif captures/002-touche.png)
[ $# -eq 4 ] || echec "the Ctrl+F6 film never shows the duration"
verifie_duree "The duration in the Ctrl+F6 film" "$2" $((k2 - t2))
[ "$3" -ge 3 ] || echec "the cursor does not blink on the duration in the Ctrl+F6 film ($3 frames)"
return 0
}

# The key or signal of a pause part came outside the wait it was meant for (the host fell behind).
hors_attente() {
  echo "$1" >"$DOSSIER/hors_attente"
  echo "the host fell behind the PC: $1"
  exit 1
}
# verifie_instant WHAT MACHINE HOST: an instant inside a wait, in centiseconds since the program
# started, on the machine's clock (from the films) and on the host's (from the test's clock):
# they agree within what finding the window late (up to 40 cs) and a loaded host's delay in
# handing the key or signal over (20 cs) make of them. A machine time later than that is the
# fault (a wait charged whole when it begins). One earlier is a host so loaded that the window
# took its late wake-ups for stops and left them out of the machine's time, as it must: that
# run proves nothing.
verifie_instant() {
  [ $(($2 - $3)) -ge -20 ] ||
    hors_attente "$1 is at $2 cs of the machine's time, $3 cs of the host's: the window left a stall out"
  [ $(($2 - $3)) -le 40 ] || echec "$1 is at $2 cs of the machine's time, $3 cs after the window opened on the host's clock"
  echo "$1: $2 cs of the machine's time, $3 cs of the host's"
}
# Waits until the host's clock reads $1 (seconds, as maintenant gives).
attend_jusqua() { while inferieur "$(maintenant)" "$1"; do sleep 0.02; done; }
# $1 + $2 seconds.
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }
# The film's frames, "start length gray" in centiseconds (gray: 1 or 0).
images() { "$OUTIL" film "$1" | awk '$1 == "frame" { print $3, $4, ($5 == "gray") }'; }
# The start of the n-th still gray frame of two seconds (the waits after each picture), in
# seconds of the machine's time from the run's start.
pause_n() { images "$1" | awk -v n="$2" '$2 >= 150 && $3 { if (++k == n) { printf "%.2f", $1 / 100; exit } }'; }

# At the 386's or the 486's pace, each picture's 2 s wait is a real wait on the machine's clock,
# which keeps to the host's from the window's opening (the program starts then): the headless
# run at that pace says when the waits come. Ctrl+F6 pressed a second into the first wait and
# again half a second into the second. Inside a wait the machine's time is the host's: each
# Ctrl+F6 is at the machine time the window showed when it came (its time on the host's clock
# since the window opened, within what finding the window and handing the key over take), read
# from the films: the first wait's end in FONDU_FILM's film of the same run, less the Ctrl+F6
# film's first frame. Between the waits the Ctrl+F6 film is FONDU_FILM's. Then SIGINT a second
# into the second wait: the film ends where the run ended, inside the wait, at the signal's
# time. (A fault that charges a wait whole when it begins dates these a second or more late.)
pause_film() {
allure=$1
dossier pause_film
reference "$allure"
p1=$(pause_n reference$allure.gif 1)
p2=$(pause_n reference$allure.gif 2)
[ -n "$p1" ] && [ -n "$p2" ] || echec "the headless film at $allure has no two-second waits"
lance FONDU_VITESSE="$allure" FONDU_CAPTURES=captures FONDU_FILM=film.gif
attend_fenetre 0.02 1500
t0=$(maintenant)
t0cs=$(maintenant_cs)
attend_jusqua "$(plus "$t0" "$(plus "$p1" 1)")"
touche "$WID" ctrl+F6
c1=$(maintenant_cs)
attend_jusqua "$(plus "$t0" "$(plus "$p2" 0.5)")"
touche "$WID" ctrl+F6
c2=$(maintenant_cs)
finit
[ -f captures/film-001.gif ] || echec "no Ctrl+F6 film"
images captures/film-001.gif >ctrl_f6.txt
# A host slower than the PC (the sanitizers' build under load) puts the machine behind the host's
# clock, and the wait that follows makes up for it: a key may then come outside the wait. That
# run proves nothing either way; it is tried again.
set -- $(head -n 1 ctrl_f6.txt)
[ "$3" = 1 ] || hors_attente "Ctrl+F6 came after the first wait"
l1=$2
set -- $(tail -n 1 ctrl_f6.txt)
[ "$3" = 1 ] || hors_attente "the second Ctrl+F6 came outside the second wait"
l2=$2
d=$(awk '{ s += $2 } END { print s }' ctrl_f6.txt)
# The waits on the machine's clock, from FONDU_FILM's film of the same run: paced, every run at
# this pace has them at the same machine times.
set -- $(images film.gif | awk '$2 >= 150 && $3 { printf "%d %d ", $1, $1 + $2; if (++k == 2) exit }')
[ $# -eq 4 ] || echec "FONDU_FILM's film has no two-second waits"
s1=$1 e1=$2 s2=$3 e2=$4
# A key the host handed over outside the wait it was meant for (before it, while the picture was
# still being made, or after it) proves nothing either way.
dans() { [ "$1" -gt "$2" ] && [ "$1" -le "$3" ]; }
dans $((e1 - l1)) "$s1" "$e1" || hors_attente "the first Ctrl+F6 came at $((e1 - l1)) cs, outside the first wait ($s1-$e1 cs)"
dans $((e1 - l1 + d)) "$s2" "$e2" ||
  hors_attente "the second Ctrl+F6 came at $((e1 - l1 + d)) cs, outside the second wait ($s2-$e2 cs)"
verifie_instant "The first Ctrl+F6" $((e1 - l1)) $((c1 - t0cs))
verifie_instant "The second Ctrl+F6" $((e1 - l1 + d)) $((c2 - t0cs))
# Between the two waits, the machine's time of FONDU_FILM's film of the same run.
entre=$((d - l1 - l2))
[ $((entre - (s2 - e1))) -ge -2 ] && [ $((entre - (s2 - e1))) -le 2 ] ||
  echec "between the waits the Ctrl+F6 film lasts $entre cs, FONDU_FILM's $((s2 - e1)) cs"

rm -rf captures film.gif
# A command started in the background by a shell without job control ignores SIGINT: the
# program is given its default back, as a terminal's Ctrl+C finds it.
lance --default-signal=INT FONDU_VITESSE="$allure" FONDU_FILM=film.gif
attend_fenetre 0.02 1500
t0=$(maintenant)
t0cs=$(maintenant_cs)
attend_jusqua "$(plus "$t0" "$(plus "$p2" 1)")"
kill -INT $PID
s=$(maintenant_cs)
termine 130 "after SIGINT"
set -- $(images film.gif | tail -n 1)
dans $(($1 + $2)) "$s2" "$e2" || hors_attente "SIGINT came at $(($1 + $2)) cs, outside the second wait ($s2-$e2 cs)"
verifie_instant "SIGINT's film's end" $(($1 + $2)) $((s - t0cs))
echo "at $allure: the Ctrl+F6 film holds $l1 cs of the first wait and $l2 cs of the second; SIGINT's film ends $2 cs into the second"
return 0
}

partie() {
  case $PARTIE in
    internes) internes ;;
    complet) complet hote ;;
    cadence) complet 386 ;;
    echec) echec_affiche ;;
    ferme) arrete ferme 'window was closed' ;;
    detruite) arrete detruite 'window was closed' ;;
    refusee) refusee ;;
    pause386) pause_film 386 ;;
    pause486) pause_film 486 ;;
    arret) arrete arret 'Ctrl+F9' ;;
    vitesse) vitesse ;;
    pause) pause ;;
    fermees) sorties_fermees ;;
    film) film ;;
    *) echo "FAILED: no part $PARTIE"; exit 1 ;;
  esac
}
# A loaded virtual X server may refuse a window, or the connection SDL makes to look for a display,
# even after the program's own tries (it then says so and ends): the part runs again after a
# pause that grows (2 s, then 4 s), up to three times; any other failure stands.
# A pause part whose keys came outside the waits (a host slower than the PC) is tried again the
# same way, and skipped, saying so, when the host never let them land.
for essai in 1 2 3; do
  (partie) && break
  if [ -f "$DOSSIER/hors_attente" ]; then
    [ $essai -eq 3 ] && { echo "skipped: the host fell behind the PC three times: $(cat "$DOSSIER/hors_attente")"; exit 77; }
    echo "the keys came outside the waits: once more"
  else
    grep -qsE 'the window could not be opened|no window can be opened' "$DOSSIER"/*/erreurs.txt || exit 1
    [ $essai -eq 3 ] && exit 1
    echo "the X server refused the window: once more in $((essai * 2)) s"
    sleep $((essai * 2))
  fi
  rm -rf "${DOSSIER:?}"/*
done
echo "window checks passed: $PARTIE"
exit 0
