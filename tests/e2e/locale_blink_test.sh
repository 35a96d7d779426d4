#!/usr/bin/env bash
# In a locale that is not UTF-8 the selected card still blinks: its frame turns from the
# terminal's single lines into the double-line stand-ins and back, while the card beside it keeps
# its single frame. Watched on the real screen until both looks have shown.
source "$(dirname "$0")/tmux_lib.sh"

# looks_of ROW COL: the 7 cells of the card edge at ROW, COL as they show, a cell of the
# line-drawing set written as "acs:" plus its letter; one line per cell.
looks_of() {
  capture_colour | python3 -c '
import re, sys
row, col = int(sys.argv[1]), int(sys.argv[2])
line = sys.stdin.read().split("\n")[row - 1]
line = re.sub(r"\x1b\[[0-9;]*m", "", line)
cells, alt = [], False
for ch in line:
    if ch == "\x0e":
        alt = True
    elif ch == "\x0f":
        alt = False
    else:
        cells.append(("acs:" if alt else "") + ch)
print("\n".join(cells[col - 1:col + 6]))
' "$1" "$2"
}

start 80 25 TERM=tmux-256color LANG=C LC_ALL=C -- --mute --seed 43
wait_for "Kies een mogelijkheid" 10
keys 1
wait_for "Kies een kaart" 15

plain_top=$'acs:l\nacs:q\nacs:q\nacs:q\nacs:q\nacs:q\nacs:k'
plain_bottom=$'acs:m\nacs:q\nacs:q\nacs:q\nacs:q\nacs:q\nacs:j'
double_top=$'#\n=\n=\n=\n=\n=\n#'
seen_plain=0 seen_double=0
for ((i = 0; i < 200 && !(seen_plain && seen_double); i++)); do
  top=$(looks_of 17 5)
  bottom=$(looks_of 21 5)
  if [[ $top == "$plain_top" && $bottom == "$plain_bottom" ]]; then
    seen_plain=1
  elif [[ $top == "$double_top" && $bottom == "$double_top" ]]; then
    seen_double=1
  fi
  # The second card is never selected here: its frame stays single throughout.
  [[ $(looks_of 17 13) == "$plain_top" ]] || fail "the card in slot 2 lost its single frame"
  sleep 0.02
done
((seen_plain)) || fail "the selected card never showed its single frame"
((seen_double)) || fail "the selected card never showed its double frame in the C locale"
if LC_ALL=C grep -q -P '[\x80-\xff]' <(capture_colour); then
  fail "bytes outside ASCII on the screen in the C locale"
fi

# The double frame of the confirmation is told apart from a single one as well.
keys Escape
wait_for "Spel afbreken? (J/N)" 3
capture | grep -qF '#========================#' || fail "the confirmation has no double frame"
keys j
wait_for "Kies een mogelijkheid" 5
keys 9
expect_restored
echo "PASS"
