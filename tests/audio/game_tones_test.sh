#!/usr/bin/env bash
# The real game's tones reach the audio device: keys without meaning at the main menu click,
# and SDL's disk driver keeps what would have sounded. One click alone, then ten refused keys at
# once: a click adds nothing while another still waits or sounds, so they make one click too.
#   game_tones_test.sh path/to/torvel path/to/torvel_wave_tones
source "$(dirname "$0")/../e2e/tmux_lib.sh" "$1"
tones_tool=${2:?usage: $0 path/to/torvel path/to/torvel_wave_tones}
out=$(mktemp -d)
trap 'cleanup; rm -rf "$out"' EXIT

start 80 25 SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$out/game.raw"
wait_for "Kies een mogelijkheid" 10
sleep 0.5
keys x
sleep 1
keys x x x x x x x x x x
sleep 0.8
keys 9
[[ $(wait_exit 10) == 0 ]] || fail "the game did not end with status 0"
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
