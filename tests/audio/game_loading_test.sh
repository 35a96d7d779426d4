#!/usr/bin/env bash
# The sound libraries are no part of the program as it starts: the binary does not need them to
# load (so it runs where they are missing), --mute never loads them, nor does a machine where
# nothing could take the sound; with sound on they are loaded in the background once the title
# screen is out: ALSA's library where it has an output, SDL2 where one of SDL's drivers is named.
source "$(dirname "$0")/../e2e/tmux_lib.sh" "$1"
out=$(mktemp -d)
trap 'cleanup; remove_stats_home; rm -rf "$out"' EXIT

if command -v readelf >/dev/null; then
  needed=$(readelf -d "$TORVEL_BIN" | grep NEEDED || true)
  [[ -n $needed ]] || fail "readelf lists no needed library at all"
  if grep -qi -E 'sdl|asound' <<<"$needed"; then
    fail "the binary needs a sound library to load: $needed"
  fi
fi

# loaded PATTERN: whether the running game has a library matching PATTERN mapped.
loaded() { grep -qs "$1" "/proc/$(game_pid)/maps"; }
threads() { ls "/proc/$(game_pid)/task" | wc -l; }

# at_menu [ENV=VALUE ...] [-- ARGS ...]: the game at its title screen, a second after it showed.
at_menu() {
  cleanup
  start 80 25 "$@"
  wait_for "Kies een mogelijkheid" 10
  sleep 1
}

end_game() {
  keys 9
  [[ $(wait_exit 10) == 0 ]] || fail "the game did not end with status 0"
}

at_menu SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null -- --mute
! loaded libSDL2 || fail "--mute loaded SDL"
! loaded libasound || fail "--mute loaded ALSA"
end_game

at_menu SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
loaded libSDL2 || fail "with sound on, SDL was not loaded a second after the title screen"
end_game

# ALSA's file plugin over its null device stands in for a sound card.
printf 'pcm.!default {\n type file\n slave.pcm { type null }\n file "/dev/null"\n format "raw"\n}\n' \
  >"$out/asoundrc"
at_menu "ALSA_CONFIG_PATH=$out/asoundrc"
loaded libasound || fail "with an ALSA output, ALSA's library was not loaded"
! loaded libSDL2 || fail "with an ALSA output, SDL was loaded too"
end_game

if [[ ! -e /dev/snd && ! -e /etc/asound.conf && ! -e $HOME/.asoundrc && -z ${PULSE_SERVER:-} &&
  ! -e ${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native &&
  ! -e ${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0 ]]; then
  at_menu
  ! loaded libasound || fail "without any output, ALSA's library was loaded"
  ! loaded libSDL2 || fail "without any output, SDL was loaded"
  [[ $(threads) == 1 ]] || fail "without any output, the game runs $(threads) threads"
  end_game
fi
echo "PASS"
