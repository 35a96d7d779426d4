#!/usr/bin/env bash
# The mouse in a real terminal: reports sent as the terminal's raw bytes act where they land in
# the picture, at 80x25 and centred in a larger terminal; reporting is switched on only without
# --no-mouse, and off again on every way out and while the game is stopped.
# variants: 80x25 100x31 exits
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/round_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"
VARIANT=${2:-80x25}
TMP=$(mktemp -d)
trap 'cleanup; remove_stats_home; rm -rf "$TMP"' EXIT

# Where model cell (1,1) stands in the terminal, 0-based: set by the variant.
TOP=0
LEFT=0

# Sends each argument as raw bytes, written in hex.
raw() { "${TMUX_CMD[@]}" send-keys -t "$SESSION" -H "$@"; }
hex() { printf '%s' "$1" | od -An -v -tx1; }
# report BUTTON ROW COLUMN [FINAL]: an SGR report at the model's cell, as the terminal numbers it.
report() {
  # shellcheck disable=SC2046
  raw $(hex $'\e'"[<$1;$(($3 + LEFT));$(($2 + TOP))${4:-M}")
}
# click ROW COLUMN: a left press and its release on the model's cell.
click() { report 0 "$1" "$2" M; report 0 "$1" "$2" m; }
wheel_up() { report 64 12 40; }
wheel_down() { report 65 12 40; }

# model_view: the 80x25 picture cut out of the terminal.
model_view() {
  capture | "$PYTHON" "$SCREEN_PY" model "$TOP" "$LEFT"
}
model_row() { model_view | sed -n "${1}p"; }
prompt_has() { model_row 23 | grep -qF -- "$1"; }
# face_up: how many face-up cards the human's row shows.
face_up() {
  local line s n=0
  line=$(model_row 17)
  for ((s = 1; s <= 9; s++)); do
    [[ ${line:8*s-4:1} == "┌" || ${line:8*s-4:1} == "╔" ]] && n=$((n + 1))
  done
  echo "$n"
}
modes_are() { [[ $(mouse_modes) == "$1" ]]; }

play_by_mouse() {
  local cols=$1 rows=$2 seed found=0 decision legal count
  TOP=$(((rows - 25) / 2))
  LEFT=$(((cols - 80) / 2))
  for seed in $(seq 1 40); do
    cleanup
    start "$cols" "$rows" -- --mute --seed "$seed"
    wait_for "$MENU"
    wait_until "mouse reporting switched on" modes_are 1001

    # A menu line opens the pages; the wheel and a click turn them; Esc is still a key.
    click 16 35
    wait_for "ALGEMEEN"
    wheel_down
    wait_for "SPELREGELS"
    wheel_up
    wait_for "ALGEMEEN"
    click 12 60
    wait_for "SPELREGELS"
    keys Escape
    wait_for "$MENU"

    click 15 33
    wait_for "Kies een kaart" 10
    settle
    # The pot buys: the first move has no penalty to take, so the space bar buys.
    prompt_has "Kaart kopen" || fail "the first move does not offer to buy"
    count=$(face_up)
    click 13 45
    wait_until "the prompt to offer the pass after buying" prompt_has "Geen kaart opgooien"
    settle
    [[ $(face_up) == $((count + 1)) ]] || fail "the click on the pot bought no card"
    decision=$(model_view | "$PYTHON" "$SCREEN_PY" decide)
    legal=${decision##* }
    ((legal != 0)) || continue
    found=1
    break
  done
  ((found)) || fail "no seed from 1 to 40 gave a card to lay after buying"

  # The confirmation: a click on its N plays on, a click on its J ends the match.
  keys Escape
  wait_for "Spel afbreken? (J/N)" 3
  click 13 49
  wait_gone "Spel afbreken?" 3
  wait_until "the turn back after N" prompt_has "Geen kaart opgooien"

  # A click on the face of a card that may be laid lays it: the hand is one card smaller.
  count=$(face_up)
  click 19 $((8 * legal))
  wait_until "the card on slot $legal laid by its click" eval '[[ $(face_up) == $((count - 1)) ]]'
  wait_for "Kies een kaart" 30
  settle
  keys Escape
  wait_for "Spel afbreken? (J/N)" 3
  click 13 47
  wait_for "$MENU" 5
  click 17 35
  expect_restored
}

case $VARIANT in
  80x25) play_by_mouse 80 25 ;;
  100x31) play_by_mouse 100 31 ;;
  exits)
    # --no-mouse sends no switch at all: the bytes the game wrote hold none.
    start 80 25 --command "script -qfec '$(printf '%q' "$TORVEL_BIN") --mute --no-mouse' $TMP/bytes"
    wait_for "$MENU"
    settle capture
    modes_are 0000 || fail "--no-mouse switched mouse modes on: $(mouse_modes)"
    keys 9
    expect_restored
    grep -qaF $'\e[?100' "$TMP/bytes" && fail "--no-mouse wrote a mouse mode switch"
    cleanup
    # Without it the same run switches reporting on and, last of all, off.
    start 80 25 --command "script -qfec '$(printf '%q' "$TORVEL_BIN") --mute' $TMP/bytes"
    wait_for "$MENU"
    keys 9
    expect_restored
    grep -qaF $'\e[?1000h\e[?1006h' "$TMP/bytes" || fail "no mouse reporting switched on"
    [[ $(grep -aoE $'\e\\[\\?100[06][hl]' "$TMP/bytes" | tail -2 | tr -d '\033\n') == "[?1006l[?1000l" ]] ||
      fail "mouse reporting not switched off last"
    cleanup

    # Every way out switches reporting off (expect_restored checks the pane's modes).
    for how in C-c TERM HUP SEGV; do
      start 80 25 -- --mute
      wait_for "$MENU"
      wait_until "mouse reporting switched on" modes_are 1001
      if [[ $how == C-* ]]; then keys "$how"; else kill "-$how" "$(game_pid)"; fi
      expect_restored
      cleanup
    done

    # Ctrl-Z gives the mouse back to the shell while the game is stopped; fg takes it again.
    "${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 \
      "env -i PATH=$PATH HOME=$HOME XDG_STATE_HOME=$(printf %q "$STATS_HOME") TERM=tmux-256color LC_ALL=C.UTF-8 PS1='prompt> ' bash --norc --noprofile -i"
    wait_for "prompt>"
    keys "$(printf '%q' "$TORVEL_BIN") --mute" Enter
    wait_for "$MENU"
    wait_until "mouse reporting switched on" modes_are 1001
    keys C-z
    wait_for "Stopped" 5
    modes_are 0000 || fail "mouse reporting on while the game is stopped: $(mouse_modes)"
    keys "fg" Enter
    wait_for "$MENU" 5
    wait_until "mouse reporting back on after fg" modes_are 1001
    # And the mouse works again: a click on "9. Einde programma" ends the program.
    click 17 35
    shell_again() { [[ $("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_current_command}') == bash ]]; }
    wait_until "the shell to have the terminal again" shell_again
    modes_are 0000 || fail "mouse reporting on after the exit: $(mouse_modes)"
    # Nothing of the click reaches the shell: its prompt stands empty, whether the release came
    # with the press, after the reports were switched off, or not at all.
    prompt_empty() {
      wait_stable >/dev/null
      [[ $(capture | grep 'prompt>' | tail -1 | sed 's/ *$//') == "prompt>" ]] ||
        fail "the shell got input after the click $1: $(capture | grep 'prompt>' | tail -1)"
    }
    prompt_empty "on 9"
    for release in late never; do
      keys "$(printf '%q' "$TORVEL_BIN") --mute" Enter
      wait_for "$MENU"
      wait_until "mouse reporting switched on" modes_are 1001
      report 0 17 35 M
      wait_until "mouse reporting switched off by the exit" modes_are 0000
      [[ $release == late ]] && report 0 17 35 m
      wait_until "the shell to have the terminal again" shell_again
      prompt_empty "released $release"
    done
    ;;
  *) fail "unknown variant $VARIANT" ;;
esac
echo "PASS mouse $VARIANT"
