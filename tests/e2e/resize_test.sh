#!/usr/bin/env bash
# Resizing the terminal under the real program: a terminal too small gets a message naming both
# sizes and the keys typed meanwhile are dropped; once it is large enough the screen is back
# whole, centred in a larger one. Also in the middle of a match's animations.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"
SMALL="te klein"
TMP=$(mktemp -d)
trap 'cleanup; rm -rf "$TMP"' EXIT

start 80 25 -- --mute
wait_for "$MENU"
sleep 0.3
capture >"$TMP/full"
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
sleep 0.3
resize 80 25
wait_for "$MENU" 3
sleep 0.3
diff "$TMP/full" <(capture) >&2 || fail "the screen is not whole after growing to 80x25"
capture | grep -q "EXIT:" && fail "a key typed during the message reached the game"

# Too narrow while running, then larger than needed: the screen returns centred.
resize 79 25
wait_for "$SMALL" 3
capture | grep -q "79x25" || fail "the message does not name 79x25"
resize 23 5
wait_for "23x5" 3
resize 100 29
wait_gone "$SMALL" 3
sleep 0.3
for ((r = 1; r <= 25; r++)); do
  line=$(capture | sed -n "$((r + 2))p")
  [[ ${line:10:80} == "$(sed -n "${r}p" "$TMP/full")" ]] ||
    fail "after growing, row $r is not centred at row $((r + 2)), column 11"
done
# One row short: the blank row 25 is left out and rows 1-24 stand in order.
resize 80 24
sleep 0.5
diff <(head -24 "$TMP/full") <(capture) >&2 || fail "at 80x24 rows 1-24 are not shown in order"
# One more row short: the message asks for 80x24.
resize 80 23
wait_for "80x24" 3
resize 80 25
wait_gone "$SMALL" 3
sleep 0.3
diff "$TMP/full" <(capture) >&2 || fail "the screen is not whole after 80x23 -> 80x25"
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
sleep 0.5
capture >"$TMP/game25"
[[ $(sed -n 24p "$TMP/game25" | tr -d ' ') == "" ]] || fail "the game screen's row 24 is not blank"
resize 80 24
sleep 0.5
capture >"$TMP/game24"
diff <(sed -n '1,16p;22,23p;25p' "$TMP/game25") <(sed -n '1,16p;22,24p' "$TMP/game24") >&2 ||
  fail "at 80x24 the game screen does not show rows 1-23 and 25"
keys C-c
wait_exit >/dev/null
cleanup

# Resizes in the middle of a match, while it pauses and animates: the program goes on and
# still ends cleanly.
start 80 25 -- --mute --seed 3
wait_for "$MENU"
keys 1
sleep 0.3
for size in "100 30" "70 20" "80 25" "120 40" "80 24" "90 26"; do
  # shellcheck disable=SC2086
  resize $size
  sleep 0.15
done
resize 80 25
sleep 0.5
capture | grep -q "$SMALL" && fail "the message stayed after the terminal was large again"
capture | grep -q "EXIT:" && fail "the program ended during the resizes"
[[ $(capture | grep -c '[^ ]') -gt 5 ]] || fail "the game screen is empty after the resizes"
keys C-c
[[ $(wait_exit 2) == 130 ]] || fail "Ctrl-C after the resizes"
expect_restored
echo "PASS resize"
