#!/usr/bin/env bash
# A hostile environment: closed standard descriptors, a terminal left non-blocking, a TERM full
# of escape sequences or of enormous length, an output that fails for --help and --version.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"
GAME=$(printf '%q' "$TORVEL_BIN")

# Failed writes of --help and --version: how, exit status.
while read -r how; do
  status=0
  err=$(eval "$GAME $how" 2>&1 >/dev/null) || status=$?
  [[ $status == 1 ]] || fail "torvel $how exited $status, not 1"
  [[ $err == "torvel: "* ]] || fail "torvel $how gave no message: $err"
done <<'TABLE'
--help >/dev/full
--version >/dev/full
--help >&-
--version >&-
TABLE
[[ $("$TORVEL_BIN" --version) == "torvel "* ]] || fail "--version on a working output"

# Nothing of TERM reaches the terminal raw: the pane shows no red, no title is set, and the
# message names the type cleaned. TERM as printf writes it, what the message must hold.
while read -r term expected; do
  start 80 25 --command "TERM=$(printf '%q' "$(printf '%b' "$term")") $GAME --mute"
  [[ $(wait_exit 5) == 1 ]] || fail "TERM $term was not refused"
  capture | grep -qF -- "$expected" || fail "TERM $term: not cleaned to $expected"
  capture_colour | grep -q $'\e\[31m' && fail "TERM $term turned the terminal red"
  [[ $("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_title}') != *PWNED* ]] ||
    fail "TERM $term set the window title"
  cleanup
done <<'TABLE'
\e]2;PWNED\a\e[31m '?]2;PWNED??[31m' is onbekend
\xc2\x9b31m '??31m' is onbekend
\x9b31m '?31m' is onbekend
TABLE
long=$(printf 'x%.0s' {1..5000})
start 80 25 "TERM=$long" -- --mute
[[ $(wait_exit 5) == 1 ]] || fail "a 5000-character TERM was not refused"
capture | grep -qF "xxxxxxx...' is onbeke" || fail "a 5000-character TERM got the wrong diagnosis"
capture | grep -q "terminfo" && fail "a 5000-character TERM was called a missing database"
cleanup

# A terminal opened the wrong way round, or too few descriptors left for the pipe that wakes the
# game or for the terminfo entry: a Dutch line that says what failed, and the terminal untouched.
# How the game is started, what the message must hold.
while IFS='|' read -r how expected; do
  start 80 25 --command "$how"
  [[ $(wait_exit 5) == 1 ]] || fail "$how: exit status $(wait_exit 1), not 1"
  # The message may wrap in the pane: its lines are read joined.
  "${TMUX_CMD[@]}" capture-pane -p -J -t "$SESSION" | grep -qF -- "$expected" ||
    fail "$how: no message '$expected'"
  capture | grep -q 'TTY:same' || fail "$how: the terminal modes were changed"
  cleanup
done <<TABLE
$GAME --mute 1</dev/tty|de uitvoer is een terminal die alleen voor lezen is geopend
$GAME --mute 0>/dev/tty|de invoer is een terminal die alleen voor schrijven is geopend
(ulimit -n 4; exec $GAME --mute)|torvel: het maken van de wekpijp voor de signalen is mislukt: er zijn te weinig bestandsdescriptors vrij (ulimit -n).
(ulimit -n 5; exec $GAME --mute)|torvel: het maken van de wekpijp voor de signalen is mislukt: er zijn te weinig
(ulimit -n 6; exec $GAME --mute)|torvel: het lezen van de terminfo-beschrijving van 'tmux-256color' is mislukt: er zijn te weinig
TABLE
# With one more the game plays.
start 80 25 --command "(ulimit -n 7; exec $GAME --mute)"
wait_for "$MENU"
keys 9
[[ $(wait_exit 3) == 0 ]] || fail "the run with 7 descriptors did not end cleanly"
cleanup

# Standard descriptors closed at the start are opened on /dev/null before anything else, so the
# wake pipe takes none of them and the idle game sleeps.
start 80 25 --command "$GAME --mute 2>&-"
wait_for "$MENU"
pid=$(game_pid)
[[ $(readlink "/proc/$pid/fd/2") == /dev/null ]] || fail "fd 2 is $(readlink "/proc/$pid/fd/2")"
for fd in /proc/"$pid"/fd/*; do
  [[ $(readlink "$fd") == pipe:* && ${fd##*/} -le 2 ]] && fail "the wake pipe took fd ${fd##*/}"
done
before=$(cpu_ticks "$pid")
keys x
wait_for "$MENU"
sleep 1
used=$(($(cpu_ticks "$pid") - before))
((used < 20)) || fail "the idle game used $used ticks of CPU in a second with fd 2 closed"
keys 9
[[ $(wait_exit 3) == 0 ]] || fail "the run with fd 2 closed did not end cleanly"
expect_restored
cleanup

# A terminal left non-blocking by another program: the screen is drawn whole all the same.
NONBLOCK="$(printf %q "$PYTHON") -c 'import fcntl, os, sys; fcntl.fcntl(1, fcntl.F_SETFL, fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK); os.execv(sys.argv[1], sys.argv[1:])'"
start 200 60 --command "$NONBLOCK $GAME --mute --seed 3"
wait_for "$MENU"
keys 1
wait_for "COMPUTER :"
for ((i = 0; i < 100; i++)); do
  rows=$(capture | grep -c '│' || true)
  ((rows >= 17)) && break
  sleep 0.05
done
((rows >= 17)) || fail "the card table was left half drawn on a non-blocking terminal"
capture | grep -q '└─────' || fail "the table's bottom edge is missing"
# While its reader is stopped the terminal fills and a non-blocking write finds no room: the
# screen still comes out whole once the terminal reads again.
# The screen is taken once the deal is over (the human's prompt shows) and at rest, the selected
# card's blink aside; it is then waited for exactly, blink phase and all.
wait_for "Kies een kaart"
wait_stable capture_steady >/dev/null
whole=$(capture)
pid=$(game_pid)
server=$("${TMUX_CMD[@]}" display-message -p '#{pid}')
kill -STOP "$server"
fill_output "$pid"
kill -CONT "$server"
wait_screen "$whole" capture "the whole screen after the stalled non-blocking terminal"
keys Escape
wait_for "Spel afbreken"
keys j
wait_for "$MENU"
keys 9
[[ $(wait_exit 3) == 0 ]] || fail "the non-blocking run did not end cleanly"
cleanup
echo "PASS environment"
