#!/bin/sh
# Builds the fuzz targets with Clang and runs each for a bounded time (seconds, default 60):
# pcx (the PCX decoder on arbitrary files) and reglages (the settings parsers). Exits non-zero
# when a fuzzer finds a crash, a sanitizer report, a leak or a timeout; the failing input is
# then left in the work folder it names, which is otherwise removed. Ends with one line per
# target: "<target>: N inputs/s".
set -eu
racine=$(cd "$(dirname "$0")/.." && pwd)
duree=${1:-60}
construction=${FONDU_FUZZ_BUILD:-$racine/build-fuzz}

cmake -S "$racine" -B "$construction" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFONDU_FUZZ=ON -DFONDU_TESTS=OFF -DFONDU_BENCH=OFF -DFONDU_FENETRE=OFF >/dev/null
cmake --build "$construction" -j2 --target fondu_fuzz_pcx fondu_fuzz_reglages >&2

echec=0
bilan=""
# fuzze CIBLE GRAINES [OPTIONS...]: one bounded run of a target on a copy of its seeds (the
# fuzzer adds inputs to its corpus; the seeds in the tree stay as they are).
fuzze() {
  cible=$1 graines=$2
  shift 2
  travail=$(mktemp -d "${TMPDIR:-/tmp}/fondu-fuzz-$cible-XXXXXX")
  mkdir "$travail/corpus" "$travail/trouvailles"
  cp "$graines"/* "$travail/corpus/"
  echo "fuzzing $cible for ${duree}s in $travail" >&2
  set +e
  # From its work folder: whatever an input makes the target write lands there, not in the tree.
  (cd "$travail" && "$construction/tests/fuzz/fondu_fuzz_$cible" -max_total_time="$duree" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$travail/trouvailles/" "$@" "$travail/corpus" \
    2>"$travail/journal")
  etat=$?
  set -e
  tail -n 40 "$travail/journal" | grep -E '^(#[0-9]+.*(DONE|cov:)|stat::|==[0-9]+==|SUMMARY)' | tail -n 12 >&2 || true
  # The rate over the whole run, from libFuzzer's final count and time.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$travail/journal" | tail -n 1)
  secondes=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$travail/journal" | tail -n 1)
  couverture=$(grep -oE 'cov: [0-9]+' "$travail/journal" | tail -n 1 | cut -d' ' -f2)
  taux=$(( ${runs:-0} / (${secondes:-0} > 0 ? ${secondes:-1} : 1) ))
  bilan="$bilan$cible: $taux inputs/s (cov: ${couverture:-?})
"
  if [ "$etat" -ne 0 ] || [ -n "$(ls -A "$travail/trouvailles")" ]; then
    echo "fuzzing $cible found a problem (status $etat); inputs and log in $travail" >&2
    tail -n 30 "$travail/journal" >&2
    echec=1
  else
    rm -rf "$travail"
  fi
}

# close_fd_mask=3: the program's own output (reports, "Runtime error N.") stays quiet; the
# sanitizers' reports still come through libFuzzer's own channel. The settings target writes
# nothing but its own diagnosis of a faulty refusal.
fuzze pcx "$racine/tests/fuzz/corpus" -max_len=4096 -close_fd_mask=3
fuzze reglages "$racine/tests/fuzz/corpus_reglages" -max_len=512
[ "$echec" -eq 0 ] && echo "no finding" >&2
printf '%s' "$bilan"
exit $echec
