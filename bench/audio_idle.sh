#!/usr/bin/env bash
# CPU use of idle sound, in percent of one core:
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

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that process $1 uses over the next $seconds seconds.
cpu_percent() {
  local pid=$1 before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  awk -v d=$((after - before)) -v t="$clock_ticks" -v s="$seconds" \
    'BEGIN { printf "%.2f", 100 * d / t / s }'
}

# measure_driver LABEL [ENV=VALUE ...]: the driver idling with the given audio environment.
measure_driver() {
  local label=$1 pid percent state
  shift
  env "$@" "$driver" $((seconds + 5)) >"$work/driver.out" 2>&1 &
  pid=$!
  sleep 1
  percent=$(cpu_percent "$pid")
  state=$(sed -n 's/^audio //p' "$work/driver.out")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  add_row "driver, $label" "${state:-?}" "$percent"
}

measure_driver "machine's own output"
measure_driver "disk driver" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

if ((have_game)); then
  # shellcheck source=../tests/e2e/tmux_lib.sh
  source "$here/../tests/e2e/tmux_lib.sh" "$build/torvel"
  set +e
  trap 'cleanup; rm -rf "$work"' EXIT

  game_pid() { pgrep -P "$(pane_pid)" -x torvel | head -1; }

  # Whether SDL's audio thread runs in process $1: the output is open.
  output_open() { grep -qs '^SDLAudio' /proc/"$1"/task/*/comm; }

  # measure_game LABEL OUTPUT-NOTE [ENV=VALUE ...] [-- ARGS ...]: the game idle at the menu.
  measure_game() {
    local label=$1 note=$2 pid percent
    shift 2
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
    sleep 0.3  # a new session on the socket of a server still going down fails
    start 80 25 "$@"
    wait_for "Kies een mogelijkheid" 10
    sleep 1
    pid=$(game_pid)
    if [[ -z $pid ]]; then
      add_row "game at the main menu, $label" "$note" "(not running)"
      return
    fi
    output_open "$pid" && note="$note (open)" || note="$note (silent)"
    percent=$(cpu_percent "$pid")
    add_row "game at the main menu, $label" "$note" "$percent"
  }

  measure_game "sound on" "machine's own output"
  measure_game "sound on" "disk driver" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
  measure_game "--mute" "none" -- --mute
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
else
  trap 'rm -rf "$work"' EXIT
  add_row "game" "the torvel target does not build yet" "-"
fi

echo "CPU use while idle, over ${seconds} s each (goal: under 1% of one core)"
echo
echo "| what | audio output | CPU % of one core |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
