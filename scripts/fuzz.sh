#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one for a
# short time (FUZZ_SECONDS, 20 by default), side by side. A target uses
# fuzz/<target>.dict and the seed inputs in fuzz/<name>_corpus/ when they exist; what
# it finds is kept under build-fuzz/, never in the source tree. A crash, a leak, a
# hang or undefined behaviour (built not to recover from it) fails the run and leaves
# the input under build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
build=build-fuzz

targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SDL=OFF -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/artifacts"
pids=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"   # new inputs land here; the checked-in seeds stay as they are
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$target-")
  [[ -f fuzz/$target.dict ]] && args+=(-dict="fuzz/$target.dict")
  dirs=("$work")
  [[ -d fuzz/${target%_fuzz}_corpus ]] && dirs+=("fuzz/${target%_fuzz}_corpus")
  "$build/fuzz/$target" "${args[@]}" "${dirs[@]}" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz: $target: $(grep -E '^Done [0-9]+ runs' "$build/$target.log" || echo done)"
  else
    echo "fuzz: $target FAILED; the end of its log:" >&2
    tail -n 40 "$build/$target.log" >&2
    failed=1
  fi
done
((failed == 0)) || exit 1
echo "fuzz: all targets ran clean for ${seconds} s"
