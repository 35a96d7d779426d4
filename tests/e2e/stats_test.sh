#!/usr/bin/env bash
# The statistics through the real binary: `torvel --stats` without a terminal before and after a
# round played in tmux, --no-stats, a damaged file kept aside with its one line once the screen
# is restored, a game without a home folder that plays on and says so at exit, and a match
# ended by Ctrl-C counted as played.
# variants: counted damaged nohome quit
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/round_lib.sh"
export LC_ALL=C.UTF-8

STATS_FILE=$STATS_HOME/torvel/stats

# The pane with its wrapped lines joined: the lines at exit are longer than the terminal.
capture_joined() { "${TMUX_CMD[@]}" capture-pane -p -J -t "$SESSION"; }

# --stats as a script runs it: no terminal on any side. Sets STATS_OUT and STATS_STATUS.
stats() {
  STATS_STATUS=0
  STATS_OUT=$(env XDG_STATE_HOME="$STATS_HOME" "$TORVEL_BIN" --stats </dev/null 2>&1) ||
    STATS_STATUS=$?
}

# play_round [ENV=VALUE ...] -- [ARGS ...]: one round of a match, then Esc, J and 9; waits for
# the program's exit.
play_round() {
  "${TMUX_CMD[@]}" kill-session -t "$SESSION" >/dev/null 2>&1 || true
  start 80 25 "$@"
  wait_for "Kies een mogelijkheid"
  keys 1
  wait_for "Kies een kaart" 15
  round_play 600
  keys Escape
  wait_for "Spel afbreken? (J/N)"
  keys j
  wait_for "Kies een mogelijkheid"
  keys 9
  wait_for "EXIT:0"
}

# The table's row of the level: rounds won, lost, matches, longest run.
level_row() {
  grep -E '^normal ' <<<"$STATS_OUT" | tr -s ' ' | cut -d' ' -f2-
}

case ${2:-counted} in
  counted)
    stats
    ((STATS_STATUS == 0)) || fail "--stats without a file: status $STATS_STATUS: $STATS_OUT"
    [[ $STATS_OUT == "Nog geen statistieken: er is nog geen ronde gespeeld." ]] ||
      fail "--stats without a file: $STATS_OUT"

    play_round -- --seed 275 --fast
    [[ $(capture_joined) != *"torvel:"* ]] || fail "a line at exit after a recorded match"
    stats
    ((STATS_STATUS == 0)) || fail "--stats: status $STATS_STATUS: $STATS_OUT"
    [[ $STATS_OUT == "Statistieken van Torvel sinds "*"niveau  rondes gewonnen  rondes verloren  partijen  langste reeks"* ]] ||
      fail "the table: $STATS_OUT"
    case $ROUND_WINNER in
      human) expected="1 0 1 1" ;;
      computer) expected="0 1 1 0" ;;
    esac
    [[ $(level_row) == "$expected" ]] || fail "after one round won by the $ROUND_WINNER: $STATS_OUT"

    # Another level counts apart; the first one's counts stay.
    normal_row=$(level_row)
    play_round -- --seed 275 --fast --level hard
    stats
    [[ $(level_row) == "$normal_row" ]] || fail "a round at level hard changed normal's: $STATS_OUT"
    hard_row=$(grep -E '^hard ' <<<"$STATS_OUT" | tr -s ' ' | cut -d' ' -f2-)
    [[ $hard_row == "0 1 1 0" || $hard_row == "1 0 1 1" ]] || fail "level hard's row: $STATS_OUT"

    # --no-stats plays without touching the file.
    before=$(cat "$STATS_FILE")
    play_round -- --seed 65 --fast --no-stats
    [[ $(cat "$STATS_FILE") == "$before" ]] || fail "--no-stats changed the file"
    ;;
  damaged)
    mkdir -p "$STATS_HOME/torvel"
    printf 'torvel-stats 1\nsince 2026-12-01T10:00:00Z\nlevel normal won 5 lo' >"$STATS_FILE"
    stats
    ((STATS_STATUS == 1)) || fail "--stats on a damaged file: status $STATS_STATUS"
    [[ $STATS_OUT == "torvel: $STATS_FILE is beschadigd (onvolledig)"* ]] ||
      fail "--stats on a damaged file: $STATS_OUT"

    play_round -- --seed 65 --fast
    screen=$(capture_joined)
    line="torvel: $STATS_FILE was beschadigd (onvolledig); het is bewaard als $STATS_FILE.beschadigd-"
    [[ $screen == *"$line"*" en de telling begint opnieuw."* ]] || fail "no line about the damaged file"
    [[ $screen == *"TTY:same"* ]] || fail "the terminal was not given back as it was"
    kept=("$STATS_FILE".beschadigd-*)
    ((${#kept[@]} == 1)) || fail "kept files: ${kept[*]}"
    [[ $(cat "${kept[0]}") == $'torvel-stats 1\nsince 2026-12-01T10:00:00Z\nlevel normal won 5 lo' ]] ||
      fail "the kept file is not the damaged one"
    stats
    ((STATS_STATUS == 0)) || fail "--stats after counting afresh: $STATS_OUT"
    [[ $(level_row) == *" 1 "* ]] || fail "counting did not start afresh: $STATS_OUT"
    ;;
  quit)
    # Ctrl-C in the middle of a match ends the match too: it counts, with no round.
    start 80 25 -- --seed 65
    wait_for "Kies een mogelijkheid"
    keys 1
    wait_for "Kies een kaart" 15
    keys C-c
    wait_for "EXIT:130"
    stats
    ((STATS_STATUS == 0)) || fail "--stats after Ctrl-C: $STATS_OUT"
    [[ $(level_row) == "0 0 1 0" ]] || fail "the match ended by Ctrl-C: $STATS_OUT"
    ;;
  nohome)
    play_round HOME= XDG_STATE_HOME= -- --seed 65 --fast
    [[ $(capture_joined) == *"torvel: de statistieken konden niet worden bijgehouden: er is geen thuismap"* ]] ||
      fail "no line about the missing home folder"
    [[ ! -e $STATS_FILE ]] || fail "a file was written"
    ;;
esac
echo "PASS stats ${2:-counted}"
