#!/usr/bin/env bash
# Runs every test: the build with GCC and the tests (the page's browser test among them, on the
# page tools/web.sh builds), the same tests built with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors, and a bounded run of the PCX fuzzer. Exits
# non-zero on any failure.
#   tools/tests.sh [--charge [N]] [-j JOBS]
# --charge: the same, with every core taken by a CPU hog (stress-ng) all along, then the GCC and
# sanitizer builds' CTest folders run N times more (2 by default) under it: the suite must pass
# on a busy machine, where no test may assert on the host's timing.
# -j: the builds and CTest take at most JOBS jobs (all the cores by default), so that a shared
# machine keeps cores for others.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  echo "usage: tools/tests.sh [--charge [N]] [-j JOBS]" >&2
  exit 2
}
nombre() { case $1 in '' | *[!0-9]*) usage ;; esac; }
charge=0
tours=0
travaux=$(( $(nproc) > 1 ? $(nproc) : 1 ))
while [ $# -gt 0 ]; do
  case $1 in
    --charge)
      charge=1
      tours=2
      if [ $# -gt 1 ] && [ "${2#-}" = "$2" ]; then nombre "$2"; tours=$2; shift; fi ;;
    -j)
      [ $# -gt 1 ] || usage
      nombre "$2"
      [ "$2" -gt 0 ] || usage
      travaux=$2
      shift ;;
    *) usage ;;
  esac
  shift
done
source "$racine/tools/paquets.sh"
"$racine/tools/installe_paquets.sh" "${PAQUETS_TESTS[@]}"
if [ $charge -eq 1 ]; then
  # One CPU hog a core, for as long as this script runs.
  stress-ng --cpu "$(nproc)" --quiet &
  charge_pid=$!
  trap 'kill $charge_pid 2>/dev/null; wait $charge_pid 2>/dev/null' EXIT
  echo "== Under load: stress-ng --cpu $(nproc) (pid $charge_pid)" >&2
fi
sautes=()  # what did not run, and why: said at the end

# Notes the tests a ctest run in build folder $1 skipped, with the reason each one gave (a
# GoogleTest skip message, or a script's "skipped: ..." line). The window's in-process tests
# find no display under ctest; the Xvfb test runs them again, which is said when it passed.
note_sautes() {
  local journal="$1/Testing/Temporary/LastTest.log" etiquette=$2
  [ -f "$journal" ] || return 0
  local raisons
  raisons=$(awk '
    / Testing: / { nom = $3; suivante = 0 }
    suivante { sub(/^[ \t]+/, ""); print nom "\t" $0; suivante = 0 }
    /: Skipped$/ { suivante = 1 }
    /^skipped: / { sub(/^skipped: /, ""); print nom "\t" $0 }' "$journal" | sort -u)
  [ -n "$raisons" ] || return 0
  local xvfb_passe=0
  grep -Eq '"fenetre_xvfb_internes" end time' "$journal" && ! grep -q 'fenetre_xvfb_internes.*\(Skipped\|Failed\)' "$1/Testing/Temporary/LastTestsFailed.log" 2>/dev/null &&
    ! printf '%s\n' "$raisons" | grep -q '^fenetre_xvfb_internes' && xvfb_passe=1
  local fenetre
  fenetre=$(printf '%s\n' "$raisons" | grep -c '^FenetreReelle\.' || true)
  if [ "$fenetre" -gt 0 ]; then
    if [ $xvfb_passe -eq 1 ]; then
      sautes+=("$etiquette: $fenetre in-process window tests (FenetreReelle.*) found no display; they ran again under Xvfb in fenetre_xvfb_internes, which passed")
    else
      sautes+=("$etiquette: $fenetre in-process window tests (FenetreReelle.*) found no display, and fenetre_xvfb_internes did not run them")
    fi
  fi
  while IFS=$'\t' read -r nom raison; do
    case "$nom" in FenetreReelle.*) continue ;; esac
    case "$raison" in "no test data") raison="no test data ($racine/../shared/testdata is missing)" ;; esac
    sautes+=("$etiquette: $nom skipped: $raison")
  done <<<"$(printf '%s\n' "$raisons")"
}

echo "== The page's build and its browser test's driver" >&2
web=("${PAQUETS_WEB[@]}")
command -v npm >/dev/null 2>&1 || web+=(npm)  # a Node from elsewhere brings its own npm
"$racine/tools/installe_paquets.sh" "${web[@]}"
"$racine/tools/web.sh" build
(cd "$racine/tests/web" && npm ci --no-audit --no-fund --loglevel=error)

# Each build is a preset of CMakePresets.json, which reads from the source root.
cd "$racine"
echo "== GCC build and tests" >&2
cmake --preset tests >/dev/null
cmake --build --preset tests -j"$travaux"
ctest --preset tests -j"$travaux"
note_sautes "$racine/build-tests" "GCC"

# The build tools/demo.sh makes (Release: other inlining, other warnings), warnings as errors.
echo "== GCC Release build, as tools/demo.sh makes it" >&2
cmake --preset release-demo >/dev/null
cmake --build --preset release-demo -j"$travaux"

echo "== Clang build under AddressSanitizer and UndefinedBehaviorSanitizer" >&2
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$travaux"
ctest --preset asan -j"$travaux"
note_sautes "$racine/build-asan" "Sanitizers"

if [ -x "$racine/tools/fuzz.sh" ]; then
  echo "== fuzzers (PCX decoder, settings), bounded runs" >&2
  "$racine/tools/fuzz.sh"
else
  sautes+=("PCX fuzzer: not run (tools/fuzz.sh is missing)")
fi
for tour in $(seq 1 $tours); do
  echo "== Under load, once more ($tour of $tours): the GCC and sanitizer tests" >&2
  ctest --test-dir "$racine/build-tests" --output-on-failure -j"$travaux"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$racine/build-asan" --output-on-failure -j"$travaux"
done
if [ ${#sautes[@]} -gt 0 ]; then
  echo "== Not run here, and why" >&2
  printf '  %s\n' "${sautes[@]}" >&2
  echo "All tests that ran passed." >&2
else
  echo "All tests passed; none was skipped." >&2
fi
