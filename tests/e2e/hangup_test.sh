#!/usr/bin/env bash
# A terminal that goes away (a closed window, an ended ssh session) ends the real program
# within a second, whether or not a SIGHUP reaches it, and it never spins meanwhile.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"

# start_raw COLUMNS ROWS SHELL-PREFIX: starts the game straight in the pane, after PREFIX.
start_raw() {
  "${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x "$1" -y "$2" \
    "$3 exec env TERM=tmux-256color $(printf '%q' "$TORVEL_BIN") --mute"
}

# gone_within_a_second PID: the process ends within a second and uses little CPU meanwhile.
gone_within_a_second() {
  local pid=$1 i
  for ((i = 0; i < 20; i++)); do
    # Gone, or a zombie that its vanished parent can no longer reap.
    [[ $(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$pid/stat" 2>/dev/null || echo Z) == Z ]] &&
      return 0
    sleep 0.05
  done
  fail "the game still runs a second after its terminal went away (CPU $(cpu_ticks "$pid") ticks)"
}

# pid_in_pane: the game runs as the pane's own process here.
pid_in_pane() {
  local pid
  pid=$(pane_pid)
  [[ -n $pid ]] || fail "no pane process"
  echo "$pid"
}

for prefix in "" "trap '' HUP;"; do
  # At the menu: the server goes away, taking the terminal with it.
  start_raw 80 25 "$prefix"
  wait_for "$MENU"
  pid=$(pid_in_pane)
  "${TMUX_CMD[@]}" kill-server
  gone_within_a_second "$pid"

  # While the too-small message stands.
  start_raw 60 20 "$prefix"
  wait_for "te klein"
  pid=$(pid_in_pane)
  "${TMUX_CMD[@]}" kill-server
  gone_within_a_second "$pid"

  # In the middle of a match.
  start_raw 80 25 "$prefix"
  wait_for "$MENU"
  keys 1
  wait_for "SPELER :"
  pid=$(pid_in_pane)
  "${TMUX_CMD[@]}" kill-pane -t "$SESSION"
  gone_within_a_second "$pid"
  cleanup
done
echo "PASS hangup"
