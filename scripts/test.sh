#!/usr/bin/env bash
# Sets up and builds, runs the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, checks the window backend on a virtual display, and,
# on a machine with four or more processors (or with FULL_TESTS=1), runs the suite
# once more in the plain optimized build and runs each fuzz target for a short time.
# On a two-processor machine those two extra runs would take the whole run past half
# an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# -O1 with line tables only: quick to build, still exact reports.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DVORN_SANITIZE=ON -DVORN_SDL=OFF -DVORN_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

scripts/check-window.sh build
scripts/check-package.sh build

if (( jobs >= 4 )) || [[ ${FULL_TESTS:-0} == 1 ]]; then
  VORN_TESTS=ON scripts/setup.sh
  ctest --test-dir build --output-on-failure -j"$jobs"
  scripts/fuzz.sh
else
  echo "test: $jobs processors: the plain-build run of the suite and the fuzz run are left out; FULL_TESTS=1 runs them"
fi
echo "test: all passed"
