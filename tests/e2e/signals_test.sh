#!/usr/bin/env bash
# Signals end the real program at once and give the terminal back as it was: Ctrl-C (130),
# SIGTERM (143), SIGHUP (129). Ctrl-Z suspends it and a continue brings the screen back whole.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"

# ends_by HOW STATUS: starts the game, ends it by HOW, and checks status and terminal.
ends_by() {
  local how=$1 expected=$2 pid status
  start 80 25 -- --mute
  wait_for "$MENU"
  pid=$(game_pid)
  case $how in
    ctrl-c) keys C-c ;;
    *) kill "-$how" "$pid" ;;
  esac
  status=$(wait_exit 2)
  [[ $status == "$expected" ]] || fail "$how ended with $status, not $expected"
  expect_restored
  kill -0 "$pid" 2>/dev/null && fail "the game is still running after $how"
  cleanup
}

ends_by ctrl-c 130
ends_by TERM 143
ends_by HUP 129
ends_by QUIT 131

# Ctrl-C in the middle of a pause (the title's wait, a match's animations) is just as quick:
# start a match and interrupt it at once.
start 80 25 -- --mute --seed 5
wait_for "$MENU"
keys 1
wait_for "SPELER :"
keys C-c
[[ $(wait_exit 2) == 130 ]] || fail "Ctrl-C during a match"
expect_restored
cleanup

# Ctrl-C while the too-small message stands.
start 60 20 -- --mute
wait_for "te klein"
keys C-c
[[ $(wait_exit 2) == 130 ]] || fail "Ctrl-C during the too-small message"
expect_restored
cleanup

# A terminal that is not the game's controlling one (the game in a session of its own): the
# terminal sends it no signals, so Ctrl-C and Ctrl-\ are read as the keys they are and end it as
# their signals would, in the menu, in a match and while the too-small message stands. The
# game's exit status comes through setsid.
GAME=$(printf '%q' "$TORVEL_BIN")
while read -r size key status wait_text; do
  start ${size/x/ } --command "setsid -w $GAME --mute --seed 5"
  wait_for "$wait_text"
  [[ $(ps -o tty= -p "$(pgrep -f -- "$TORVEL_BIN --mute --seed 5" | head -1)") == "?" ]] ||
    fail "the game has a controlling terminal"
  keys "$key"
  got=$(wait_exit 3)
  [[ $got == "$status" ]] || fail "$key without a controlling terminal ($size) ended with $got, not $status"
  expect_restored
  cleanup
done <<'TABLE'
80x25 C-c 130 Kies een mogelijkheid
80x25 C-\ 131 Kies een mogelijkheid
60x20 C-c 130 te klein
TABLE
start 80 25 --command "setsid -w $GAME --mute --seed 5"
wait_for "$MENU"
keys 1
wait_for "SPELER :"
keys C-c
[[ $(wait_exit 3) == 130 ]] || fail "Ctrl-C during a match without a controlling terminal"
expect_restored
cleanup

# Ctrl-Z under a shell with job control: the terminal is given back while the game is stopped,
# and `fg` brings the whole screen back.
"${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 \
  "env -i PATH=$PATH HOME=$HOME XDG_STATE_HOME=$(printf %q "$STATS_HOME") TERM=tmux-256color LC_ALL=C.UTF-8 PS1='prompt> ' bash --norc --noprofile -i"
wait_for "prompt>"
keys "$(printf '%q' "$TORVEL_BIN") --mute" Enter
wait_for "$MENU"
before=$(wait_stable)
pid=$(game_pid)
keys C-z
wait_for "Stopped" 2
state=$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$pid/stat")
[[ $state == T ]] || fail "Ctrl-Z did not stop the game (state $state)"
flags=$("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{alternate_on} #{cursor_flag}')
[[ $flags == "0 1" ]] || fail "while stopped: alternate screen / cursor $flags"
keys "fg" Enter
wait_for "$MENU" 2
wait_screen "$before" capture "the whole screen back after fg"
keys 9
wait_for "prompt> fg"
# The typed command must reach the shell, not the game's last moments.
shell_again() { [[ $("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_current_command}') == bash ]]; }
wait_until "the shell to have the terminal again" shell_again
keys 'echo EXIT:$?' Enter
wait_for "EXIT:0"
[[ $("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{alternate_on} #{cursor_flag}') == "0 1" ]] ||
  fail "alternate screen / cursor after the exit"
# The shell's line editing works again: a typed command runs and echoes.
keys "echo ok-\$((6 * 7))" Enter
wait_for "ok-42"
cleanup

# A stop from outside (kill -STOP, then fg): the game cannot give the terminal back as it stops,
# and the shell takes it in its own modes. On the continue the game takes it again as after
# Ctrl-Z: its own modes, the alternate screen, no cursor, mouse reports, the whole screen drawn.
"${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 \
  "env -i PATH=$PATH HOME=$HOME XDG_STATE_HOME=$(printf %q "$STATS_HOME") TERM=tmux-256color LC_ALL=C.UTF-8 PS1='prompt> ' bash --norc --noprofile -i"
wait_for "prompt>"
keys "$(printf '%q' "$TORVEL_BIN") --mute --seed 43" Enter
wait_for "$MENU"
keys 1
wait_for "Kies een kaart"
before=$(wait_stable capture_steady)
pid=$(game_pid)
tty=$("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_tty}')
kill -STOP "$pid"
wait_for "Stopped" 5
# What a shell may leave behind: its own modes, the main screen, the cursor, no mouse reports.
stty -F "$tty" sane
printf '\e[?1049l\e[?25h\e[?1006l\e[?1000l' >"$tty"
keys "fg" Enter
taken_again() {
  [[ $("${TMUX_CMD[@]}" display-message -p -t "$SESSION" \
    '#{alternate_on} #{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}') == "1 0 1 1" ]]
}
wait_until "the alternate screen, no cursor and mouse reports after the continue" taken_again
wait_screen "$before" capture_steady "the whole table back after the continue"
mode_is() { stty -a -F "$tty" | tr ' ' '\n' | grep -qx -- "$1"; }
for mode in -icanon -echo -ixon; do
  mode_is "$mode" || fail "the terminal is not in the game's modes after the continue ($mode)"
done
# Right acts at once, not after an Enter: the second card is selected.
keys Right
second_selected() {
  local line
  line=$(row 17)
  [[ ${line:12:1} == "╔" ]]
}
wait_until "the second card to be selected" second_selected
keys Escape
wait_for "Spel afbreken? (J/N)"
keys j
wait_for "$MENU"
keys 9
wait_until "the shell to have the terminal again" shell_again
echo "PASS signals"
