#!/bin/sh
# A configure on a host without GoogleTest and Google Benchmark (as after the demo's packages
# alone) succeeds without the tests and benchmarks and says so in one status line.
#   tests/sans_gtest.sh SOURCES
set -u
sources=$1
construction=$(mktemp -d /tmp/fondu-sans-gtest-XXXXXX)
trap 'rm -rf "$construction"' EXIT
echec() { echo "FAIL: $*"; exit 1; }
sortie=$(cmake -S "$sources" -B "$construction" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1) || { echo "$sortie"; echec "the configure failed"; }
lignes=$(printf '%s\n' "$sortie" | grep -c 'Building without the')
[ "$lignes" -eq 1 ] || { echo "$sortie"; echec "expected one status line about the tests, found $lignes"; }
printf '%s\n' "$sortie" | grep -q 'Building without the tests (GoogleTest) and benchmarks (Google Benchmark), not found: apt-get install libgtest-dev libbenchmark-dev' ||
  { echo "$sortie"; echec "the status line does not say how to get them"; }
[ ! -e "$construction/tests/Makefile" ] && [ ! -e "$construction/bench/Makefile" ] || echec "tests or benchmarks configured"
grep -q '^demofondu:' "$construction/Makefile" || echec "the demo is not among the targets"
echo "configure without GoogleTest and Google Benchmark: tests and benchmarks off, said once"
