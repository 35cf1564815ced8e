#!/usr/bin/env bash
# Sets up and builds, runs the whole test suite, checks the window backend on a
# virtual display, then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite once more, and last runs each fuzz
# target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

ctest --test-dir build --output-on-failure -j"$jobs"
scripts/check-window.sh build

cmake -S . -B build-asan -DVORN_SANITIZE=ON -DVORN_SDL=OFF -DVORN_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

scripts/fuzz.sh
echo "test: all passed"
