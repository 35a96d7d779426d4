#!/usr/bin/env bash
# A whole round against the hard level through the real terminal, played by the rules off the
# screen: the strong level's choices take no time a player would notice, and the round ends with
# its message and score as at any level; then back to the title screen and out.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/round_lib.sh"
export LC_ALL=C.UTF-8

start 80 25 -- --level hard --seed 275
wait_for "Kies een mogelijkheid"
keys 1
wait_for "Kies een kaart ([Spatie] = Kaart kopen)" 15
[[ $(row 25) == *"SPELER :   0"*"COMPUTER :   0"* ]] || fail "fresh score fields"

round_play 600
case $ROUND_WINNER in
  human)
    [[ $(row 19) == *" Winnaar: Speler....... (druk op een toets) "* ]] || fail "human's message"
    [[ $(row 25) == *"SPELER :   1"*"COMPUTER :   0"* ]] || fail "score after a human win"
    ;;
  computer)
    [[ $(row 7) == *" Winnaar: Computer....... (druk op een toets) "* ]] ||
      fail "computer's message"
    [[ $(row 25) == *"SPELER :   0"*"COMPUTER :   1"* ]] || fail "score after a computer win"
    ;;
  *) fail "no winner: $ROUND_WINNER" ;;
esac
echo "round won by the $ROUND_WINNER"

keys x
wait_gone "Winnaar" 10
wait_for "Kies een kaart" 30
keys Escape
wait_for "Spel afbreken? (J/N)"
keys j
wait_for "Kies een mogelijkheid"
keys 9
wait_for "EXIT:0"
echo "PASS"
