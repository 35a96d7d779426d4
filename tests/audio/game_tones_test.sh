#!/usr/bin/env bash
# The real game's tones reach the audio device: keys without meaning at the main menu click,
# and SDL's disk driver keeps what would have sounded. One click alone, then ten refused keys at
# once: a click adds nothing while another still waits or sounds, so they make one click too.
# The game closes its idle output and opens it again for the next tone, and the disk driver
# starts its file afresh at every opening; so it writes into a pipe, and each opening's samples
# are appended to one file. The time the output was closed is missing from that file; each
# opening ends with half a second of silence, so the sounds stay apart.
#   game_tones_test.sh path/to/torvel path/to/torvel_wave_tones
source "$(dirname "$0")/../e2e/tmux_lib.sh" "$1"
tones_tool=${2:?usage: $0 path/to/torvel path/to/torvel_wave_tones}
out=$(mktemp -d)
mkfifo "$out/device"
# One cat for each opening: it ends when the game closes the output.
(while [[ ! -e $out/stop ]]; do cat "$out/device" >>"$out/game.raw" && echo >>"$out/openings"; done) &
reader=$!
trap 'cleanup; remove_stats_home; kill $reader 2>/dev/null || true; rm -rf "$out"' EXIT

start 80 25 SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$out/device"
wait_for "Kies een mogelijkheid" 10
sleep 0.5
keys x
sleep 1
keys x x x x x x x x x x
sleep 0.8
keys 9
[[ $(wait_exit 10) == 0 ]] || fail "the game did not end with status 0"
# The game has closed the pipe; the reader's next cat gets an empty opening, and stops.
touch "$out/stop"
timeout 10 bash -c ': >"$1"' _ "$out/device" || fail "the pipe's reader was gone"
wait "$reader"
echo "the output was opened $(($(wc -l <"$out/openings") - 1)) times"
"$tones_tool" "$out/game.raw" 48000 >"$out/tones.txt"
cat "$out/tones.txt"

# Lines: sound, Hz, ms. A click is 200 Hz for 2 ticks of 1/18.2065 s.
awk '
  function near(got, want, tolerance) { return got >= want - tolerance && got <= want + tolerance }
  { n++; sound[n] = $1; hz[n] = $2; ms[n] = $3 }
  END {
    click = 2000 / 18.2065
    ok = n == 2 && sound[1] == 1 && sound[2] == 2 &&
         near(hz[1], 200, 2) && near(ms[1], click, 5) &&
         near(hz[2], 200, 2) && near(ms[2], click, 5)
    exit ok ? 0 : 1
  }' "$out/tones.txt" || fail "expected one click, and one click again for ten keys at once"
echo "PASS"
