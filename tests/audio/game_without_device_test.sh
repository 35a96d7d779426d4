#!/usr/bin/env bash
# The real game on a machine without sound behaves exactly as with --mute: the same screens,
# nothing from the audio libraries on the terminal (neither during the game nor left behind
# after it), and an exit at once.
source "$(dirname "$0")/../e2e/tmux_lib.sh" "$1"
out=$(mktemp -d)
trap 'cleanup; remove_stats_home; rm -rf "$out"' EXIT

# play NAME [ENV=VALUE ...] [-- ARGS ...]: the title screen and what the terminal shows after 9.
play() {
  local name=$1
  shift
  cleanup
  start 80 25 "$@"
  wait_for "Kies een mogelijkheid" 10
  sleep 0.5  # time for a late diagnostic to land
  capture >"$out/$name.menu"
  local before=$SECONDS
  keys 9
  [[ $(wait_exit 10) == 0 ]] || fail "$name: the game did not end with status 0"
  ((SECONDS - before <= 2)) || fail "$name: the exit took $((SECONDS - before)) s"
  capture >"$out/$name.exit"
}

same_as_muted() {
  local name=$1
  diff -u "$out/muted.menu" "$out/$name.menu" || fail "$name: the title screen differs from --mute"
  diff -u "$out/muted.exit" "$out/$name.exit" || fail "$name: the terminal after the end differs"
}

play muted -- --mute
# ALSA asked for a card that is not there reports it on stderr unless it is told not to.
play alsa SDL_AUDIODRIVER=alsa AUDIODEV=hw:97,0
same_as_muted alsa
play no_driver SDL_AUDIODRIVER=torvel-no-such-driver
same_as_muted no_driver
if [[ ! -e /dev/snd && -z ${PULSE_SERVER:-} && ! -e ${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native ]]; then
  play default
  same_as_muted default
fi
echo "PASS"
