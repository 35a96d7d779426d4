#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan, the game's libraries instrumented
# too) in a build folder of its own and runs each from its committed corpus for a bounded time:
# the whole program fed keys (fuzz/corpus), and the byte level, the key decoder and the CP437
# conversion fed bytes and times (fuzz/bytes_corpus).
#   fuzz/run.sh [SECONDS]   seconds per target, default 45; exits non-zero when a run crashed
# TORVEL_FUZZ_BUILD_ONLY=1 builds the targets and runs nothing.
# Whatever a run finds lands in build-fuzz/artifacts/; a crash found there becomes a regular
# test by copying it into the target's corpus, which tests/fuzz_regressions replays in the
# ordinary build.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-45}
build=${TORVEL_FUZZ_BUILD:-build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CXX=${CXX_FUZZ:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVEL_FUZZ=ON -DTORVEL_TESTS=OFF -DTORVEL_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$(nproc)" --target torvel_fuzz torvel_bytes_fuzz
[[ -z ${TORVEL_FUZZ_BUILD_ONLY:-} ]] || exit 0

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
# run TARGET CORPUS MAX_LEN: the committed corpus stays as it is; what the run learns goes to a
# scratch corpus of the target's own.
run() {
  local target=$1 corpus=$2 max_len=$3 work="$build/corpus-$1"
  mkdir -p "$work" "$build/artifacts"
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$work" "$corpus"
}
run torvel_fuzz fuzz/corpus 2048
run torvel_bytes_fuzz fuzz/bytes_corpus 256
