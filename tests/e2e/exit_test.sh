#!/usr/bin/env bash
# What choice 9 sends: only what leaving needs. The picture the game ends on, a cleared light
# grey screen, would be 2,000 blanks into the alternate screen just before it is left; where the
# terminal has an alternate screen the shell's own screen comes back, and where it has none the
# cleared screen is what stays.
source "$(dirname "$0")/tmux_lib.sh" "$1"
out=$(mktemp -d)
trap 'cleanup; remove_stats_home; rm -rf "$out"' EXIT

# The pane's output from here on, into $out/pane.
record() { "${TMUX_CMD[@]}" pipe-pane -O -t "$SESSION" "cat >>$out/pane"; }

start 80 25 -- --mute
record
wait_for "Kies een mogelijkheid" 10
wait_stable >/dev/null
size=$(stat -c %s "$out/pane")
keys 9
wait_for "EXIT:0" 10
# What the game wrote on its way out: everything up to the pane's own line after it.
sent=$(tail -c +$((size + 1)) "$out/pane" | LC_ALL=C awk 'BEGIN { RS = "TTY:" } NR == 1 { printf "%s", $0 }' | wc -c)
((sent <= 100)) || fail "the exit wrote $sent bytes"
tail -c +$((size + 1)) "$out/pane" | grep -qF $'\e[?1049l' || fail "the exit did not leave the alternate screen"
capture | grep -qF "Kies" && fail "the title screen was left behind"

# A terminal without an alternate screen keeps what is written last: the cleared screen.
cleanup
start 80 25 TERM=vt100 --
wait_for "Kies een mogelijkheid" 10
keys 9
wait_for "EXIT:0" 10
capture | grep -qF "Kies" && fail "vt100: the title screen was left behind"
echo "PASS"
