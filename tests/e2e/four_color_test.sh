#!/usr/bin/env bash
# --four-color on the real terminal: the suit symbols of the human's cards in their colours as the
# terminal shows them, on 16 colours and on an 8-colour xterm, against the same deal without it;
# and no effect in the monochrome look.
# variants: sixteen eight mono
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/round_lib.sh"
export LC_ALL=C.UTF-8

# first_hand [ENV=VALUE ...] -- [ARGS ...]: the suit symbols of the first hand with their
# foregrounds (ANSI numbers: 1 red, 4 blue, 6 cyan, 7 white, +8 the bright ones).
first_hand() {
  "${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
  start 80 25 "$@"
  wait_for "Kies een mogelijkheid"
  keys 1
  wait_for "Kies een kaart" 15
  wait_stable colour_steady | "$PYTHON" "$SCREEN_PY" suit-colours
}

# The screen with its colours, the selected card's blink folded away.
colour_steady() {
  capture_colour | sed 's/╔/┌/g; s/╗/┐/g; s/╚/└/g; s/╝/┘/g; s/═/─/g; s/║/│/g'
}

# has LIST SYMBOL COLOURS...: whether SYMBOL shows in one of COLOURS in LIST.
has() {
  local list=$1 symbol=$2 colour
  shift 2
  for colour in "$@"; do
    grep -qx "$symbol $colour" <<<"$list" && return 0
  done
  return 1
}

case ${2:-sixteen} in
  sixteen | eight)
    envs=()
    [[ ${2:-sixteen} == eight ]] && envs=(TERM=xterm)
    plain=$(first_hand "${envs[@]}" -- --seed 5)
    four=$(first_hand "${envs[@]}" -- --seed 5 --four-color)
    echo "with the option: $(tr "\n" " " <<<"$four"); without: $(tr "\n" " " <<<"$plain")"
    grep -q '[♣♦]' <<<"$four" || fail "seed 5 deals no club or diamond: pick another: $four"
    while read -r symbol colour; do
      case $symbol in
        ♠) has "$four" ♠ 15 7 || fail "spades not white: $four" ;;
        ♥) has "$four" ♥ 1 9 || fail "hearts not red: $four" ;;
        ♣) has "$four" ♣ 6 14 || fail "clubs not cyan: $four"
           has "$plain" ♣ 15 7 || fail "clubs without the option not white: $plain" ;;
        ♦) has "$four" ♦ 12 4 || fail "diamonds not light blue: $four"
           has "$plain" ♦ 1 9 || fail "diamonds without the option not red: $plain" ;;
      esac
    done <<<"$four"
    # Four suits, four looks: no two suits of the hand share a foreground.
    (($(cut -d' ' -f2 <<<"$four" | sort -u | wc -l) == $(wc -l <<<"$four"))) ||
      fail "two suits look alike: $four"
    ;;
  mono)
    [[ $(first_hand -- --seed 5 --mono --four-color) == "$(first_hand -- --seed 5 --mono)" ]] ||
      fail "--four-color changed the monochrome look"
    ;;
esac
echo "PASS four-color ${2:-sixteen}"
