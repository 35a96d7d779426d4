#!/usr/bin/env bash
# Measures the real binary side by side with its yardsticks and prints one table:
#   bench/run_all.sh [BUILD_DIR]      (default: build; configured with the benchmarks switched on)
# BENCH_SECONDS sets the length of each CPU measurement (default 10; a core's CPU time is
# counted in 1/100 s, so 10 s resolve 0.1 %).
# CPU while waiting and peak memory come from the program running in tmux; start-up, blink
# bytes and key latency from a pseudo-terminal (bench/pty_probe); rounds per second and the
# glyph bytes a blink really changes from the headless engine (bench/engine_bench).
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)

# The benchmarks are built only on request.
cmake -S "$here/.." -B "$build" -DTORVEL_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target torvel pty_probe min_ncurses >/dev/null
have_engine_bench=0
if cmake --build "$build" -j "$(nproc)" --target engine_bench >/dev/null 2>&1; then
  have_engine_bench=1
fi
bin=$build/torvel
probe=$build/bench/pty_probe

# shellcheck source=../tests/e2e/tmux_lib.sh
source "$here/../tests/e2e/tmux_lib.sh" "$bin"
set +e
trap cleanup EXIT

rows=()
add_row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "-" }'; }

measure_seconds=${BENCH_SECONDS:-10}
clock_ticks=$(getconf CLK_TCK)
peak_kb=0

# Percent of one core the game uses over a few seconds from now.
cpu_percent() {
  local pid=$1 before after
  before=$(cpu_ticks "$pid")
  sleep "$measure_seconds"
  after=$(cpu_ticks "$pid")
  awk -v d=$((after - before)) -v t="$clock_ticks" -v s="$measure_seconds" \
    'BEGIN { printf "%.2f", 100 * d / t / s }'
}

note_peak_memory() {
  local kb
  kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$1/status")
  ((kb > peak_kb)) && peak_kb=$kb
}

fresh_game() {
  cleanup
  start 80 25 "$@"
  wait_for "Kies een mogelijkheid" 10
}

measure_wait() {
  local name=$1 pid value
  pid=$(game_pid)
  sleep 1
  value=$(cpu_percent "$pid")
  note_peak_memory "$pid"
  add_row "CPU while waiting: $name" "$value %" "busy poll: 100 %" "$(ratio "$value" 100)" "< 1 %"
}

# Waits in each kind of wait, one after the other.
fresh_game
measure_wait "main menu"
keys 2
wait_for "INSTRUKTIES" 5
measure_wait "instructions"
keys Escape
wait_for "Kies een mogelijkheid" 5
keys 1
wait_for "Kies een kaart" 10
measure_wait "human's turn (blinking)"
keys Escape
wait_for "Spel afbreken?" 5
measure_wait "confirmation"
keys n
wait_gone "Spel afbreken?" 5

# The suit window needs a jack in the human's first hand: try seeds until one deals one.
jack_slot() {
  local line c s
  line=$(row 20)
  for ((s = 1; s <= 8; s++)); do
    c=$((8 * s - 3))
    [[ ${line:c:5} == "  B  " ]] && { echo "$s"; return 0; }
  done
  return 1
}
suit_measured=0
for seed in $(seq 1 40); do
  fresh_game -- --seed "$seed"
  keys 1
  wait_for "Kies een kaart" 10
  slot=$(jack_slot) || continue
  for ((i = 1; i < slot; i++)); do keys Right; sleep 0.3; done
  keys Enter
  wait_for "Kies een nieuwe kleur" 5
  measure_wait "suit window"
  suit_measured=1
  break
done
((suit_measured)) || add_row "CPU while waiting: suit window" "no jack dealt in 40 seeds" "" "" "< 1 %"
cleanup

# Bytes on the terminal while the first card blinks, against the glyph bytes that change.
blink_out=$("$probe" blink 5 env TERM=tmux-256color "$bin" --seed 7)
blink=$(awk '$1 == "blink_bytes_per_s" { print $2 }' <<<"$blink_out")
per_phase=$(awk '$1 == "blink_bytes_per_phase" { print $2 }' <<<"$blink_out")
changed="-"
rounds="-"
if ((have_engine_bench)); then
  json=$("$build/bench/engine_bench" --benchmark_filter=BlinkChangedGlyphs --benchmark_format=json \
    2>/dev/null)
  changed=$(awk -F': ' '/"changed_glyph_bytes_per_s"/ { gsub(/[ ,]/, "", $2); printf "%.1f", $2 }' <<<"$json")
  # Rounds per second on one core, five runs: the machine's other load moves single runs by a
  # third, so the median is shown with the range beside it.
  pin=()
  if command -v taskset >/dev/null; then pin=(taskset -c "$(($(nproc) - 1))"); fi
  rounds_json=$("${pin[@]}" "$build/bench/engine_bench" --benchmark_filter=Rounds \
    --benchmark_repetitions=5 --benchmark_format=json 2>/dev/null)
  read -r rounds rounds_range < <(python3 -c '
import json, statistics, sys
runs = [b["rounds_per_s"] for b in json.load(sys.stdin)["benchmarks"] if b["run_type"] == "iteration"]
print(f"{statistics.median(runs):.0f} {min(runs):.0f}-{max(runs):.0f}")' <<<"$rounds_json")
fi
add_row "Bytes per second while the card blinks" "$blink B/s" "changed glyphs: $changed B/s" \
  "$(ratio "$blink" "$changed")" "ratio <= 1.25"

# What one blink phase sends, against the fewest bytes this terminal's moves allow for it (every
# order of the frame's runs with every move the entry has, bench/blink_floor.py).
if floor=$(python3 "$here/blink_floor.py" tmux-256color 2>/dev/null); then
  floor=$(awk '$1 == "floor_bytes_per_phase" { print $2 }' <<<"$floor")
  add_row "Bytes of one blink phase" "$per_phase B" \
    "fewest the terminal's moves allow: $floor B" "$(ratio "$per_phase" "$floor")" ""
fi

# Wake-ups of the whole process (every thread's sleeps that ended) in the menu and while the
# first card blinks, against what can change on screen. Preemptions are counted beside them: not
# wake-ups, but the scheduler handing the core to the terminal's reader that the write just woke.
for sound in --mute ""; do
  woke=$("$probe" wakeups "$measure_seconds" env TERM=tmux-256color "$bin" --seed 7 $sound)
  label=${sound:-"sound on"}
  field() { awk -v f="$1" '$1 == f { print $2 }' <<<"$woke"; }
  add_row "Wake-ups per second: main menu ($label; preemptions $(field menu_preemptions_per_s))" \
    "$(field menu_wakeups_per_s)" "nothing changes: 0" "" "<= 1"
  add_row "Wake-ups per second: card blinking ($label; preemptions $(field blink_preemptions_per_s))" \
    "$(field blink_wakeups_per_s)" "changes of look: $(field blink_changes_per_s)" "" \
    "<= changes + 1"
done

# Key to screen change.
latency=$("$probe" latency 21 env TERM=tmux-256color "$bin" --seed 7)
right=$(awk '/^right_left_ms/ { print $2 }' <<<"$latency")
esc=$(awk '/^esc_confirm_ms/ { print $2 }' <<<"$latency")
add_row "Key to screen: cursor right/left in the turn (median)" "$right ms" "" "" "< 20 ms"
add_row "Key to screen: Esc to the confirmation (median)" "$esc ms" "" "" "< 20 ms"

# Start-up to the first title screen against a minimal ncurses program's whole run: pairs of
# series taken one right after the other, so that a change in the machine's load meets both
# sides of a pair; the ratio is the median of the pairs' ratios (their range beside it).
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pair_ratios=() startups=() minimals=()
for _ in 1 2 3 4 5 6 7; do
  s=$("$probe" startup 9 env TERM=tmux-256color "$bin" | awk '{ print $2 }')
  m=$("$probe" lifetime 9 env TERM=tmux-256color "$build/bench/min_ncurses" | awk '{ print $2 }')
  startups+=("$s") minimals+=("$m") pair_ratios+=("$(ratio "$s" "$m")")
done
startup=$(printf '%s\n' "${startups[@]}" | median)
minimal=$(printf '%s\n' "${minimals[@]}" | median)
startup_ratio=$(printf '%s\n' "${pair_ratios[@]}" | median)
spread=$(printf '%s\n' "${pair_ratios[@]}" | sort -g | sed -n '1p;$p' | paste -sd-)
add_row "Start-up to the title screen (median; 7 pairs, ratios $spread)" "$startup ms" \
  "minimal ncurses: $minimal ms" "$startup_ratio" "ratio <= 1.2"
# The audio set-up must not delay the first screen: the same start without sound.
muted=$("$probe" startup 15 env TERM=tmux-256color "$bin" --mute | awk '{ print $2 }')
add_row "Start-up to the title screen with --mute (median)" "$muted ms" "with sound: $startup ms" \
  "$(ratio "$startup" "$muted")" "sound adds nothing"
# How much of that is loading the program and its libraries alone.
loading=$("$probe" lifetime 15 "$bin" --version | awk '{ print $2 }')
add_row "Loading alone: torvel --version (median)" "$loading ms" "minimal ncurses: $minimal ms" \
  "$(ratio "$loading" "$minimal")" ""

add_row "Peak memory (VmHWM)" "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }') MB" \
  "" "" "< 16 MB"
add_row "Headless rounds per second, one core (median of 5; ${rounds_range:-})" "$rounds" "" "" \
  ">= 20000"

# Executions per second of each fuzz target (ASan + UBSan), from its committed corpus.
fuzz_build=$here/../build-fuzz
fuzz_rate() {
  "$fuzz_build/fuzz/$1" -max_total_time="$measure_seconds" -max_len="$3" -print_final_stats=1 \
    "$(mktemp -d)" "$here/../fuzz/$2" 2>&1 | awk '/stat::average_exec_per_sec/ { print $2 }'
}
if TORVEL_FUZZ_BUILD=$fuzz_build TORVEL_FUZZ_BUILD_ONLY=1 bash "$here/../fuzz/run.sh" >/dev/null 2>&1; then
  add_row "Fuzz executions per second: whole program" "$(fuzz_rate torvel_fuzz corpus 2048)" "" "" \
    ">= 1000"
  add_row "Fuzz executions per second: key decoder and CP437" \
    "$(fuzz_rate torvel_bytes_fuzz bytes_corpus 256)" "" "" ">= 100000"
else
  add_row "Fuzz executions per second" "no clang with libFuzzer" "" "" ">= 1000 / >= 100000"
fi

# The whole test suite side by side, as a developer runs it.
suite_start=$(date +%s.%N)
if ctest --test-dir "$build" -j 8 >/dev/null 2>&1; then suite="passed"; else suite="FAILED"; fi
suite_s=$(awk -v a="$suite_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
add_row "ctest -j8 wall time of the whole suite ($suite)" "$suite_s s" "" "" "<= 90 s"

echo "| measure | Torvel | yardstick | ratio | goal |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"

# The measurements of the menu wait and of idle sound, when they are there (the first takes the
# binary, the second the build folder).
if [[ -f $here/menu_wait.sh ]]; then
  echo
  echo "== menu_wait.sh"
  bash "$here/menu_wait.sh" "$bin" || echo "(menu_wait.sh failed)"
fi
if [[ -f $here/audio_idle.sh ]]; then
  echo
  echo "== audio_idle.sh"
  bash "$here/audio_idle.sh" "$build" || echo "(audio_idle.sh failed)"
fi
