#!/usr/bin/env bash
# The program under several terminal types, read back glyph by glyph and colour by colour: the
# title screen and menu, the instructions, a whole seeded round played by the cards on the
# screen, the confirmation refused (screen restored) and confirmed (title screen), and "9"
# giving the terminal back; the PC's own colours where the terminal has 256 or 24-bit ones, the
# terminal's own with --terminal-colors. Then the same start in a locale that is not UTF-8. Each terminal is a
# test of its own ("all", or no variant, runs them one after the other).
# variants: tmux-256color xterm-256color truecolor terminal-colors xterm linux sizeless hostile no-color lang-c
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/round_lib.sh"
export LC_ALL=C.UTF-8

# parse_screen: reads the screen into GLYPH, FG and BG (ANSI colour 0-15, a 256-colour index from
# 16 up, #rrggbb, or d for the terminal's own), ATTR (b bold, r reverse) and ALT (1 inside the
# line-drawing set), indexed row*100+column: screen.py's parse_screen, the colours as sent.
parse_screen() {
  local row col fg bg at alt ch
  GLYPH=() FG=() BG=() ATTR=() ALT=()
  while IFS=$'\x1f' read -r row col fg bg at alt ch; do
    GLYPH[row * 100 + col]=$ch FG[row * 100 + col]=$fg BG[row * 100 + col]=$bg
    ATTR[row * 100 + col]=$at ALT[row * 100 + col]=$alt
  done < <(capture_colour | "$PYTHON" "$SCREEN_PY" cells --as-sent)
}

# The colours a cell must show, by the terminal's colour mode: "colour16", "colour8", "mono", or
# the PC's own colours as "palette" (the nearest of the 256) or "direct" (24-bit).
MODE=colour16

# expect_look ROW COL WHAT FOREGROUND BACKGROUND: a PC colour pair, checked as this terminal
# shows it. Foregrounds: 15 (bright white) or 0; backgrounds: 0, 1 blue, 2 green, 4 red, 6 brown,
# 7 light grey. Only cells holding a glyph are checked: on a blank only the background is sure.
expect_look() {
  local row=$1 col=$2 what=$3 fg=$4 bg=$5 at i=$(($1 * 100 + $2))
  local got="${GLYPH[i]-} fg ${FG[i]-} bg ${BG[i]-} attr '${ATTR[i]-}'"
  case $MODE in
    mono)
      # No colour at all; bright text is bold, a dark one on light grey is reverse.
      [[ ${FG[i]} == d && ${BG[i]} == d ]] || fail "$what: colour in monochrome ($got)"
      at=${ATTR[i]}
      if ((fg == 0 && bg == 7)); then
        [[ $at == *r* ]] || fail "$what: not reverse ($got)"
      else
        [[ $at != *r* ]] || fail "$what: reverse ($got)"
        ((fg == 15)) && { [[ $at == *b* ]] || fail "$what: not bold ($got)"; }
      fi
      return 0
      ;;
  esac
  case $MODE in
    palette | direct)
      # Brown is #AA5500 (or the nearest, #AF5F00), never the terminal's yellowish own.
      local -A palette=([0]=16 [1]=19 [2]=34 [4]=124 [6]=130 [7]=248 [15]=231)
      local -A rgb=([0]='#000000' [1]='#0000aa' [2]='#00aa00' [4]='#aa0000' [6]='#aa5500'
        [7]='#aaaaaa' [15]='#ffffff')
      local want_fg=${palette[$fg]} want_bg=${palette[$bg]}
      [[ $MODE == direct ]] && want_fg=${rgb[$fg]} want_bg=${rgb[$bg]}
      [[ ${FG[i]} == "$want_fg" ]] || fail "$what: foreground $want_fg expected ($got)"
      [[ ${BG[i]} == "$want_bg" ]] || fail "$what: background $want_bg expected ($got)"
      [[ ${ATTR[i]} != *b* ]] || fail "$what: bold with a colour of its own ($got)"
      return 0
      ;;
  esac
  local -A ansi=([0]=0 [1]=4 [2]=2 [4]=1 [6]=3 [7]=7)
  local want_bg=${ansi[$bg]}
  if [[ ${BG[i]} != "$want_bg" && ! (${BG[i]} == d && $bg == 0) ]]; then
    fail "$what: background $bg expected ($got)"
  fi
  if ((fg == 15)); then
    if [[ $MODE == colour16 ]]; then
      [[ ${FG[i]} == 15 ]] || fail "$what: bright white expected ($got)"
    else
      [[ ${FG[i]} == 7 && ${ATTR[i]} == *b* ]] || fail "$what: bold white expected ($got)"
    fi
  else
    [[ ${FG[i]} == "${ansi[$fg]}" ]] || fail "$what: foreground $fg expected ($got)"
  fi
}

# The screen with the blinking selection folded away (its double frame reads as single), and
# without trailing blanks: under xterm* tmux leaves erased cells out of the capture, and the
# confirmation leaves its probe blank at row 25, column 79.
steady_screen() {
  capture | sed 's/╔/┌/g; s/╗/┐/g; s/╚/└/g; s/╝/┘/g; s/═/─/g; s/║/│/g; s/ *$//'
}

expect_row_at() {
  local line
  line=$(row "$1")
  [[ ${line:$2-1:${#3}} == "$3" ]] || fail "row $1 column $2: expected '$3', found '${line:$2-1:${#3}}'"
}

check_title_and_menu() {
  local double
  printf -v double '═%.0s' $(seq 71)
  expect_row_at 1 1 "░░░░░░░░░░"
  expect_row_at 2 1 "░░░╔${double}╗░░░"
  expect_row_at 3 1 "░░░║"
  expect_row_at 3 76 "║░░░"
  expect_row_at 23 1 "░░░╚${double}╝░░░"
  expect_row_at 15 31 "1. Torvel spelen"
  expect_row_at 16 31 "2. Instrukties"
  expect_row_at 17 31 "9. Einde programma"
  expect_row_at 20 30 "Kies een mogelijkheid"
  [[ $(row 7) == *"██"* ]] || fail "no banner on the title screen"
  parse_screen
  if [[ $MODE == mono ]]; then
    expect_look 2 4 "title frame" 15 0
    expect_look 15 31 "menu text" 15 0
  else
    expect_look 2 4 "title frame" 15 4
    expect_look 1 1 "shaded border" 15 4
    expect_look 15 31 "menu text" 15 2
  fi
  expect_look 24 28 "caption" 15 0
}

check_instructions() {
  keys 2
  wait_for "INSTRUKTIES TORVEL" 5
  expect_row_at 3 5 " INSTRUKTIES TORVEL"
  expect_row_at 5 7 "ALGEMEEN"
  expect_row_at 6 7 "════════"
  expect_row_at 22 5 " [Esc] Hoofdmenu"
  parse_screen
  if [[ $MODE == mono ]]; then
    expect_look 3 6 "instruction header" 0 7
    expect_look 5 7 "instruction text" 15 0
  else
    expect_look 3 6 "instruction header" 15 0
    expect_look 5 7 "instruction text" 15 2
  fi
  keys NPage
  wait_for "SPELREGELS" 5
  expect_row_at 5 7 "SPELREGELS"
  keys PPage
  wait_for "ALGEMEEN" 5
  keys Escape
  wait_for "Kies een mogelijkheid" 5
}

check_round() {
  keys 1
  wait_for "Kies een kaart ([Spatie] = Kaart kopen)" 15
  [[ $(row 25) == *"SPELER :   0"*"COMPUTER :   0"* ]] || fail "fresh score fields"
  if [[ $MODE == mono ]]; then
    parse_screen
    expect_look 3 2 "table edge" 0 7
    expect_look 17 5 "card frame" 15 0
  else
    round_check_colours
  fi
  round_play 600
  case $ROUND_WINNER in
    human)
      expect_row_at 19 19 " Winnaar: Speler....... (druk op een toets) "
      [[ $(row 25) == *"SPELER :   1"*"COMPUTER :   0"* ]] || fail "score after a human win"
      ;;
    computer)
      expect_row_at 7 18 " Winnaar: Computer....... (druk op een toets) "
      [[ $(row 25) == *"SPELER :   0"*"COMPUTER :   1"* ]] || fail "score after a computer win"
      ;;
  esac
  keys x
  wait_gone "Winnaar" 10
  wait_for "Kies een kaart" 30
}

check_confirmation() {
  local before
  before=$(wait_stable steady_screen)
  keys Escape
  wait_for "Spel afbreken? (J/N)" 3
  expect_row_at 11 28 "╔════════════════════════╗"
  expect_row_at 13 28 "║  Spel afbreken? (J/N)  ║"
  parse_screen
  if [[ $MODE == mono ]]; then
    expect_look 13 31 "confirmation text" 15 7
  else
    expect_look 13 31 "confirmation text" 15 6
  fi
  keys n
  wait_gone "Spel afbreken?" 3
  wait_screen "$before" steady_screen "the screen from before the refused confirmation"
  keys Escape
  wait_for "Spel afbreken? (J/N)" 3
  keys J
  wait_for "Kies een mogelijkheid" 5
  check_title_and_menu
}

run_under() {
  local label=$1
  shift
  MODE=$1
  shift
  echo "== $label"
  # A seed whose first round is short: the computer's animations take real time.
  start 80 25 "$@" -- --mute --seed 43 "${RUN_ARGS[@]}"
  wait_for "Kies een mogelijkheid" 10
  check_title_and_menu
  check_instructions
  check_round
  check_confirmation
  keys 9
  expect_restored
  [[ $(wait_exit) == 0 ]] || fail "exit status after 9"
  [[ $(capture) != *"Kies een mogelijkheid"* ]] || fail "the title screen stayed after the exit"
  cleanup
}

# --- A locale that is not UTF-8: the program draws with the terminal's line-drawing set and
# plain stand-ins, and sends nothing but ASCII.
# expect_ascii_screen: nothing but ASCII on the screen, and only line-drawing glyphs in the
# line-drawing set.
expect_ascii_screen() {
  local text
  text=$(capture_colour)
  if LC_ALL=C grep -q -P '[\x80-\xff]' <<<"$text"; then
    fail "bytes outside ASCII on the screen in the C locale"
  fi
  parse_screen
  local r c i
  for ((r = 1; r <= 25; r++)); do
    for ((c = 1; c <= 80; c++)); do
      i=$((r * 100 + c))
      [[ ${ALT[i]-0} == 1 && -n ${GLYPH[i]-} ]] || continue
      # The VT100 line-drawing glyphs: corners, lines, tees, shades, blocks and the like.
      [[ ${GLYPH[i]} == [\`a-z0+,.\-\ ] ]] || fail "no line-drawing glyph at $r,$c: '${GLYPH[i]}'"
    done
  done
}

run_lang_c() {
  echo "== LANG=C"
  start 80 25 TERM=tmux-256color LANG=C LC_ALL=C -- --mute --seed 43
  wait_for "Kies een mogelijkheid" 10
  expect_ascii_screen
  expect_row_at 15 31 "1. Torvel spelen"
  expect_row_at 20 30 "Kies een mogelijkheid"
  parse_screen
  ((ALT[201] == 1)) || fail "the title's shaded border is not drawn with the line-drawing set"
  # The line-drawing set has no double lines: the double frame takes its ASCII stand-ins.
  [[ ${ALT[204]} == 0 && ${GLYPH[204]} == '#' && ${GLYPH[205]} == '=' ]] ||
    fail "the title's double frame is not drawn with its stand-ins"
  keys 1
  wait_for "Kies een kaart" 15
  expect_ascii_screen
  [[ $(row 25) == *"SPELER :   0"*"COMPUTER :   0"* ]] || fail "score fields in the C locale"
  keys Escape
  wait_for "Spel afbreken? (J/N)" 3
  expect_ascii_screen
  keys j
  wait_for "Kies een mogelijkheid" 5
  keys 9
  expect_restored
  cleanup
  # The line-drawing set only for what the entry maps: xterm's has no block (a "0" would show
  # as the letter), sun's has no set at all.
  local term
  for term in xterm sun; do
    echo "== LANG=C, TERM=$term"
    start 80 25 TERM=$term LANG=C LC_ALL=C -- --mute
    wait_for "Kies een mogelijkheid" 10
    expect_ascii_screen
    parse_screen
    [[ ${GLYPH[514]} == '#' && ${ALT[514]} == 0 ]] ||
      fail "the title's block under $term: '${GLYPH[514]}' (line-drawing set: ${ALT[514]})"
    case $term in
      xterm) ((ALT[201] == 1)) || fail "the shade xterm has is not drawn from its set" ;;
      sun)
        capture_colour | grep -q $'\x0e' && fail "the line-drawing set entered under sun"
        [[ ${GLYPH[201]} == '#' && ${GLYPH[204]} == '#' && ${GLYPH[205]} == '=' ]] ||
          fail "the title's shade and frame under sun: ${GLYPH[201]}${GLYPH[204]}${GLYPH[205]}"
        ;;
    esac
    keys 9
    expect_restored
    cleanup
  done
}

# --- Entries that once kept the game from starting: without lines# and cols# (ncurses' own
# screens are given a size of their own), or with a huge size in the entry and in LINES and
# COLUMNS (that size would take ncurses gigabytes).
# hostile_entry: compiles an entry of 32767 x 32767 cells into this test's own terminfo folder
# and sets TERMINFO_DIR to it.
hostile_entry() {
  TERMINFO_DIR=$(mktemp -d)
  trap 'cleanup; remove_stats_home; rm -rf "$TERMINFO_DIR"' EXIT
  printf 'torvel-hostile|a terminal that says it is huge,\n\tlines#32767, cols#32767, use=tmux-256color,\n' \
    >"$TERMINFO_DIR/hostile.src"
  tic -x -o "$TERMINFO_DIR" "$TERMINFO_DIR/hostile.src" || fail "tic could not compile the entry"
}

# run_hostile_continue: ncurses looks at the size again whenever it takes the terminal back
# (after a stop, here after a continue): still not the entry's nor LINES and COLUMNS'. Without a
# limit on the address space, so that a screen of that size would show in the peak memory.
run_hostile_continue() {
  local pid tty peak
  echo "== a continue under the huge entry, LINES=COLUMNS=2000"
  start 80 25 TERM=torvel-hostile TERMINFO="$TERMINFO_DIR" LINES=2000 COLUMNS=2000 -- --mute
  wait_for "Kies een mogelijkheid" 10
  pid=$(game_pid)
  tty=$("${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{pane_tty}')
  printf '\e[H\e[2Jwhat the shell left' >"$tty"
  kill -CONT "$pid"
  wait_gone "what the shell left"
  wait_for "Kies een mogelijkheid"
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  # A 2000 x 2000 screen of ncurses' takes over 300 MB; the game with a sanitizer far less.
  ((peak < 200000)) || fail "peak memory ${peak} kB after the continue"
  keys 9
  expect_restored
  cleanup
}

# The entries without a size: each starts, shows the menu and ends by "9".
run_sizeless_entries() {
  local term
  for term in putty putty-256color cygwin hurd; do
    echo "== $term"
    infocmp "$term" >/dev/null || fail "no terminfo entry $term (Debian's ncurses-term has it)"
    start 80 25 TERM="$term" -- --mute
    wait_for "Kies een mogelijkheid" 10
    expect_row_at 15 31 "1. Torvel spelen"
    keys 9
    expect_restored
    [[ $(wait_exit) == 0 ]] || fail "exit status after 9 under $term"
    cleanup
  done
}

RUN_ARGS=()
variant=${2:-all}
case $variant in
  tmux-256color | all) run_under "tmux-256color" palette TERM=tmux-256color ;;&
  xterm-256color | all) run_under "xterm-256color" palette TERM=xterm-256color ;;&
  truecolor | all) run_under "COLORTERM=truecolor" direct TERM=tmux-256color COLORTERM=truecolor ;;&
  linux | all) run_under "linux (no lines# or cols#)" colour8 TERM=linux ;;&
  sizeless | all) run_sizeless_entries ;;&
  hostile | all)
    hostile_entry
    # Room for the game, not for ncurses' screens at the entry's size. A sanitizer's shadow
    # memory needs far more address space than that: there the screen alone tells.
    ldd "$TORVEL_BIN" | grep -q libasan || ulimit -S -v 2000000
    run_under "an entry of 32767 x 32767, LINES and COLUMNS as large" palette \
      TERM=torvel-hostile TERMINFO="$TERMINFO_DIR" LINES=32767 COLUMNS=32767
    ulimit -S -v unlimited
    run_hostile_continue
    ;;&
  terminal-colors | all)
    RUN_ARGS=(--terminal-colors)
    run_under "tmux-256color --terminal-colors" colour16 TERM=tmux-256color
    RUN_ARGS=()
    ;;&
  xterm | all) run_under "xterm (8 colours, bright as bold)" colour8 TERM=xterm ;;&
  no-color | all) run_under "NO_COLOR=1" mono TERM=tmux-256color NO_COLOR=1 ;;&
  lang-c | all) run_lang_c ;;&
  tmux-256color | xterm-256color | truecolor | terminal-colors | xterm | linux | sizeless | hostile) ;;
  no-color | lang-c | all) ;;
  *) fail "unknown variant: $variant" ;;
esac
echo "PASS"
