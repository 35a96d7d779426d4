# Playing a round through the real terminal by reading the cards off the screen. Source it after
# tmux_lib.sh (it uses capture, capture_colour, keys and fail); a suite may rerun the same round
# under other terminal types. The screen reading is screen.py's.

# round_decide: prints "PHASE WORD SELECTED LEGAL" for the screen as it is now.
round_decide() { capture | "$PYTHON" "$SCREEN_PY" decide; }

# round_check_colours: fails when the game screen's colours are not as they should be.
round_check_colours() {
  local faults
  faults=$(capture_colour | "$PYTHON" "$SCREEN_PY" colours)
  [[ -z $faults ]] || fail "colours: $faults"
}

# round_play [MAX_ACTIONS]: plays by the rules until the round ends; sets ROUND_WINNER to
# "human" or "computer".
round_play() {
  local out
  out=$("$PYTHON" "$SCREEN_PY" play "${1:-600}" "${TMUX_CMD[@]}") || fail "${out:-round player failed}"
  ROUND_WINNER=$out
}
