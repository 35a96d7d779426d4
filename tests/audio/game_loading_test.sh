#!/usr/bin/env bash
# The sound libraries are no part of the program as it starts: the binary does not need them to
# load (so it runs where they are missing), --mute never loads them, and with sound on they are
# loaded in the background once the title screen is out.
source "$(dirname "$0")/../e2e/tmux_lib.sh" "$1"

if command -v readelf >/dev/null; then
  needed=$(readelf -d "$TORVEL_BIN" | grep NEEDED || true)
  [[ -n $needed ]] || fail "readelf lists no needed library at all"
  if grep -qi sdl <<<"$needed"; then
    fail "the binary needs SDL to load: $needed"
  fi
fi

# sdl_loaded: whether the running game has SDL mapped.
sdl_loaded() { grep -qs 'libSDL2' "/proc/$(game_pid)/maps"; }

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
! sdl_loaded || fail "--mute loaded SDL"
end_game

at_menu SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
sdl_loaded || fail "with sound on, SDL was not loaded a second after the title screen"
end_game
echo "PASS"
