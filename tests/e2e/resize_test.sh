#!/usr/bin/env bash
# Resizing the terminal under the real program: a terminal too small gets a message naming both
# sizes and the keys typed meanwhile are dropped; once it is large enough the screen is back
# whole, centred in a larger one. Also in the middle of a match's animations.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"
SMALL="te klein"
TMP=$(mktemp -d)
trap 'cleanup; remove_stats_home; rm -rf "$TMP"' EXIT

start 80 25 -- --mute
wait_for "$MENU"
wait_stable >"$TMP/full"
keys 9
wait_exit >/dev/null
cleanup

# Too small from the start; the message stands until the terminal is large enough.
start 60 20 -- --mute
wait_for "$SMALL"
capture | grep -q "60x20" || fail "the message does not name the size the terminal has"
capture | grep -q "80x2[45]" || fail "the message does not name the size needed"
capture | grep -qF "$MENU" && fail "the menu shows in a terminal too small for it"
# Keys do not reach the game while the message stands: "9" would end it.
keys 9
wait_stable >/dev/null
resize 80 25
wait_screen "$(cat "$TMP/full")" capture "the whole screen after growing to 80x25"
settle capture
capture | grep -q "EXIT:" && fail "a key typed during the message reached the game"

# Too narrow while running, then larger than needed: the screen returns centred.
resize 79 25
wait_for "$SMALL" 3
capture | grep -q "79x25" || fail "the message does not name 79x25"
# Too small for the whole message: the size it needs stands alone.
resize 23 5
wait_gone "79x25" 3
wait_for "80x24" 3
wait_stable >/dev/null
[[ $(capture | tr -d ' \n') == "80x24" ]] || fail "at 23x5 the needed size is not shown alone"
resize 100 29
wait_gone "$SMALL" 3
wait_stable >/dev/null
for ((r = 1; r <= 25; r++)); do
  line=$(capture | sed -n "$((r + 2))p")
  [[ ${line:10:80} == "$(sed -n "${r}p" "$TMP/full")" ]] ||
    fail "after growing, row $r is not centred at row $((r + 2)), column 11"
done
# One row short: the blank row 25 is left out and rows 1-24 stand in order.
resize 80 24
wait_screen "$(head -24 "$TMP/full")" capture "rows 1-24 in order at 80x24"
# One more row short: the message asks for 80x24.
resize 80 23
wait_for "80x24" 3
resize 80 25
wait_gone "$SMALL" 3
wait_screen "$(cat "$TMP/full")" capture "the whole screen after 80x23 -> 80x25"
keys 9
[[ $(wait_exit) == 0 ]] || fail "choice 9 after the resizes"
expect_restored
cleanup

# The game screen at 80x24: its always empty row 24 is left out, so row 25 (the scores) shows.
# The hand row (17-21) blinks and is left out of the comparison.
start 80 25 -- --mute --seed 3
wait_for "$MENU"
keys 1
wait_for "Kies een kaart" 5
without_hand() { capture | sed '17,21d'; }
wait_stable without_hand >/dev/null
capture >"$TMP/game25"
[[ $(sed -n 24p "$TMP/game25" | tr -d ' ') == "" ]] || fail "the game screen's row 24 is not blank"
resize 80 24
shown_at_24() { capture | sed -n '1,16p;22,24p'; }
wait_screen "$(sed -n '1,16p;22,23p;25p' "$TMP/game25")" shown_at_24 \
  "rows 1-23 and 25 of the game screen at 80x24"
keys C-c
wait_exit >/dev/null
cleanup

# The row left out follows the picture without a resize: at 80x24 the menu leaves out its blank
# row 25, the game screen after it its row 24, so that the scores show.
start 80 24 -- --mute --seed 3
wait_for "$MENU"
keys 1
wait_for "Kies een kaart" 5
wait_screen "$(sed -n '1,16p;22,23p;25p' "$TMP/game25")" shown_at_24 \
  "rows 1-23 and 25 of the game screen at 80x24 after the menu"
keys C-c
wait_exit >/dev/null
cleanup

# Resizes in the middle of a match, while it pauses and animates: the program goes on and
# still ends cleanly.
start 80 25 -- --mute --seed 3
wait_for "$MENU"
keys 1
wait_for "SPELER :"
# Each size is taken in before the next comes: the message, or the game screen back.
for size in "100 30" "70 20" "80 25" "120 40" "80 24" "90 26"; do
  # shellcheck disable=SC2086
  resize $size
  if [[ $size == "70 20" ]]; then
    wait_for "70x20."
  else
    wait_gone "$SMALL"
    wait_for "SPELER :"
  fi
done
resize 80 25
wait_gone "$SMALL"
wait_for "SPELER :"
capture | grep -q "$SMALL" && fail "the message stayed after the terminal was large again"
capture | grep -q "EXIT:" && fail "the program ended during the resizes"
[[ $(capture | grep -c '[^ ]') -gt 5 ]] || fail "the game screen is empty after the resizes"
keys C-c
[[ $(wait_exit 2) == 130 ]] || fail "Ctrl-C after the resizes"
expect_restored
echo "PASS resize"
