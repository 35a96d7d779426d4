#!/usr/bin/env bash
# Measures the real binary side by side with its floors and prints one table:
#   bench/run_all.sh [BUILD_DIR]      (default: build; configured with the benchmarks switched on)
# Each figure is a ratio to a floor measured in the same run, one right after the other: start-up
# and exit against a bare ncurses program with the same end points, the blink's CPU (every
# thread's schedstat, in ns) against a program that only polls and writes as much
# (bench/poll_write), its bytes against bench/blink_floor.py, a key's latency to the end of the
# output it brings against a raw-mode echo (bench/raw_echo), memory (peak RSS and PSS, sound on and
# off) against the bare ncurses program, the headless engine in instructions (callgrind, when
# valgrind is there) with its rounds per second beside. BENCH_SECONDS sets the length of each CPU
# measurement (default 10).
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)

# The benchmarks are built only on request.
cmake -S "$here/.." -B "$build" -DTORVEL_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target torvel pty_probe min_ncurses poll_write raw_echo \
  >/dev/null
have_engine_bench=0
if cmake --build "$build" -j "$(nproc)" --target engine_bench >/dev/null 2>&1; then
  have_engine_bench=1
fi
bin=$build/torvel
probe=$build/bench/pty_probe
floor_bin=$build/bench
# Every program runs with the same environment, none of them through env.
export TERM=tmux-256color

# shellcheck source=../tests/e2e/tmux_lib.sh
source "$here/../tests/e2e/tmux_lib.sh" "$bin"
set +e
trap 'cleanup; remove_stats_home' EXIT

rows=()
add_row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "-" }'; }

measure_seconds=${BENCH_SECONDS:-10}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | sed -n '1p;$p' | paste -sd-; }

# CPU time of every thread of a process so far, in ns (the first field of each schedstat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }

# Percent of one core the game uses over a few seconds from now.
cpu_percent() {
  local pid=$1 before after start end
  before=$(cpu_ns "$pid") start=$(date +%s%N)
  sleep "$measure_seconds"
  after=$(cpu_ns "$pid") end=$(date +%s%N)
  awk -v d=$((after - before)) -v t=$((end - start)) 'BEGIN { printf "%.3f", 100 * d / t }'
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

# The blink: CPU and bytes per phase of the game, then of the floor that polls and writes as many
# bytes at the same pace; three pairs, the ratio the median of the pairs' ratios.
value_of() { awk -v f="$1" '$1 == f { print $2 }' <<<"$2"; }
cpu_ratios=() game_cpus=() floor_cpus=()
for _ in 1 2 3; do
  out=$("$probe" blink "$measure_seconds" "$bin" --mute --seed 7)
  per_phase=$(value_of blink_bytes_per_phase "$out")
  phases=$(value_of blink_phases_per_s "$out")
  game_cpu=$(value_of blink_cpu_ns_per_s "$out")
  interval=$(awk -v p="$phases" 'BEGIN { printf "%.3f", 1000 / p }')
  floor_out=$("$probe" blink "$measure_seconds" "$floor_bin/poll_write" "${per_phase%.*}" "$interval")
  floor_cpu=$(value_of blink_cpu_ns_per_s "$floor_out")
  game_cpus+=("$game_cpu") floor_cpus+=("$floor_cpu") cpu_ratios+=("$(ratio "$game_cpu" "$floor_cpu")")
done
us() { awk -v n="$1" 'BEGIN { printf "%.0f", n / 1000 }'; }
add_row "CPU while the card blinks, per second (--mute; 3 pairs, ratios $(printf '%s\n' "${cpu_ratios[@]}" | range))" \
  "$(us "$(printf '%s\n' "${game_cpus[@]}" | median)") us" \
  "poll and write alone: $(us "$(printf '%s\n' "${floor_cpus[@]}" | median)") us" \
  "$(printf '%s\n' "${cpu_ratios[@]}" | median)" "ratio <= 1.3"
if command -v strace >/dev/null; then
  calls=$(value_of syscalls_per_phase "$("$probe" syscalls "$measure_seconds" "$bin" --mute --seed 7)")
  floor_calls=$(value_of syscalls_per_phase "$("$probe" syscalls "$measure_seconds" \
    "$floor_bin/poll_write" "${per_phase%.*}" "$interval")")
  add_row "System calls per blink phase (strace -c; its attach and detach add a little to both)" \
    "$calls" "poll and write alone: $floor_calls" "$(ratio "$calls" "$floor_calls")" "2 a phase"
fi
# What one blink phase sends, against the fewest bytes this terminal's moves allow for it (every
# order of the frame's runs with every move the entry has, bench/blink_floor.py).
if floor=$(python3 "$here/blink_floor.py" tmux-256color 2>/dev/null); then
  floor=$(value_of floor_bytes_per_phase "$floor")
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

# A cursor key in the turn to the end of the output it brings, against a raw echo's round trip:
# three pairs of 41 keys each.
key_ratios=() keys_ms=() echos_ms=() key_ranges=()
for _ in 1 2 3; do
  k=$("$probe" burst 41 game "$bin" --mute --seed 7)
  e=$("$probe" burst 41 echo "$floor_bin/raw_echo")
  keys_ms+=("$(value_of burst_ms "$k")") echos_ms+=("$(value_of burst_ms "$e")")
  key_ranges+=("$(value_of burst_range "$k")")
  key_ratios+=("$(ratio "$(value_of burst_ms "$k")" "$(value_of burst_ms "$e")")")
done
add_row "Key to the end of its output: cursor right/left in the turn (median; 3 pairs, ratios $(printf '%s\n' "${key_ratios[@]}" | range))" \
  "$(printf '%s\n' "${keys_ms[@]}" | median) ms" \
  "raw echo: $(printf '%s\n' "${echos_ms[@]}" | median) ms" \
  "$(printf '%s\n' "${key_ratios[@]}" | median)" "ratio <= 1.5"

# Start-up (to the menu's text) and exit (from the key to the end of the process) against the
# bare ncurses program: seven pairs of five runs each, one right after the other, so that a
# change in the machine's load meets both sides of a pair; the ratio is the median of the pairs'
# ratios (their range beside it).
declare -A start_ratios exit_ratios starts exits exit_bytes
for sound in on mute; do
  args=()
  [[ $sound == mute ]] && args=(--mute)
  for _ in 1 2 3 4 5 6 7; do
    g=$("$probe" startexit 5 "$bin" "${args[@]}")
    m=$("$probe" startexit 5 "$floor_bin/min_ncurses")
    start_ratios[$sound]+="$(ratio "$(value_of startup_ms "$g")" "$(value_of startup_ms "$m")") "
    exit_ratios[$sound]+="$(ratio "$(value_of exit_ms "$g")" "$(value_of exit_ms "$m")") "
    starts[$sound]+="$(value_of startup_ms "$g") " exits[$sound]+="$(value_of exit_ms "$g") "
    starts[ncurses]+="$(value_of startup_ms "$m") " exits[ncurses]+="$(value_of exit_ms "$m") "
    exit_bytes[$sound]=$(value_of exit_bytes "$g") exit_bytes[ncurses]=$(value_of exit_bytes "$m")
  done
done
list() { tr ' ' '\n' <<<"$1" | grep .; }
for sound in on mute; do
  label=$([[ $sound == on ]] && echo "sound on" || echo "--mute")
  add_row "Start-up to the menu's text ($label; 7 pairs, ratios $(list "${start_ratios[$sound]}" | range))" \
    "$(list "${starts[$sound]}" | median) ms" "bare ncurses: $(list "${starts[ncurses]}" | median) ms" \
    "$(list "${start_ratios[$sound]}" | median)" "ratio <= 1.2"
  add_row "Exit from the key to the end ($label; 7 pairs, ratios $(list "${exit_ratios[$sound]}" | range))" \
    "$(list "${exits[$sound]}" | median) ms" "bare ncurses: $(list "${exits[ncurses]}" | median) ms" \
    "$(list "${exit_ratios[$sound]}" | median)" "ratio <= 1.5"
  add_row "Bytes written on exit ($label)" "${exit_bytes[$sound]} B" \
    "bare ncurses: ${exit_bytes[ncurses]} B" "$(ratio "${exit_bytes[$sound]}" "${exit_bytes[ncurses]}")" \
    "<= 100 B"
done

# Memory 1.5 s after the menu's text (the sound has opened by then), against the bare ncurses
# program at the same point.
m=$("$probe" memory "$floor_bin/min_ncurses")
mb() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
for sound in on mute; do
  args=()
  [[ $sound == mute ]] && args=(--mute)
  g=$("$probe" memory "$bin" "${args[@]}")
  label=$([[ $sound == on ]] && echo "sound on" || echo "--mute")
  add_row "Peak memory, VmHWM ($label)" "$(mb "$(value_of peak_rss_kb "$g")") MB" \
    "bare ncurses: $(mb "$(value_of peak_rss_kb "$m")") MB" \
    "$(ratio "$(value_of peak_rss_kb "$g")" "$(value_of peak_rss_kb "$m")")" "< 16 MB"
  add_row "Proportional set size, PSS ($label)" "$(mb "$(value_of pss_kb "$g")") MB" \
    "bare ncurses: $(mb "$(value_of pss_kb "$m")") MB" \
    "$(ratio "$(value_of pss_kb "$g")" "$(value_of pss_kb "$m")")" ""
done

# The headless engine: instructions a round counted by callgrind over one program of 20 rounds
# (the scripted player's reading of the screen counted apart), and rounds per second on one core
# beside it, five runs.
if ((have_engine_bench)); then
  if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
    cg=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$cg" --toggle-collect='*BM_Rounds*' \
      "$build/bench/engine_bench" --benchmark_filter=BM_Rounds --benchmark_min_time=0.01 \
      --benchmark_format=json >"$cg.json" 2>/dev/null
    total=$(callgrind_annotate "$cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    player=$(callgrind_annotate --inclusive=yes "$cg" 2>/dev/null |
      awk '/ScriptedPlayer::NextKey/ { gsub(",", "", $1); print $1; exit }')
    played=$(python3 -c 'import json,sys; print(sum(b["iterations"] for b in json.load(open(sys.argv[1]))["benchmarks"]) * 20)' "$cg.json")
    per_round=$(awk -v t="$total" -v r="$played" 'BEGIN { printf "%.0f", t / r }')
    engine=$(awk -v t="$total" -v p="${player:-0}" -v r="$played" 'BEGIN { printf "%.0f", (t - p) / r }')
    add_row "Headless engine: instructions a round (callgrind, $played rounds; the player's screen reading apart: $engine)" \
      "$per_round" "" "" "<= 250000"
    rm -f "$cg" "$cg.json"
  fi
  pin=()
  if command -v taskset >/dev/null; then pin=(taskset -c "$(($(nproc) - 1))"); fi
  rounds_json=$("${pin[@]}" "$build/bench/engine_bench" --benchmark_filter=BM_Rounds \
    --benchmark_repetitions=5 --benchmark_format=json 2>/dev/null)
  read -r rounds rounds_range < <(python3 -c '
import json, statistics, sys
runs = [b["rounds_per_s"] for b in json.load(sys.stdin)["benchmarks"] if b["run_type"] == "iteration"]
print(f"{statistics.median(runs):.0f} {min(runs):.0f}-{max(runs):.0f}")' <<<"$rounds_json")
  add_row "Headless rounds per second, one core (median of 5; ${rounds_range:-})" "$rounds" "" "" \
    ">= 20000"
fi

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
