# Helpers for driving the real binary in tmux. Source it; each test script gets the binary's
# path as $1. Every session runs on its own socket, so tests can run side by side.
set -euo pipefail

TORVEL_BIN=${1:?usage: $0 path/to/torvel}

# The interpreter that python3 names, asked for once: a version manager's shim in front of it
# can cost more than the short scripts the polls below run through it, each time.
PYTHON=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null || true)
[[ -x $PYTHON ]] || PYTHON=python3
# What reads the screen and waits on the game's terminal (tests/e2e/screen.py).
SCREEN_PY=$(dirname "${BASH_SOURCE[0]}")/screen.py
SOCKET="torvel-test-$$-${RANDOM}"
# Each test keeps its statistics in a folder of its own, never in the user's.
STATS_HOME=$(mktemp -d "${TMPDIR:-/tmp}/torvel-e2e-stats-XXXXXX")
# Also for every run that does not go through start (a command typed into a pane, a game
# started straight in one, one run outside tmux).
export XDG_STATE_HOME=$STATS_HOME
SESSION=game
TMUX_CMD=(tmux -L "$SOCKET" -f /dev/null)

# nap SECONDS: sleeps without starting a process. The polls below run side by side in every test
# of the suite, and a sleep(1) per round of a poll was much of the suite's CPU time. Nothing ever
# writes to this pipe, so a read on it only ends by its time-out.
exec {NAP_FD}<> <(:)
nap() { read -rt "$1" -u "$NAP_FD" || :; }

# cleanup: ends the tmux server and waits until it has exited, so that the next start cannot
# reach the dying one on the same socket. A zombie has exited: its socket is closed, and the
# reaping is up to whoever adopted it (seconds later under some init processes).
cleanup() {
  local server i stat
  server=$("${TMUX_CMD[@]}" display-message -p '#{pid}' 2>/dev/null || true)
  "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1 || true
  [[ -n $server ]] || return 0
  for ((i = 0; i < 100; i++)); do
    read -r stat <"/proc/$server/stat" 2>/dev/null || return 0
    [[ ${stat##*) } == Z* ]] && return 0
    nap 0.02
  done
}
# remove_stats_home: a game that the hang-up ends in a match still writes its statistics on its
# way out, so the folder is removed once nothing writes to it any more.
remove_stats_home() {
  local i
  for ((i = 0; i < 100; i++)); do
    rm -rf "$STATS_HOME" 2>/dev/null && return 0
    nap 0.02
  done
}
trap 'cleanup; remove_stats_home' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  capture >&2 || true
  exit 1
}

# start COLUMNS ROWS [ENV=VALUE ...] -- [ARGS ...]: starts the game in a new tmux server.
# start COLUMNS ROWS --command COMMAND: the same with the shell command line COMMAND, which names
# the program itself with any wrapper, redirection or environment it needs.
# Either way under TERM=tmux-256color (override with TERM=... among the ENV or in COMMAND),
# XDG_STATE_HOME=$STATS_HOME, without the COLORTERM of the terminal the tests run in and without
# core dumps. When the game has ended the pane shows "TTY:same" (or "TTY:changed", when the
# terminal modes differ from those before the start) and then "EXIT:status". The pane's shell
# catches SIGINT, so Ctrl-C ends only the game, while the game itself still starts with SIGINT at
# its default.
start() {
  local cols=$1 rows=$2 command envs=()
  shift 2
  if [[ ${1-} == --command ]]; then
    command=$2
  else
    while (($#)) && [[ $1 != -- ]]; do envs+=("$1"); shift; done
    (($#)) && shift
    command="env ${envs[*]} $(printf '%q ' "$TORVEL_BIN" "$@")"
  fi
  "${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x "$cols" -y "$rows" \
    "trap : INT; ulimit -c 0; export TERM=tmux-256color XDG_STATE_HOME=$(printf '%q' "$STATS_HOME"); unset COLORTERM; \
before=\$(stty -g); $command; status=\$?; \
[ \"\$(stty -g)\" = \"\$before\" ] && echo TTY:same || echo TTY:changed; echo \"EXIT:\$status\"; sleep 30"
  "${TMUX_CMD[@]}" set-option -t "$SESSION" remain-on-exit on >/dev/null
}

keys() { "${TMUX_CMD[@]}" send-keys -t "$SESSION" "$@"; }
capture() { "${TMUX_CMD[@]}" capture-pane -p -N -t "$SESSION"; }
capture_colour() { "${TMUX_CMD[@]}" capture-pane -p -e -N -t "$SESSION"; }
pane_pid() { "${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_pid}'; }
resize() { "${TMUX_CMD[@]}" resize-window -t "$SESSION" -x "$1" -y "$2"; }

# How long a wait for a screen state may take before the test fails. Generous: a busy machine
# running the whole suite side by side must never make a correct program miss.
WAIT_LIMIT=${TORVEL_WAIT_LIMIT:-30}

# wait_for TEXT [SECONDS]: waits until TEXT is on the screen (by default up to WAIT_LIMIT).
wait_for() {
  local text=$1 limit=${2:-$WAIT_LIMIT} end
  end=$((SECONDS + limit + 1))
  until [[ $(capture) == *"$text"* ]]; do
    ((SECONDS < end)) || fail "waited ${limit}s for: $text"
    nap 0.03
  done
}

# wait_gone TEXT [SECONDS]: waits until TEXT has left the screen.
wait_gone() {
  local text=$1 limit=${2:-$WAIT_LIMIT} end
  end=$((SECONDS + limit + 1))
  while [[ $(capture) == *"$text"* ]]; do
    ((SECONDS < end)) || fail "waited ${limit}s for this to go: $text"
    nap 0.03
  done
}

# wait_until WHAT COMMAND [ARGS...]: polls until COMMAND succeeds; fails naming WHAT and showing
# the screen when it has not after WAIT_LIMIT seconds.
wait_until() {
  local what=$1 end
  shift
  end=$((SECONDS + WAIT_LIMIT + 1))
  until "$@"; do
    ((SECONDS < end)) || fail "waited ${WAIT_LIMIT}s for $what"
    nap 0.03
  done
}

# capture_steady: the screen with the selected card's blink folded away (its double frame reads
# as single), so that a turn can be compared with itself.
capture_steady() {
  capture | sed 's/╔/┌/g; s/╗/┐/g; s/╚/└/g; s/╝/┘/g; s/═/─/g; s/║/│/g'
}

# wait_stable [READER]: waits until what READER prints (default: capture) has stayed the same
# for 0.3 s, and prints it.
wait_stable() {
  local reader=${1:-capture} last now since end
  end=$((SECONDS + WAIT_LIMIT + 1))
  last=$("$reader")
  since=${EPOCHREALTIME/./}
  while :; do
    nap 0.05
    now=$("$reader")
    if [[ $now != "$last" ]]; then
      last=$now
      since=${EPOCHREALTIME/./}
    elif ((${EPOCHREALTIME/./} - since >= 300000)); then
      printf '%s\n' "$now"
      return 0
    fi
    ((SECONDS < end)) || fail "the screen did not come to rest within ${WAIT_LIMIT}s"
  done
}

# wait_screen EXPECTED [READER] [WHAT]: waits until what READER prints (default: capture) is
# EXPECTED; on a time-out fails with the difference.
wait_screen() {
  local expected=$1 reader=${2:-capture} what=${3:-the expected screen} now end
  end=$((SECONDS + WAIT_LIMIT + 1))
  while :; do
    now=$("$reader")
    [[ $now == "$expected" ]] && return 0
    ((SECONDS < end)) ||
      fail "waited ${WAIT_LIMIT}s for $what; difference: $(diff <(echo "$expected") <(echo "$now") | head -20)"
    nap 0.03
  done
}

# input_read PID: waits until process PID has read every byte typed at its terminal.
input_read() {
  local pid=$1
  "$PYTHON" "$SCREEN_PY" input-read "$pid" "$WAIT_LIMIT" ||
    fail "process $pid did not read its input within ${WAIT_LIMIT}s"
}

# fill_output PID: with the pane's reader stopped, makes process PID repaint (by SIGWINCH) until
# its terminal takes no more output (the slave side is not writable), then waits until the
# process sleeps, waiting on its write.
fill_output() {
  "$PYTHON" "$SCREEN_PY" fill-output "$1" ||
    fail "the terminal of process $1 did not fill, or it did not wait on it"
}

# settle [READER]: lets the game take in everything sent to it and its screen come to rest (as
# READER shows it, default capture_steady).
settle() {
  input_read "$(game_pid)"
  wait_stable "${1:-capture_steady}" >/dev/null
}

# row N: line N (1-based) of the screen.
row() { capture | sed -n "${1}p"; }

# game_pid: the process id of the game (the pane's shell runs it as its child).
game_pid() {
  local pid i
  for ((i = 0; i < 100; i++)); do
    pid=$(pgrep -P "$(pane_pid)" -f -- "$TORVEL_BIN" | head -1 || true)
    [[ -n $pid ]] && { echo "$pid"; return 0; }
    nap 0.05
  done
  fail "no game process found"
}

# wait_exit [SECONDS]: waits until the game has ended; prints its exit status.
wait_exit() {
  local limit=${1:-$WAIT_LIMIT} end screen status
  end=$((SECONDS + limit + 1))
  while :; do
    screen=$(capture || true)
    if [[ $screen == *EXIT:* ]]; then
      status=${screen##*EXIT:}
      echo "${status%%[!0-9]*}"
      return 0
    fi
    ((SECONDS < end)) || fail "the game did not end within ${limit}s"
    nap 0.03
  done
}

# mouse_modes: the pane's mouse reporting as the program left it: button (1000), drag (1002),
# motion (1003) and SGR form (1006), each 1 when switched on; "0000" when the mouse is left alone.
mouse_modes() {
  "${TMUX_CMD[@]}" display-message -p -t "$SESSION" \
    '#{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag}#{mouse_sgr_flag}'
}

# expect_restored: the game has ended and left the terminal as it found it: the same terminal
# modes, the normal screen, a visible cursor, no mouse reporting, and the whole screen scrolling.
expect_restored() {
  wait_exit >/dev/null
  capture | grep -q 'TTY:same' || fail "the terminal modes were not restored"
  local flags upper lower height
  flags=$("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{alternate_on} #{cursor_flag}')
  [[ $flags == "0 1" ]] || fail "alternate screen / cursor flags after the exit: $flags"
  flags=$(mouse_modes)
  [[ $flags == 0000 ]] || fail "mouse reporting still on after the exit: $flags"
  flags=$("${TMUX_CMD[@]}" display-message -p -t "$SESSION" \
    '#{scroll_region_upper} #{scroll_region_lower} #{pane_height}')
  read -r upper lower height <<<"$flags"
  ((upper == 0 && lower == height - 1)) || fail "scrolling margins after the exit: $flags"
}

# cpu_ticks PID: user + system CPU time the process has used, in clock ticks.
cpu_ticks() {
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# parse_screen: reads `capture-pane -p -e -N` output on stdin into CELL_CH (the glyph), CELL_FG
# and CELL_BG (ANSI colour 0-15, or d for the terminal's default) and CELL_AT (b bold, r
# reverse), indexed row*100+column, each row filled up to column 80 (screen.py's parse_screen).
parse_screen() {
  local row col fg bg at alt ch
  CELL_CH=() CELL_FG=() CELL_BG=() CELL_AT=()
  while IFS=$'\x1f' read -r row col fg bg at alt ch; do
    CELL_CH[row * 100 + col]=$ch CELL_FG[row * 100 + col]=$fg CELL_BG[row * 100 + col]=$bg
    CELL_AT[row * 100 + col]=$at
  done < <("$PYTHON" "$SCREEN_PY" cells --pad)
}
