#!/usr/bin/env bash
# Whole rounds played through the real terminal with fixed seeds, reading the cards off the
# screen and laying legal ones: the game screen's glyphs and colours, the round end with its
# message and score for either winner, the next round, and the abort back to the title screen.
# Each seed is a test of its own ("all", or no variant, plays both).
# variants: seed275 seed65
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/round_lib.sh"
export LC_ALL=C.UTF-8

# play_match SEED WINNER: one round of a match, which with this seed the given side wins. Should
# the computer's play change, the other side may win: both outcomes are then still checked.
play_match() {
  local seed=$1 expected=$2
  "${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
  start 80 25 -- --seed "$seed"
  wait_for "Kies een mogelijkheid"
  keys 1
  wait_for "Kies een kaart ([Spatie] = Kaart kopen)" 15

  # The fresh match: the human starts, both scores 0, the cards in their colours.
  [[ $(row 25) == *"SPELER :   0"*"COMPUTER :   0"* ]] || fail "fresh score fields"
  [[ $(row 3) == " ┌"*"┐ " ]] || fail "top edge of the table"
  [[ $(row 23) == " └"*"┘ " ]] || fail "bottom edge of the table"
  round_check_colours

  round_play 600
  [[ $ROUND_WINNER == "$expected" ]] ||
    echo "note: seed $seed was won by the $ROUND_WINNER, not the $expected; pick a new seed" >&2
  case $ROUND_WINNER in
    human)
      [[ $(row 19) == *" Winnaar: Speler....... (druk op een toets) "* ]] || fail "human's message"
      [[ $(row 25) == *"SPELER :   1"*"COMPUTER :   0"* ]] || fail "score after a human win"
      [[ $(row 17) != *"┌"* && $(row 21) != *"┘"* ]] || fail "the human's row was not blanked"
      [[ $(row 5) == *"▓"* ]] || fail "the computer's row went with it"
      ;;
    computer)
      [[ $(row 7) == *" Winnaar: Computer....... (druk op een toets) "* ]] ||
        fail "computer's message"
      [[ $(row 25) == *"SPELER :   0"*"COMPUTER :   1"* ]] || fail "score after a computer win"
      [[ $(row 5) != *"▓"* ]] || fail "the computer's row was not blanked"
      [[ $(row 17) == *"┌"* ]] || fail "the human's row went with it"
      ;;
  esac
  echo "seed $seed: round won by the $ROUND_WINNER"

  # Any key starts the next round; the score stays.
  keys x
  wait_gone "Winnaar" 10
  if [[ $ROUND_WINNER == computer ]]; then
    # The loser starts: the human's prompt comes while the computer still holds its eight cards.
    wait_for "Kies een kaart" 15
    [[ $(row 5) == *"$(printf '▓▓▓▓▓▓▓ %.0s' 1 2 3 4 5 6 7 8)"* ]] || fail "the computer's eight cards"
  else
    wait_for "Kies een kaart" 30
  fi
  [[ $(row 25) == *"SPELER :"*"COMPUTER :"* ]] || fail "score fields in the next round"

  # Esc and J leave the match for the title screen, whose menu still works.
  keys Escape
  wait_for "Spel afbreken? (J/N)"
  keys j
  wait_for "Kies een mogelijkheid"
  keys 9
  wait_for "EXIT:0"
}

case ${2:-all} in
  seed275) play_match 275 human ;;
  seed65) play_match 65 computer ;;
  all)
    play_match 275 human
    play_match 65 computer
    ;;
  *) fail "unknown variant: $2" ;;
esac
echo "PASS"
