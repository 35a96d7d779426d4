#!/usr/bin/env bash
# The instructions in a real terminal: choice "2", all seven pages forward and back, each
# line of text inside the panel, the bars in their colours, and Esc back to the title screen.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8

# colour_is CELL FG BG: the cell's colours in ANSI numbers; a black background may also be the
# terminal's default.
colour_is() {
  local k=$1 fg=$2 bg=$3
  [[ ${CELL_FG[k]} == "$fg" ]] || return 1
  [[ ${CELL_BG[k]} == "$bg" || ($bg == 0 && ${CELL_BG[k]} == d) ]]
}

# The rows each page writes, headings and underlines included.
PAGE_ROWS=(
  ""
  "5 6 7 8 10 11 12 13 15 17 18 19 20"
  "5 6 7 8 9 11 12 13 14 15 17 18 19 20"
  "5 6 7 8 9 10 12 13 14 15 16 18 19 20"
  "5 6 8 9 10 11 12 13 14 15 16 17 19 20"
  "6 7 8 9 11 12 14 15 16 17"
  "5 6 7 8 9 10 11 13 14 15 16 18 19 20"
  "5 6 7 8 9 11 12 13 15 16 18 20"
)
HEADINGS=("" "ALGEMEEN" "SPELREGELS" "" "" "" "BEDIENING COMPUTER" "")
HEADER=" INSTRUKTIES TORVEL$(printf '%52s' '')"
FOOTER=" [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   "

# row_text ROW FROM TO: the glyphs of the parsed screen.
row_text() {
  local col
  REPLY=""
  for ((col = $2; col <= $3; col++)); do REPLY+=${CELL_CH[$1 * 100 + col]:- }; done
}

# check_page N: the page on screen is page N, laid out as it must be. Sets PAGE_TEXT.
check_page() {
  local page=$1 row col k text rows=" ${PAGE_ROWS[$1]} "
  parse_screen < <(capture_colour)
  row_text 3 5 75
  [[ $REPLY == "$HEADER" ]] || fail "page $page header: '$REPLY'"
  row_text 22 5 75
  [[ $REPLY == "$FOOTER" ]] || fail "page $page footer: '$REPLY'"
  for ((col = 5; col <= 75; col++)); do
    colour_is $((300 + col)) 15 0 && colour_is $((2200 + col)) 15 0 ||
      fail "page $page: bar colour at column $col"
  done
  PAGE_TEXT=""
  for ((row = 4; row <= 21; row++)); do
    for ((col = 5; col <= 75; col++)); do
      colour_is $((row * 100 + col)) 15 2 || fail "page $page: text colour at row $row column $col"
    done
    [[ ${CELL_CH[row * 100 + 4]} == "║" && ${CELL_CH[row * 100 + 76]} == "║" ]] ||
      fail "page $page: the frame at row $row is broken"
    row_text $row 5 75
    text=$REPLY
    PAGE_TEXT+="$text"$'\n'
    if [[ $rows == *" $row "* ]]; then
      [[ ${text:0:2} == "  " && ${text:2:1} != " " ]] ||
        fail "page $page row $row does not start at column 7: '$text'"
    else
      [[ -z ${text// /} ]] || fail "page $page row $row should be blank: '$text'"
    fi
  done
  if [[ -n ${HEADINGS[page]} ]]; then
    local heading=${HEADINGS[page]} underline
    underline=$(printf '%*s' ${#heading} '' | sed 's/ /═/g')
    row_text 5 7 $((6 + ${#heading} + 1))
    [[ $REPLY == "$heading " ]] || fail "page $page heading: '$REPLY'"
    row_text 6 7 $((6 + ${#heading} + 1))
    [[ $REPLY == "$underline " ]] || fail "page $page underline: '$REPLY'"
  fi
  return 0
}

# turn KEY: presses KEY and waits until the screen has changed and come to rest.
screen_changed() { [[ $(capture) != "$1" ]]; }
turn() {
  local before
  before=$(capture)
  keys "$1"
  wait_until "$1 to turn the page" screen_changed "$before"
  wait_stable >/dev/null
}

start 80 25 --
wait_for "Kies een mogelijkheid"
keys 2
wait_for "INSTRUKTIES TORVEL"
declare -a FORWARD
for page in 1 2 3 4 5 6 7; do
  ((page == 1)) || turn NPage
  check_page $page
  FORWARD[page]=$PAGE_TEXT
done
grep -qF "Wij wensen U veel plezier met TORVEL." <<<"${FORWARD[7]}" || fail "no closing line"
# PgDn on the last page turns nothing.
keys NPage
settle capture
check_page 7
[[ $PAGE_TEXT == "${FORWARD[7]}" ]] || fail "PgDn on page 7 changed the page"
for page in 6 5 4 3 2 1; do
  turn PPage
  check_page $page
  [[ $PAGE_TEXT == "${FORWARD[page]}" ]] || fail "page $page differs on the way back"
done
# Every page is different from the next.
for page in 1 2 3 4 5 6; do
  [[ ${FORWARD[page]} != "${FORWARD[page + 1]}" ]] || fail "pages $page and $((page + 1)) alike"
done
keys Escape
wait_for "Kies een mogelijkheid"
wait_gone "INSTRUKTIES TORVEL"
row 15 | grep -qF "1. Torvel spelen" || fail "no menu after the instructions"
keys 9
wait_for "EXIT:0"
echo "PASS"
