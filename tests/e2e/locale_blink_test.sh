#!/usr/bin/env bash
# In a locale that is not UTF-8 the selected card still blinks: its frame turns from the
# terminal's single lines into the double-line stand-ins and back, while the card beside it keeps
# its single frame. Watched on the real screen until both looks have shown.
source "$(dirname "$0")/tmux_lib.sh"

# looks_of ROW COL ...: for each ROW COL, the 7 cells of the card edge there as they show, a cell
# of the line-drawing set written as "acs:" plus its letter; one line per cell, the edges
# separated by a line "--". All from one capture of the screen.
looks_of() {
  capture_colour | "$PYTHON" "$SCREEN_PY" edges "$@"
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
  # The selected card's top and bottom edges and the top edge of the card in slot 2.
  edges=$(looks_of 17 5 21 5 17 13)
  top=${edges%%$'\n--\n'*}
  second=${edges##*$'\n--\n'}
  bottom=${edges#"$top"$'\n--\n'}
  bottom=${bottom%$'\n--\n'"$second"}
  if [[ $top == "$plain_top" && $bottom == "$plain_bottom" ]]; then
    seen_plain=1
  elif [[ $top == "$double_top" && $bottom == "$double_top" ]]; then
    seen_double=1
  fi
  # The second card is never selected here: its frame stays single throughout.
  [[ $second == "$plain_top" ]] || fail "the card in slot 2 lost its single frame"
  nap 0.02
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
