#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, ASan, UBSan, the game's libraries instrumented
# too) in a build folder of its own and runs it from the committed corpus for a bounded time.
#   fuzz/run.sh [SECONDS]   default 60; exits non-zero when a run crashed
# Whatever it finds lands in build-fuzz/artifacts/; a crash found there becomes a regular test
# by copying it into fuzz/corpus/, which tests/fuzz_regressions replays in the ordinary build.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${TORVEL_FUZZ_BUILD:-build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CXX=${CXX_FUZZ:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVEL_FUZZ=ON -DTORVEL_TESTS=OFF -DTORVEL_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$(nproc)" --target torvel_fuzz

# The committed corpus stays as it is; what the run learns goes to a scratch corpus.
work="$build/corpus"
mkdir -p "$work" "$build/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
"$build/fuzz/torvel_fuzz" -max_total_time="$seconds" -max_len=2048 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$work" fuzz/corpus
