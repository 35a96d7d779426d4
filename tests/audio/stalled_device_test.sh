#!/usr/bin/env bash
# A sound device that stops taking samples never holds the game up: SDL's disk driver writes into
# a pipe that is held open and never read. Refused keys typed ahead are answered at once, and 9
# ends the program although the device can no longer close. And a sound thread that cannot be
# made means silence, and so does an opening that never ends.
#   stalled_device_test.sh path/to/torvel
source "$(dirname "$0")/../e2e/tmux_lib.sh" "$1"
out=$(mktemp -d)
mkfifo "$out/device"
exec 3<>"$out/device"  # a reader that never reads
trap 'cleanup; remove_stats_home; exec 3>&-; rm -rf "$out"' EXIT

start 80 25 SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$out/device" SDL_DISKAUDIODELAY=0
wait_for "Kies een mogelijkheid" 10
pid=$(game_pid)
# The device takes samples until the pipe is full (64 KiB, a third of a second), then none.
for ((i = 0; i < 100; i++)); do
  keys x
  sleep 0.02
done
keys -l "$(printf 'x%.0s' {1..80})"
keys 2
wait_for "INSTRUKTIES" 2
keys Escape
wait_for "Kies een mogelijkheid" 2
keys 9
[[ $(wait_exit 2) == 0 ]] || fail "9 did not end the game with a stalled device"
expect_restored
kill -0 "$pid" 2>/dev/null && fail "the game process is still there"
cleanup

# ALSA's library told to read an endless configuration: at the opening's deadline the game goes
# silent and the thread that was reading ends (a cancel that unwinds through the library), and
# the game plays on and ends as ever.
start 80 25 ALSA_CONFIG_PATH=/dev/zero
wait_for "Kies een mogelijkheid" 10
pid=$(game_pid)
one_thread() { [[ $(ls "/proc/$pid/task" | wc -l) == 1 ]]; }
wait_until "the sound's thread" eval '! one_thread'
wait_until "the sound's opening to be given up" one_thread
keys x 2
wait_for "INSTRUKTIES" 2
keys Escape
wait_for "Kies een mogelijkheid" 2
keys 9
[[ $(wait_exit 3) == 0 ]] || fail "the game with an endless ALSA configuration did not end with 0"
expect_restored
cleanup

# No thread can be made for the sound (an address-space limit): the game plays silent and says
# nothing.
if prlimit --as=12582912 true 2>/dev/null && ! grep -q libasan "/proc/$pid/maps" 2>/dev/null &&
  ! ldd "$TORVEL_BIN" | grep -q libasan; then
  start 80 25 --command "SDL_AUDIODRIVER=dummy prlimit --as=12582912 $(printf '%q' "$TORVEL_BIN")"
  wait_for "Kies een mogelijkheid" 10
  keys x 2
  wait_for "INSTRUKTIES" 2
  keys Escape
  wait_for "Kies een mogelijkheid" 2
  keys 9
  [[ $(wait_exit 3) == 0 ]] || fail "the run without a sound thread did not end with 0"
  capture | grep -q "interne fout" && fail "a failed sound thread ended the game"
  expect_restored
else
  echo "SKIP: no address-space limit here (prlimit missing, or a sanitizer build)"
fi
echo "PASS stalled device"
