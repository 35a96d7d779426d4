// Where the sound could go, found from the environment and a few file names before any sound
// library is loaded: a machine that has none pays nothing for the sound.
#pragma once

#include <functional>
#include <string>

namespace torvel {

struct SoundOutlets {
  bool sdl_driver = false;  // SDL_AUDIODRIVER names one of SDL's drivers: SDL is asked for
  bool alsa = false;        // a playback device under /dev/snd, or an ALSA configuration
  bool server = false;      // a PulseAudio or PipeWire socket, or a variable that names one
  bool Any() const { return sdl_driver || alsa || server; }
};

// What the lookup reads: the environment and the system's places, replaceable for a test.
struct OutletPlaces {
  std::function<const char*(const char*)> variable;  // an environment variable, or null
  std::string sound_devices = "/dev/snd";
  std::string system_alsa_config = "/etc/asound.conf";
};

// Looks, with a few system calls and no library, for anything the sound could reach.
SoundOutlets FindSoundOutlets(const OutletPlaces& places);
SoundOutlets FindSoundOutlets();

}  // namespace torvel
