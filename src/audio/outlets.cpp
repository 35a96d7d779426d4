/*
 * Works out from environment variables and file names alone where sound could go. A named SDL
 * driver settles the lookup at once; otherwise the server and ALSA checks both run, and each sets
 * its own flag. A name that exists counts as an outlet: no device is opened and no socket is
 * connected to, so a later open can still fail.
 */
#include "audio/outlets.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace torvel {
namespace {

// An unset variable and an empty one both give an empty view, so callers need only test empty().
std::string_view Variable(const OutletPlaces& places, const char* name) {
  const char* value = places.variable ? places.variable(name) : nullptr;
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// ALSA names its playback devices pcmC<card>D<device>p.
bool HasPlaybackDevice(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    // pcmC0D0p passes; the capture device pcmC0D0c fails on its last letter.
    if (name.starts_with("pcmC") && name.ends_with('p')) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// The configuration files ALSA reads beside its own: any of them can define an output (a sound
// server's plugin, a file, another machine) where there is no device.
bool HasAlsaConfig(const OutletPlaces& places) {
  if (!Variable(places, "ALSA_CONFIG_PATH").empty()) return true;
  const std::string_view home = Variable(places, "HOME");
  const std::string_view config = Variable(places, "XDG_CONFIG_HOME");
  if (!home.empty() && Exists(std::string(home) + "/.asoundrc")) return true;
  if (!config.empty() && Exists(std::string(config) + "/alsa/asoundrc")) return true;
  // ~/.config is the fallback only while XDG_CONFIG_HOME is unset or empty; once that names a
  // folder, the default is not consulted.
  if (config.empty() && !home.empty() && Exists(std::string(home) + "/.config/alsa/asoundrc"))
    return true;
  return Exists(places.system_alsa_config);
}

bool HasServer(const OutletPlaces& places) {
  if (!Variable(places, "PULSE_SERVER").empty() || !Variable(places, "PIPEWIRE_REMOTE").empty())
    return true;
  const std::string_view runtime = Variable(places, "XDG_RUNTIME_DIR");
  if (runtime.empty()) return false;
  const std::string base(runtime);
  // With /run/user/1000 these are /run/user/1000/pulse/native and /run/user/1000/pipewire-0.
  return Exists(base + "/pulse/native") || Exists(base + "/pipewire-0");
}

}  // namespace

SoundOutlets FindSoundOutlets(const OutletPlaces& places) {
  SoundOutlets outlets;
  outlets.sdl_driver = !Variable(places, "SDL_AUDIODRIVER").empty();
  if (outlets.sdl_driver) return outlets;  // the player has named SDL's driver: no other looks
  outlets.server = HasServer(places);
  outlets.alsa = HasPlaybackDevice(places.sound_devices) || HasAlsaConfig(places);
  return outlets;
}

SoundOutlets FindSoundOutlets() {
  OutletPlaces places;
  places.variable = [](const char* name) -> const char* { return std::getenv(name); };
  return FindSoundOutlets(places);
}

}  // namespace torvel
