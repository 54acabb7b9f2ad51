#!/bin/sh
# Builds the PCX fuzz target with Clang and runs it for a bounded time (seconds, default 60).
# Exits non-zero when the fuzzer finds a crash, a sanitizer report, a leak or a timeout; the
# failing input is left in the work folder it prints.
set -eu
racine=$(cd "$(dirname "$0")/.." && pwd)
duree=${1:-60}
construction=${FONDU_FUZZ_BUILD:-$racine/build-fuzz}

cmake -S "$racine" -B "$construction" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFONDU_FUZZ=ON -DFONDU_TESTS=OFF -DFONDU_BENCH=OFF -DFONDU_FENETRE=OFF >/dev/null
cmake --build "$construction" -j2 --target fondu_fuzz_pcx

# The fuzzer adds inputs to its corpus: work on a copy so the seeds in the tree stay as they are.
travail=$(mktemp -d /tmp/fondu-fuzz-run-XXXXXX)
cp "$racine"/tests/fuzz/corpus/* "$travail/"
mkdir -p "$travail/trouvailles"
echo "fuzzing for ${duree}s in $travail"
# close_fd_mask=2: the runtime's "Runtime error N." lines stay quiet; the sanitizers' reports
# still come through libFuzzer's own channel.
set +e
"$construction/tests/fuzz/fondu_fuzz_pcx" -max_total_time="$duree" -timeout=30 -rss_limit_mb=2048 \
  -max_len=4096 -close_fd_mask=2 -artifact_prefix="$travail/trouvailles/" "$travail"
etat=$?
set -e
if [ "$etat" -ne 0 ] || [ -n "$(ls -A "$travail/trouvailles")" ]; then
  echo "fuzzing found a problem (status $etat); inputs in $travail/trouvailles" >&2
  exit 1
fi
echo "no finding"
