#!/usr/bin/env bash
# Starting the real program: the command line, refusals before the screen is touched, the
# screen in a terminal of exactly 80x25, of 80x24 (one blank row left out) and larger
# (centred), monochrome without colour codes, and a locale that is not UTF-8.
source "$(dirname "$0")/tmux_lib.sh"
export LC_ALL=C.UTF-8
MENU="Kies een mogelijkheid"
TMP=$(mktemp -d)
trap 'cleanup; remove_stats_home; rm -rf "$TMP"' EXIT

# --- The command line, before any terminal is needed.
"$TORVEL_BIN" --help >"$TMP/out" 2>"$TMP/err" </dev/null || fail "--help ended with $?"
grep -q '^Gebruik: torvel' "$TMP/out" || fail "--help shows no usage: $(cat "$TMP/out")"
for option in --mono --seed --level --mute --help --version; do
  grep -q -- "$option" "$TMP/out" || fail "--help does not mention $option"
done
[[ ! -s $TMP/err ]] || fail "--help wrote to standard error"

"$TORVEL_BIN" --version >"$TMP/out" </dev/null || fail "--version ended with $?"
grep -Eqx 'torvel [0-9]+\.[0-9]+\.[0-9]+' "$TMP/out" || fail "--version: $(cat "$TMP/out")"

for bad in "--kleur" "--seed" "--seed abc" "--seed -3" "--seed 1.5" "extra" "--level" "--level expert"; do
  status=0
  # shellcheck disable=SC2086
  "$TORVEL_BIN" $bad >"$TMP/out" 2>"$TMP/err" </dev/null || status=$?
  [[ $status == 2 ]] || fail "'$bad' ended with $status, not 2"
  [[ $(wc -l <"$TMP/err") == 1 ]] || fail "'$bad' message is not one line: $(cat "$TMP/err")"
  grep -q '^torvel: ' "$TMP/err" || fail "'$bad' message: $(cat "$TMP/err")"
  [[ ! -s $TMP/out ]] || fail "'$bad' wrote to standard output"
done

# --- Not a terminal: a message and status 1, nothing on standard output.
status=0
"$TORVEL_BIN" </dev/null >"$TMP/out" 2>"$TMP/err" || status=$?
[[ $status == 1 ]] || fail "stdin from /dev/null ended with $status"
grep -q 'terminal' "$TMP/err" || fail "no message without a terminal: $(cat "$TMP/err")"
[[ ! -s $TMP/out ]] || fail "wrote to a standard output that is not a terminal"

# Standard output a pipe, standard input the terminal: refused the same way.
cat >"$TMP/pipe.sh" <<PIPE
$(printf '%q' "$TORVEL_BIN") --mute 2>"$TMP/err" | cat >"$TMP/out"
echo "EXIT:\${PIPESTATUS[0]}" >"$TMP/status"
sleep 30
PIPE
"${TMUX_CMD[@]}" new-session -d -s "$SESSION" -x 80 -y 25 "bash $TMP/pipe.sh"
status_written() { [[ -s $TMP/status ]]; }
wait_until "the exit status of the game with its output a pipe" status_written
[[ $(cat "$TMP/status") == "EXIT:1" ]] || fail "stdout a pipe: $(cat "$TMP/status")"
grep -q 'terminal' "$TMP/err" || fail "no message with stdout a pipe"
[[ ! -s $TMP/out ]] || fail "drew into a pipe"
cleanup

# --- A terminal type the system does not know: a message, status 1, the terminal untouched.
start 80 25 TERM=geen-bekende-terminal -- --mute
[[ $(wait_exit) == 1 ]] || fail "unknown TERM did not end with 1"
wait_for "geen-bekende-terminal"
expect_restored
cleanup

# --- Exactly 80x25: the whole screen; kept as the reference for the other sizes.
start 80 25 -- --mute
wait_for "$MENU"
wait_stable >/dev/null
capture >"$TMP/full"
[[ $(wc -l <"$TMP/full") == 25 ]] || fail "capture of 80x25 is not 25 lines"
keys 9
[[ $(wait_exit) == 0 ]] || fail "choice 9 did not end with 0"
expect_restored
cleanup

# --- 80x24: the same screen without its blank row 25.
start 80 24 -- --mute
wait_for "$MENU"
wait_stable >/dev/null
capture >"$TMP/short"
[[ $(sed -n 25p "$TMP/full" | tr -d ' ') == "" ]] || fail "the title's row 25 is not blank"
diff <(head -24 "$TMP/full") "$TMP/short" >&2 || fail "80x24 does not show rows 1-24 in order"
keys 9
[[ $(wait_exit) == 0 ]] || fail "choice 9 at 80x24"
cleanup

# --- Larger: centred, with nothing around it.
start 100 31 -- --mute
wait_for "$MENU"
wait_stable >/dev/null
capture >"$TMP/large"
for ((r = 1; r <= 31; r++)); do
  line=$(sed -n "${r}p" "$TMP/large")
  if ((r >= 4 && r <= 28)); then
    [[ ${line:10:80} == "$(sed -n "$((r - 3))p" "$TMP/full")" ]] ||
      fail "row $r is not row $((r - 3)) of the screen, moved 10 columns right"
    [[ -z ${line:0:10}${line:90} ]] || [[ ${line:0:10}${line:90} =~ ^\ *$ ]] ||
      fail "row $r has something beside the screen"
  else
    [[ $line =~ ^\ *$ ]] || fail "row $r outside the screen is not blank: $line"
  fi
done
# The space around the screen is black, not the terminal's own background.
capture_colour | sed -n 1p | grep -qE $'\e\\[(40|48;5;16)m' || fail "the border rows are not black"
keys 9
[[ $(wait_exit) == 0 ]] || fail "choice 9 in a large terminal"
cleanup

# --- Monochrome: by --mono or NO_COLOR, not one colour code reaches the terminal.
for way in "NO_COLOR=1 --" "-- --mono"; do
  # shellcheck disable=SC2086
  start 80 25 ${way} --mute
  wait_for "$MENU"
  wait_stable >/dev/null
  if capture_colour | grep -qE $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)[;m]'; then
    fail "colour codes in monochrome ($way)"
  fi
  capture_colour | grep -q $'\e\\[1m' || fail "nothing bright in monochrome ($way)"
  keys 9
  [[ $(wait_exit) == 0 ]] || fail "choice 9 in monochrome"
  cleanup
done

# --- A locale that is not UTF-8: lines from the terminal's line-drawing set, no stray bytes.
# A locale is taken whole or not at all: a UTF-8 character set beside a time locale that is not
# installed leaves the program in the C locale too.
for locale in "LANG=C LC_ALL=C" "LC_ALL= LANG=C.UTF-8 LC_TIME=xx_XX.UTF-8"; do
  # shellcheck disable=SC2086
  start 80 25 $locale -- --mute
  wait_for "$MENU"
  wait_stable >/dev/null
  capture_colour >"$TMP/acs"
  grep -q $'\x0e' "$TMP/acs" || fail "no line-drawing set with $locale"
  if LC_ALL=C grep -q $'[\x80-\xff]' "$TMP/acs"; then fail "bytes beyond ASCII with $locale"; fi
  keys 9
  [[ $(wait_exit) == 0 ]] || fail "choice 9 with $locale"
  expect_restored
  cleanup
done

# --- Locales mixed by category, each of them installed: the character set is UTF-8.
start 80 25 LC_ALL= LANG=C.UTF-8 LC_TIME=C LC_NUMERIC=C -- --mute
wait_for "$MENU"
capture | grep -qF "░░░╔" || fail "no UTF-8 frame with a mixed locale"
keys 9
[[ $(wait_exit) == 0 ]] || fail "choice 9 with a mixed locale"
cleanup

# --- Keys the game has no name for are still only keys: F-keys, Alt+letter, characters outside
# CP437, a garbled sequence; mouse reports that mean nothing (a release, and a right press on
# "1. Torvel spelen") start nothing.
start 80 25 -- --mute
wait_for "$MENU"
keys F5 F12 M-x Home End IC DC BTab
keys -l $'€\e[<0;33;15m\e[<2;33;15M\e[99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99x'
settle capture
capture | grep -qF "$MENU" || fail "the menu is gone after keys without a name"
keys 9
[[ $(wait_exit) == 0 ]] || fail "choice 9 after keys without a name"
echo "PASS startup"
