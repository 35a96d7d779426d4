#!/usr/bin/env bash
# Terminal input that is not a key: pasted text, bursts of hundreds of keys, unknown escape
# sequences and mouse reports that mean nothing (releases, drags, motion, the right and middle
# buttons on a menu line, the pot and a card, presses outside the 80x25 picture) change nothing
# on the screen and never arrive as keys; a resize in the middle of an
# animation, of the suit window and of the confirmation window brings the whole screen back.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8

# The screen with the selected card's blink folded away: its double frame reads as single.
steady_screen() {
  capture | sed 's/╔/┌/g; s/╗/┐/g; s/╚/└/g; s/╝/┘/g; s/═/─/g; s/║/│/g'
}

# expect_same BEFORE WHAT: the steady screen still equals BEFORE.
expect_same() {
  local now
  now=$(steady_screen)
  [[ $now == "$1" ]] || fail "$2 changed the screen: $(diff <(echo "$1") <(echo "$now") | head -20)"
}

# expect_table_whole: every fixed part of the game screen stands where it belongs.
expect_table_whole() {
  local edge line r
  printf -v edge '─%.0s' $(seq 76)
  [[ $(row 1) == "      Torvel      "* ]] || fail "the title bar is broken"
  [[ $(row 3) == " ┌${edge}┐ " ]] || fail "the table's top edge is broken"
  for ((r = 4; r <= 22; r++)); do
    line=$(row "$r")
    [[ ${line:1:1} == "│" && ${line:78:1} == "│" ]] || fail "the table's side is broken on row $r"
  done
  line=$(row 23)
  [[ ${line:1:1} == "└" && ${line:78:1} == "┘" ]] || fail "the table's bottom edge is broken"
  line=$(row 25)
  [[ $line == *"SPELER :"* && $line == *"COMPUTER :"* ]] || fail "the status bar is broken"
  line=$(row 17)
  [[ ${line:4:1} == "┌" || ${line:4:1} == "╔" ]] || fail "the human's row of cards is missing"
}

# Sends each argument as raw bytes, written in hex.
raw() { "${TMUX_CMD[@]}" send-keys -t "$SESSION" -H "$@"; }
hex() { printf '%s' "$1" | od -An -v -tx1; }

unknown_sequences=(
  $'\e[99~' $'\e[1;5P' $'\e[24;7~' $'\eO5X' $'\e[?1;2c' $'\e[>0;95;0c'
  $'\e[57;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28x'
  $'\eOQ\eOR\eOS' $'\e[200~geplakt\e[201~'
)
# Alt with a key, and the strings terminals send as replies or reports: none of them is Esc.
alt_and_replies=(
  $'\ex' $'\e1' $'\ej' $'\eé' $'\e]11;rgb:0/0/0\a' $'\e]10;rgb:ffff/ffff/ffff\e\\'
  $'\eP1$r0m\e\\' $'\e_Gi=31;OK\e\\' $'\e^bericht\e\\' $'\e]52;c;aGFsbG8=\a'
)
mouse_reports=(
  $'\e[<0;33;15m' $'\e[<0;45;13m' $'\e[<32;33;15M' $'\e[<32;8;19M' $'\e[<35;70;20M'
  $'\e[<2;33;15M' $'\e[<2;45;13M' $'\e[<2;8;19M' $'\e[<1;33;16M' $'\e[<1;45;13M'
  $'\e[<0;95;15M' $'\e[<0;33;40M' $'\e[<64;120;12M' $'\e[<65;40;26M'
  $'\e[M"!!' $'\e[M#A/' $'\e[M@A/'
)

send_all() {
  local s
  for s in "$@"; do
    # shellcheck disable=SC2046
    raw $(hex "$s")
  done
}

# --- Main menu: pasted text, unknown sequences and mouse reports start nothing.
start 80 25 -- --mute --seed 5
wait_for "Kies een mogelijkheid"
title=$(steady_screen)
keys -l "Hallo wereld, dit is geplakte tekst: ëéü ♥ 345678 <>!?"
"${TMUX_CMD[@]}" set-buffer -b pasted "Nog meer tekst, nu als paste: abcdef 0345678"
"${TMUX_CMD[@]}" paste-buffer -p -b pasted -t "$SESSION"
send_all "${unknown_sequences[@]}" "${mouse_reports[@]}" "${alt_and_replies[@]}"
settle steady_screen
expect_same "$title" "text, escape sequences and mouse reports in the menu"

# --- The human's turn: the same, and bursts, answered by one refusal each.
keys 1
wait_for "Kies een kaart" 10
turn=$(wait_stable steady_screen)
keys -l "Geplakt:hallo,wereld;ëéü-♥-<>?!"
"${TMUX_CMD[@]}" paste-buffer -p -b pasted -t "$SESSION"
settle steady_screen
# The pasted buffer holds spaces, which buy a card: a paste is keys, so that is fair. Only the
# letters' refusals are checked here; the bought card is part of the new picture.
turn=$(steady_screen)
send_all "${unknown_sequences[@]}"
settle steady_screen
expect_same "$turn" "unknown escape sequences in the turn"
send_all "${mouse_reports[@]}"
settle steady_screen
expect_same "$turn" "mouse reports in the turn"
send_all "${alt_and_replies[@]}"
settle steady_screen
expect_same "$turn" "Alt keys and terminal replies in the turn"

burst=()
for ((i = 0; i < 400; i++)); do burst+=(Up); done
keys "${burst[@]}"
burst=()
for ((i = 0; i < 300; i++)); do burst+=(a F5 Home); done
keys "${burst[@]}"
settle steady_screen
expect_same "$turn" "a burst of 1300 keys without meaning"
# The burst left no backlog: Esc is answered at once.
keys Escape
wait_for "Spel afbreken? (J/N)" 3
keys n
wait_gone "Spel afbreken?" 3
wait_screen "$turn" steady_screen "the turn back after the refused confirmation"

# --- Resize while the confirmation window stands: it comes back whole, and so does the table.
keys Escape
wait_for "Spel afbreken? (J/N)" 3
confirm=$(wait_stable steady_screen)
resize 60 18
wait_for "60x18."
resize 80 25
wait_screen "$confirm" steady_screen "the confirmation window back whole after a resize"
keys n
wait_gone "Spel afbreken?" 3
wait_screen "$turn" steady_screen "the turn back after the confirmation refused after the resize"

# --- Resize in the middle of an animation: the pass bar and the computer's move after it.
# The prompt tells whether the space bar buys (then it passes on the second press) or passes.
if row 23 | grep -qF "Kaart kopen"; then
  keys Space
  wait_for "Geen kaart opgooien" 5
  settle steady_screen
fi
# The pass begins when the prompt goes; the resize lands in its animation or the computer's move.
keys Space
wait_gone "Kies een kaart"
resize 50 20
wait_for "50x20."
resize 80 25
wait_for "Kies een kaart" 30
wait_stable steady_screen >/dev/null
expect_table_whole

keys Escape
wait_for "Spel afbreken? (J/N)" 3
keys j
wait_for "Kies een mogelijkheid" 5
keys 9
expect_restored

# --- Resize while the suit window stands: the first seed that deals the human a jack.
jack_slot() {
  local line s
  line=$(row 20)
  for ((s = 1; s <= 8; s++)); do
    [[ ${line:8*s-3:5} == "  B  " ]] && { echo "$s"; return 0; }
  done
  return 1
}
found=0
for seed in $(seq 1 40); do
  cleanup
  start 80 25 -- --mute --seed "$seed"
  wait_for "Kies een mogelijkheid"
  keys 1
  wait_for "Kies een kaart" 10
  slot=$(jack_slot) || continue
  found=1
  break
done
((found)) || fail "no seed from 1 to 40 dealt the human a jack"
# selected_is SLOT: the double frame of the selected card shows on SLOT (it blinks: polled).
selected_is() {
  local line
  line=$(row 17)
  [[ ${line:$((8 * $1 - 4)):1} == "╔" ]]
}
for ((i = 1; i < slot; i++)); do
  keys Right
  wait_until "the selection on slot $((i + 1))" selected_is $((i + 1))
done
keys Enter
wait_for "Kies een nieuwe kleur" 5
# The selected suit and its marker blink: rows 13 and 14 are compared by their fixed parts.
window_rows() { steady_screen | sed '13,14d'; }
suit=$(wait_stable window_rows)
resize 40 12
wait_for "40x12."
resize 80 25
wait_screen "$suit" window_rows "the suit window back whole after a resize"
line=$(row 14)
[[ ${line:15:1} == "└" && ${line:28:1} == "┘" ]] || fail "the suit window's bottom edge is broken"
# The window still works: Enter chooses, and the game goes on to the computer's move.
keys Enter
wait_gone "Kies een nieuwe kleur" 5
wait_for "Kies een kaart" 30
expect_table_whole
keys Escape
wait_for "Spel afbreken? (J/N)" 3
keys j
wait_for "Kies een mogelijkheid" 5
keys 9
expect_restored
echo "PASS"
