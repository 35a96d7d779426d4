#!/usr/bin/env bash
# What idle sound costs: CPU in percent of one core, and wake-ups per second (context switches,
# voluntary and not, of the whole process and of its sound threads alone), beside their goals;
# and how soon a click sounds once the idle output has been closed:
#   bench/audio_idle.sh [BUILD_DIR]      (default: build; the build must be configured already)
# Measures the small driver tests/audio/torvel_audio_idle (opens the audio output as the game
# does, sounds one click, idles) and, when it builds, the game itself waiting at the main menu,
# with sound and with --mute. The sound goes to the machine's own output, and also to SDL's
# disk driver writing to /dev/null, which asks for samples at a sound card's pace, so that a
# machine without a sound card (CI, a server) measures the same callback path.
# AUDIO_IDLE_SECONDS sets the length of each measurement (default 10).
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${AUDIO_IDLE_SECONDS:-10}
clock_ticks=$(getconf CLK_TCK)
work=$(mktemp -d)

cmake --build "$build" -j "$(nproc)" --target torvel_audio_idle >/dev/null 2>&1
driver=$build/tests/audio/torvel_audio_idle
have_game=0
if cmake --build "$build" -j "$(nproc)" --target torvel >/dev/null 2>&1 && [[ -x $build/torvel ]]; then
  have_game=1
fi

rows=()
add_row() { rows+=("| $1 | $2 | $3 |"); }

# Context switches of each thread of process $1: "name count" lines. A thread that ends during
# the measurement takes its count along; while the output is closed no sound thread comes or goes.
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v name="$(cat "$task/comm" 2>/dev/null)" \
      '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print name, n + 0 }' "$task/status" \
      2>/dev/null
  done
}

# measure PID: "CPU% | wake-ups/s | of the sound threads" over the next $seconds seconds.
measure() {
  local pid=$1 before after
  switches "$pid" >"$work/before"
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  switches "$pid" >"$work/after"
  awk -v d=$((after - before)) -v t="$clock_ticks" -v s="$seconds" '
    FNR == NR { all -= $2; if ($1 ~ /^(SDLAudio|TorvelAudio)/) sound -= $2; next }
    { all += $2; if ($1 ~ /^(SDLAudio|TorvelAudio)/) sound += $2 }
    END { printf "%.2f | %.1f | %.1f", 100 * d / t / s, all / s, sound / s }' \
    "$work/before" "$work/after"
}

# The output's state in process $1: SDL's audio thread runs while it is open.
output_note() {
  if grep -qs '^SDLAudio' /proc/"$1"/task/*/comm; then
    echo "open"
  elif grep -qs '^TorvelAudio' /proc/"$1"/task/*/comm; then
    echo "closed while idle"
  else
    echo "silent"
  fi
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure_driver LABEL [ENV=VALUE ...]: the driver idling with the given audio environment.
measure_driver() {
  local label=$1 pid figures state
  shift
  env "$@" "$driver" $((seconds + 5)) >"$work/driver.out" 2>&1 &
  pid=$!
  sleep 1.5  # the click has sounded and the output has had its half second to close
  state=$(sed -n 's/^audio //p' "$work/driver.out")
  state="${state:-?}, $(output_note "$pid")"
  figures=$(measure "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  add_row "driver, $label" "$state" "$figures"
}

measure_driver "machine's own output"
measure_driver "disk driver" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

if ((have_game)); then
  # shellcheck source=../tests/e2e/tmux_lib.sh
  source "$here/../tests/e2e/tmux_lib.sh" "$build/torvel"
  set +e
  trap 'cleanup; remove_stats_home; rm -rf "$work"' EXIT

  game_pid() { pgrep -P "$(pane_pid)" -x torvel | head -1; }

  # measure_game LABEL OUTPUT-NOTE [ENV=VALUE ...] [-- ARGS ...]: the game idle at the menu.
  measure_game() {
    local label=$1 note=$2 pid
    shift 2
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
    sleep 0.3  # a new session on the socket of a server still going down fails
    start 80 25 "$@"
    wait_for "Kies een mogelijkheid" 10
    sleep 1
    pid=$(game_pid)
    if [[ -z $pid ]]; then
      add_row "game at the main menu, $label" "$note" "(not running) | - | -"
      return
    fi
    note="$note, $(output_note "$pid")"
    add_row "game at the main menu, $label" "$note" "$(measure "$pid")"
  }

  measure_game "sound on" "machine's own output"
  measure_game "sound on" "disk driver" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
  measure_game "--mute" "none" -- --mute
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
else
  trap 'rm -rf "$work"' EXIT
  add_row "game" "the torvel target does not build yet" "- | - | -"
fi

echo "Idle, over ${seconds} s each. Goals: CPU under 1% of one core; with sound on, the sound"
echo "threads at most 1 wake-up/s (the whole game also wakes for its own clock tick, which is not"
echo "the sound's)."
echo
echo "| what | audio output | CPU % of one core | wake-ups/s, whole process | of the sound threads (goal <= 1) |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
# From the click to its first sounding sample as SDL's disk driver hands it on: waking the keeper,
# reopening the output, the first callback. A real device adds its own opening (ALSA or a sound
# server: milliseconds) and its output latency (about a buffer).
echo "A click after an idle period (goal: heard within 30 ms of its key), SDL's disk driver:"
"$driver" latency 20 | sed -n 's/^latency/  latency/p'
