#!/usr/bin/env bash
# The title screen and the main menu in a real terminal: every cell's glyph and colour, Esc
# redrawing the menu, and "9" ending the program with the terminal given back.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8

# Sets REPLY to the glyph the title screen shows outside its panel, or to "" in the panel.
frame_glyph() {
  local row=$1 col=$2
  REPLY=""
  if ((row == 1 || row == 24 || col <= 3 || col >= 77)); then
    REPLY="░"
  elif ((row == 2 || row == 23)); then
    REPLY="═"
    ((col == 4)) && REPLY=$([[ $row == 2 ]] && echo "╔" || echo "╚")
    ((col == 76)) && REPLY=$([[ $row == 2 ]] && echo "╗" || echo "╝")
  elif ((col == 4 || col == 76)); then
    REPLY="║"
  fi
  return 0
}

# The menu's rows 12 to 22, columns 5 to 75.
menu_row() {
  local blank71
  printf -v blank71 '%71s' ''
  case $1 in
    15) printf '%-71s' "                          1. Torvel spelen" ;;
    16) printf '%-71s' "                          2. Instrukties" ;;
    17) printf '%-71s' "                          9. Einde programma" ;;
    20) printf '%-71s' "                         Kies een mogelijkheid" ;;
    *) printf '%s' "$blank71" ;;
  esac
}

BANNER_GLYPHS="█▐▌ "

# colour_is CELL FG BG: the cell's colours in ANSI numbers; a black background may also be the
# terminal's default.
colour_is() {
  local k=$1 fg=$2 bg=$3
  [[ ${CELL_FG[k]} == "$fg" ]] || return 1
  [[ ${CELL_BG[k]} == "$bg" || ($bg == 0 && ${CELL_BG[k]} == d) ]]
}

# check_title_menu MODE: the whole title screen with the menu; MODE is colour or mono.
check_title_menu() {
  local mode=$1 row col k glyph want text
  parse_screen < <(capture_colour)
  local mono_look=${CELL_FG[101]}/${CELL_BG[101]}/${CELL_AT[101]}
  for ((row = 1; row <= 25; row++)); do
    text=""
    for ((col = 1; col <= 80; col++)); do
      k=$((row * 100 + col))
      glyph=${CELL_CH[k]:- }
      # In monochrome the whole picture is one look, with no hue in it.
      if [[ $mode == mono ]]; then
        [[ ${CELL_FG[k]:-d} =~ ^(d|0|7|15)$ && ${CELL_BG[k]:-d} =~ ^(d|0|7|15)$ ]] ||
          fail "colour in monochrome at row $row column $col: ${CELL_FG[k]}/${CELL_BG[k]}"
        ((row == 25 || col == 80)) ||
          [[ ${CELL_FG[k]}/${CELL_BG[k]}/${CELL_AT[k]} == "$mono_look" ]] ||
          fail "row $row column $col looks unlike the rest in monochrome"
      fi
      if ((row == 25 || col == 80)); then
        [[ $glyph == " " ]] || fail "row $row column $col should stay blank: '$glyph'"
        [[ $mode == mono ]] || colour_is $k 15 0 || colour_is $k 7 0 || colour_is $k d 0 ||
          fail "row $row column $col should stay black: ${CELL_FG[k]}/${CELL_BG[k]}"
        continue
      fi
      if ((row == 24 && col >= 27 && col <= 52)); then
        [[ $mode == mono ]] || colour_is $k 15 0 || fail "caption colour at column $col"
        text+=$glyph
        continue
      fi
      frame_glyph $row $col
      want=$REPLY
      if [[ -n $want ]]; then
        [[ $glyph == "$want" ]] || fail "row $row column $col: '$glyph', want '$want'"
        [[ $mode == mono ]] || colour_is $k 15 1 || fail "frame colour at row $row column $col"
        continue
      fi
      [[ $mode == mono ]] || colour_is $k 15 2 || fail "panel colour at row $row column $col"
      text+=$glyph
    done
    if ((row >= 12 && row <= 22)); then
      [[ $text == "$(menu_row $row)" ]] || fail "menu row $row: '$text'"
    elif ((row >= 5 && row <= 9)); then
      [[ ${text:0:9} == "         " && ${text:61} == "          " ]] ||
        fail "banner row $row outside columns 14-65: '$text'"
      [[ -z ${text//[$BANNER_GLYPHS]/} ]] || fail "banner row $row has other glyphs: '$text'"
      [[ ${text:9:52} =~ [█▐▌] ]] || fail "banner row $row is empty"
    elif ((row >= 3 && row <= 11)); then
      [[ $text == "$(printf '%71s' '')" ]] || fail "panel row $row not blank: '$text'"
    elif ((row == 24)); then
      [[ ${text:0:1} == " " && ${text:25:1} == " " && -n ${text// /} ]] ||
        fail "caption: '$text'"
    fi
  done
}

# What the terminal does with its cursor and the alternate screen.
cursor_flag() { "${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{cursor_flag}'; }
alternate_on() { "${TMUX_CMD[@]}" display-message -p -t "$SESSION" '#{alternate_on}'; }

# In colour: the title screen and menu, Esc draws them again, a refused key changes nothing.
start 80 25 --
wait_for "Kies een mogelijkheid"
check_title_menu colour
[[ $(cursor_flag) == 0 ]] || fail "the cursor shows during the menu"
keys Escape
settle capture
wait_for "Kies een mogelijkheid"
check_title_menu colour
keys x Enter Left
settle capture
check_title_menu colour

# "9": a cleared screen, exit status 0, the terminal given back.
keys 9
wait_for "EXIT:0"
[[ $(alternate_on) == 0 ]] || fail "the alternate screen is still on"
[[ $(cursor_flag) == 1 ]] || fail "the cursor was not given back"
capture | grep -qF "░" && fail "the title screen was left behind"
cleanup

# Without colours: the same screen, and no colour anywhere.
SOCKET="torvel-test-$$-${RANDOM}"
TMUX_CMD=(tmux -L "$SOCKET" -f /dev/null)
start 80 25 NO_COLOR=1 --
wait_for "Kies een mogelijkheid"
check_title_menu mono
keys Escape
settle capture
wait_for "Kies een mogelijkheid"
check_title_menu mono
keys 9
wait_for "EXIT:0"
echo "PASS"
