// Where the sound could go, found from the environment and file names before anything loads.
#include "audio/outlets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace torvel {
namespace {

// One row of the table: the environment and files a machine is given, and the flags the search
// must report. Rows are filled by position, so the order of the fields matters.
struct OutletCase {
  const char* name;
  std::map<std::string, std::string> variables;  // "@" stands for the case's own folder
  std::vector<std::string> files;                // made in the case's own folder
  SoundOutlets want;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// the struct's raw bytes.
void PrintTo(const OutletCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr SoundOutlets kNone{};
constexpr SoundOutlets kSdl{true, false, false};
constexpr SoundOutlets kAlsa{false, true, false};
constexpr SoundOutlets kServer{false, false, true};

class OutletsTest : public ::testing::TestWithParam<OutletCase> {};

TEST_P(OutletsTest, FindsWhatCouldTakeTheSound) {
  const OutletCase& c = GetParam();
  // The process id and the case name keep folders apart when test processes run side by side.
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("torvel_outlets_" + std::to_string(getpid()) + c.name);
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "snd");
  for (const auto& file : c.files) {
    std::filesystem::create_directories((root / file).parent_path());
    // An empty regular file takes the place of a device node or socket, so the search has to go by
    // path, not by kind of file.
    std::ofstream(root / file) << "";
  }
  std::map<std::string, std::string> variables;
  // Copied because the row is const: "@/run" becomes the root followed by "/run".
  for (auto [name, value] : c.variables) {
    if (value.starts_with('@')) value = root.string() + value.substr(1);
    variables[name] = value;
  }
  OutletPlaces places;
  // Like getenv, gives null for an unset name but an empty string for one set to nothing, as in
  // SdlDriverEmpty. The pointer leads into the map, which must stay unchanged while the search
  // runs.
  places.variable = [&](const char* name) -> const char* {
    const auto at = variables.find(name);
    return at == variables.end() ? nullptr : at->second.c_str();
  };
  // Both paths lie under the root, so the devices and ALSA setup of the machine running the test
  // cannot change the result.
  places.sound_devices = root / "snd";
  places.system_alsa_config = root / "etc" / "asound.conf";
  const SoundOutlets got = FindSoundOutlets(places);
  EXPECT_EQ(got.sdl_driver, c.want.sdl_driver);
  EXPECT_EQ(got.alsa, c.want.alsa);
  EXPECT_EQ(got.server, c.want.server);
  EXPECT_EQ(got.Any(), c.want.sdl_driver || c.want.alsa || c.want.server);
  std::filesystem::remove_all(root);
}

// SdlDriverNamed also has a playback device yet wants only the SDL flag: a named driver overrules
// it. AlsaConfigPath never creates mine.conf, so the variable alone must be enough. Each name
// becomes part of a test name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Machines, OutletsTest,
    ::testing::Values(
        OutletCase{"Nothing", {{"HOME", "@/home"}, {"XDG_RUNTIME_DIR", "@/run"}}, {}, kNone},
        OutletCase{"NoVariablesAtAll", {}, {}, kNone},
        OutletCase{"PlaybackDevice", {}, {"snd/controlC0", "snd/pcmC0D0p"}, kAlsa},
        OutletCase{
            "OnlyCaptureAndControl", {}, {"snd/controlC0", "snd/pcmC0D0c", "snd/seq"}, kNone},
        OutletCase{"SdlDriverNamed", {{"SDL_AUDIODRIVER", "disk"}}, {"snd/pcmC0D0p"}, kSdl},
        OutletCase{"SdlDriverEmpty", {{"SDL_AUDIODRIVER", ""}}, {}, kNone},
        OutletCase{"PulseServerVariable", {{"PULSE_SERVER", "tcp:host"}}, {}, kServer},
        OutletCase{"PipewireRemoteVariable", {{"PIPEWIRE_REMOTE", "pipewire-1"}}, {}, kServer},
        OutletCase{"PulseSocket", {{"XDG_RUNTIME_DIR", "@/run"}}, {"run/pulse/native"}, kServer},
        OutletCase{"PipewireSocket", {{"XDG_RUNTIME_DIR", "@/run"}}, {"run/pipewire-0"}, kServer},
        OutletCase{"AlsaConfigPath", {{"ALSA_CONFIG_PATH", "@/mine.conf"}}, {}, kAlsa},
        OutletCase{"HomeAsoundrc", {{"HOME", "@/home"}}, {"home/.asoundrc"}, kAlsa},
        OutletCase{"ConfigHomeAsoundrc",
                   {{"HOME", "@/home"}, {"XDG_CONFIG_HOME", "@/config"}},
                   {"config/alsa/asoundrc"},
                   kAlsa},
        OutletCase{"DefaultConfigHomeAsoundrc",
                   {{"HOME", "@/home"}},
                   {"home/.config/alsa/asoundrc"},
                   kAlsa},
        OutletCase{"SystemAsoundConf", {}, {"etc/asound.conf"}, kAlsa},
        OutletCase{"DeviceAndServer",
                   {{"XDG_RUNTIME_DIR", "@/run"}},
                   {"snd/pcmC1D3p", "run/pulse/native"},
                   SoundOutlets{false, true, true}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace torvel
