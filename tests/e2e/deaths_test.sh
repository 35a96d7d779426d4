#!/usr/bin/env bash
# Whatever ends the program gives the terminal back: every signal that ends a process by default
# and every fault (the exit status stays that of the signal), a failed internal check (its message
# on the restored screen), a call after the give-back, a terminal that stopped reading, signals the
# parent left blocked.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"
GAME=$(printf '%q' "$TORVEL_BIN")

# Under AddressSanitizer a fault goes on to the sanitizer's own handler, which reports it and
# exits with 1; the terminal is given back first all the same.
sanitized=0
ldd "$TORVEL_BIN" 2>/dev/null | grep -q libasan && sanitized=1

# Signals sent from outside: signal, exit status.
while read -r sig status; do
  ((sanitized)) && [[ $sig =~ ^(SEGV|BUS|FPE)$ ]] && status=1
  start 80 25 -- --mute
  wait_for "$MENU"
  pid=$(game_pid)
  kill "-$sig" "$pid"
  got=$(wait_exit 3)
  [[ $got == "$status" ]] || fail "SIG$sig ended the game with $got, not $status"
  expect_restored
  cleanup
done <<'TABLE'
PIPE 141
USR1 138
USR2 140
ALRM 142
VTALRM 154
PROF 155
XCPU 152
XFSZ 153
SEGV 139
BUS 135
FPE 136
ILL 132
ABRT 134
TABLE

# Deaths from inside: a failed check shows its message on the normal screen; a real crash.
DRIVER=${TORVEL_CRASH_DRIVER:-}
if [[ -x $DRIVER ]]; then
  # fall HOW:STATUS [WHAT [ENV=VALUE ...]]: the driver, started in mode HOW with ENV before it,
  # falls at a key; it must end with STATUS and give the terminal back. WHAT names the case.
  fall() {
    local how=$1 what=${2:-${1%%:*}} got
    shift $(($# < 2 ? $# : 2))
    start 80 25 --command "$* $(printf '%q' "$DRIVER") ${how%%:*}"
    wait_for "KLAAR VOOR DE VAL"
    keys x
    got=$(wait_exit 3)
    [[ $got == "${how##*:}" ]] || fail "$what ended with $got, not ${how##*:}"
    expect_restored
  }
  # Under the sanitizers a null store is reported as undefined behaviour, which ends the process
  # by _exit without a signal: only the unsanitized build meets the real fault.
  # A stack overflow too: the handler runs on a stack of its own.
  cases=(check:134)
  ((sanitized)) || cases+=(segv:139 overflow:139)
  for how in "${cases[@]}"; do
    fall "$how"
    if [[ $how == check:* ]]; then
      capture | grep -qF "crash_driver.cpp:38: check failed: how ==" || fail "the check's message is not on the screen"
    fi
    capture | grep -qF "KLAAR" && fail "the game's screen is still shown after the ${how%%:*}"
    cleanup
  done
  # A terminal whose pen reset alone is longer than the bytes a handler keeps: the normal screen,
  # the cursor and the mouse are given back all the same.
  TERMINFO_DIR=$(mktemp -d)
  trap 'cleanup; remove_stats_home; rm -rf "$TERMINFO_DIR"' EXIT
  long_sgr0='\E[m\017'
  for ((i = 0; i < 150; i++)); do long_sgr0+='\E[0m'; done
  printf 'torvel-long-sgr0|a terminal with a 600-byte sgr0,\n\tsgr0=%s, use=tmux-256color,\n' \
    "$long_sgr0" >"$TERMINFO_DIR/long.src"
  tic -x -o "$TERMINFO_DIR" "$TERMINFO_DIR/long.src" || fail "tic could not compile the entry"
  cases=(check:134)
  ((sanitized)) || cases+=(segv:139)
  for how in "${cases[@]}"; do
    fall "$how" "${how%%:*} under a long sgr0" "TERMINFO=$(printf '%q' "$TERMINFO_DIR")" \
      TERM=torvel-long-sgr0
    cleanup
  done

  # Once the terminal is given back, a call of the back end ends the program as a lost terminal
  # does, and nothing of it is drawn on the shell's screen.
  fall given-back:0 "a call after the terminal was given back"
  capture | grep -qF "TERUGGEVEN" && fail "the back end drew on the shell's screen after giving it back"
  cleanup

  # Given back, the terminal leaves each signal its earlier action: a SIGTERM ends the program
  # by itself. And an orderly exit that goes on past the exit's deadline once the terminal is
  # given back (a tone that still sounds) ends as it chooses, not by the deadline's alarm.
  for how in term-after:143 slow-end:0; do
    fall "$how"
    cleanup
  done
else
  echo "SKIP: no crash driver given (TORVEL_CRASH_DRIVER)"
fi

# A terminal that stops reading (its tmux stopped) cannot keep the game alive: SIGTERM ends it
# within a second although its output is stuck.
start 80 25 -- --mute
wait_for "$MENU"
pid=$(game_pid)
server=$("${TMUX_CMD[@]}" display-message -p '#{pid}')
kill -STOP "$server"
# Repaints until the terminal's buffer is full and the game waits on its write.
fill_output "$pid"
wchan=$(cat "/proc/$pid/wchan" 2>/dev/null || true)
start_ns=$(date +%s%N)
kill -TERM "$pid"
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
ended_ms=$((($(date +%s%N) - start_ns) / 1000000))
kill -CONT "$server"
kill -0 "$pid" 2>/dev/null && fail "the game still runs 2 s after SIGTERM with a stalled terminal (waiting in $wchan)"
((ended_ms < 1000)) || fail "the game took ${ended_ms} ms to end with a stalled terminal"
[[ $(wait_exit 3) == 143 ]] || fail "the stalled exit did not end by SIGTERM"
echo "stalled terminal (game waited in ${wchan:-?}): ended ${ended_ms} ms after SIGTERM"
cleanup

# Signals the parent left blocked are answered all the same.
BLOCKER="$(printf %q "$PYTHON") -c 'import os, signal, sys; signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGINT, signal.SIGTERM, signal.SIGWINCH, signal.SIGTSTP]); os.execv(sys.argv[1], sys.argv[1:])'"
start 80 25 --command "$BLOCKER $GAME --mute"
wait_for "$MENU"
grep -q '^SigBlk:[[:space:]]*0*$' "/proc/$(game_pid)/status" || fail "signals stay blocked: $(grep SigBlk "/proc/$(game_pid)/status")"
resize 100 30
# Centred in 100 x 30, the title screen's top row moves to row 3, column 11.
for ((i = 0; i < 100; i++)); do
  [[ $(row 3) == "          ░"* ]] && break
  sleep 0.05
done
((i < 100)) || fail "the resize (SIGWINCH) was not answered"
keys C-c
[[ $(wait_exit 3) == 130 ]] || fail "Ctrl-C with SIGINT blocked by the parent"
expect_restored
cleanup

# Signals ignored from the start (nohup) stay ignored: the game that got them answers its keys
# and ends with 0.
IGNORER="$(printf %q "$PYTHON") -c 'import os, signal, sys; [signal.signal(s, signal.SIG_IGN) for s in (signal.SIGHUP, signal.SIGUSR1)]; os.execv(sys.argv[1], sys.argv[1:])'"
start 80 25 --command "$IGNORER $GAME --mute"
wait_for "$MENU"
kill -HUP "$(game_pid)"
kill -USR1 "$(game_pid)"
keys 2
wait_for "INSTRUKTIES"
keys Escape
wait_for "$MENU"
keys 9
[[ $(wait_exit 3) == 0 ]] || fail "a signal ignored from the start ended the game"
expect_restored
echo "PASS deaths"
