// The audio output as the program opens it: muted, without a device, and over SDL's file-writing
// driver, which paces itself like a sound card and leaves behind what would have sounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_synth.h"
#include "audio/wave.h"

namespace torvel {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Everything written to fd 2 while it lives, whoever writes it.
class StderrCapture {
 public:
  StderrCapture() : path_(std::filesystem::temp_directory_path() / "torvel_audio_stderr_XXXXXX") {
    std::string name = path_.string();
    const int file = mkstemp(name.data());
    path_ = name;
    saved_ = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
  }
  ~StderrCapture() {
    Release();
    std::filesystem::remove(path_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string Release() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
  int saved_ = -1;
};

// The audio environment of one test; the variables the tests use are cleared first.
class AudioEnv {
 public:
  explicit AudioEnv(const char* driver, const char* device = nullptr) {
    unsetenv("AUDIODEV");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
    if (driver != nullptr) {
      setenv("SDL_AUDIODRIVER", driver, 1);
    }
    if (device != nullptr) {
      setenv("AUDIODEV", device, 1);
    }
  }
  ~AudioEnv() {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("AUDIODEV");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  AudioEnv(const AudioEnv&) = delete;
  AudioEnv& operator=(const AudioEnv&) = delete;
};

// A file for SDL's disk driver to write the samples into.
class DiskFile {
 public:
  // The process id in the name keeps runs of the tests side by side apart.
  explicit DiskFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)) {
    std::filesystem::remove(path_);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  ~DiskFile() { std::filesystem::remove(path_); }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  bool Exists() const { return std::filesystem::exists(path_); }
  std::uintmax_t Bytes() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    return error ? 0 : size;
  }
  std::vector<float> Samples() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

 private:
  std::filesystem::path path_;
};

AudioState Settled(const AudioOutput& sink) {
  const auto end = Clock::now() + 5s;
  while (sink.State() == AudioState::kOpening && Clock::now() < end) {
    std::this_thread::sleep_for(1ms);
  }
  return sink.State();
}

TEST(OpenAudioTest, MutedSinkTouchesNoDeviceAndNeverWaits) {
  AudioEnv env("disk");
  DiskFile file("torvel_audio_muted.raw");
  const auto start = Clock::now();
  {
    auto sink = OpenAudio(true);
    EXPECT_EQ(sink->State(), AudioState::kSilent);
    for (int i = 0; i < 1000; ++i) {
      sink->Tone(200, 2);
    }
  }
  EXPECT_LT(MsSince(start), 100.0) << "a thousand tones, 110 s of sound, must not be waited for";
  EXPECT_FALSE(file.Exists());
}

// What a machine without sound must see: silence at once, nothing printed, no time lost.
void ExpectSilentAtOnceAndQuiet() {
  StderrCapture captured;
  const auto start = Clock::now();
  auto sink = OpenAudio(false);
  sink->Begin();  // as the display does once its first screen is up
  for (int i = 0; i < 100; ++i) {
    sink->Tone(500, 2);
  }
  const double queued_ms = MsSince(start);
  const AudioState state = Settled(*sink);
  for (int i = 0; i < 100; ++i) {
    sink->Tone(800, 2);
  }
  sink.reset();
  const double total_ms = MsSince(start);
  const std::string printed = captured.Release();
  EXPECT_EQ(state, AudioState::kSilent);
  EXPECT_EQ(printed, "");
  EXPECT_LT(queued_ms, 50.0) << "opening and queueing must not wait for the device";
  EXPECT_LT(total_ms, 1000.0) << "finding no device and closing must not hold the program up";
}

bool MachineHasSound() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path user = runtime != nullptr ? runtime : "/nonexistent";
  return std::filesystem::exists("/dev/snd") || std::getenv("PULSE_SERVER") != nullptr ||
         std::filesystem::exists(user / "pulse" / "native") ||
         std::filesystem::exists(user / "pipewire-0");
}

// The case of CI and of a server: every driver SDL tries by itself finds nothing.
TEST(OpenAudioTest, DefaultOutputWithoutSoundDeviceIsSilentAtOnceAndQuiet) {
  if (MachineHasSound()) {
    GTEST_SKIP() << "this machine has a sound device or server";
  }
  AudioEnv env(nullptr);
  ExpectSilentAtOnceAndQuiet();
}

#ifdef TORVEL_HAVE_SDL2

// A machine without sound: an unknown driver, and ALSA asked for a card that is not there (ALSA
// reports that on stderr unless told otherwise).
struct NoDevice {
  const char* name;
  const char* driver;
  const char* device;
};

void PrintTo(const NoDevice& no_device, std::ostream* out) {
  *out << no_device.name;
}

class NoDeviceTest : public ::testing::TestWithParam<NoDevice> {};

TEST_P(NoDeviceTest, RunsSilentAtOnceAndPrintsNothing) {
  AudioEnv env(GetParam().driver, GetParam().device);
  ExpectSilentAtOnceAndQuiet();
}

INSTANTIATE_TEST_SUITE_P(Drivers, NoDeviceTest,
                         ::testing::Values(NoDevice{"UnknownDriver", "torvel-no-such-driver",
                                                    nullptr},
                                           NoDevice{"AlsaWithoutCard", "alsa", "hw:97,0"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Waits until the disk driver has written `seconds` of sound past what it holds now, and 0.3 s
// more, however slowly a loaded machine lets it go.
void WaitForSound(const DiskFile& file, double seconds) {
  const auto wanted =
      file.Bytes() + static_cast<std::uintmax_t>(sizeof(float) * 48000 * (seconds + 0.3));
  const auto end = Clock::now() + 20s;
  while (file.Bytes() < wanted && Clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
}

// Tones queued once the device plays, and tones queued at once, while it is still being opened
// in the background: both sound in order and whole once it is open.
struct Queueing {
  const char* name;
  bool before_open;
};

void PrintTo(const Queueing& queueing, std::ostream* out) {
  *out << queueing.name;
}

class QueueingTest : public ::testing::TestWithParam<Queueing> {};

TEST_P(QueueingTest, TonesReachTheDeviceInOrderAndWhole) {
  AudioEnv env("disk");
  DiskFile file("torvel_audio_tones.raw");
  StderrCapture captured;
  const std::vector<ToneRequest> tones = {{200, 2}, {500, 2}, {800, 2}, {500, 2},
                                          {800, 2}, {500, 2}, {80, 10}};
  {
    auto sink = OpenAudio(false);
    if (GetParam().before_open) {
      ASSERT_EQ(sink->State(), AudioState::kOpening);
      for (const auto& tone : tones) {
        sink->Tone(tone.hz, tone.ticks);
      }
    }
    sink->Begin();  // as the display does once its first screen is up
    ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
    if (!GetParam().before_open) {
      for (const auto& tone : tones) {
        sink->Tone(tone.hz, tone.ticks);
      }
    }
    WaitForSound(file, 0.9);
  }
  EXPECT_EQ(captured.Release(), "");
  const std::vector<float> s = file.Samples();
  const wave::Measurement m = wave::Measure(s, 48000);
  wave::ExpectTones(m, tones, 48000);
  EXPECT_LE(wave::LargestStep(s), 2 * ToneStream::kAmplitude + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(DiskDriver, QueueingTest,
                         ::testing::Values(Queueing{"WhilePlaying", false},
                                           Queueing{"WhileOpening", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Whether SDL's audio thread runs in this process: the output is open.
bool OutputThreadRuns() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with("SDLAudio")) {
      return true;
    }
  }
  return false;
}

bool WaitForOutput(bool open) {
  const auto end = Clock::now() + 10s;
  while (OutputThreadRuns() != open && Clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  return OutputThreadRuns() == open;
}

// Idle, the output closes (no thread is left to feed it silence); the next tones open it again
// and sound whole and in order from its first buffer on. The disk driver starts its file afresh
// at that opening, so the file holds just what the reopened output played.
TEST(DiskDriverTest, AnIdleOutputClosesAndTheNextTonesReopenItWhole) {
  AudioEnv env("disk");
  DiskFile file("torvel_audio_reopen.raw");
  StderrCapture captured;
  const std::vector<ToneRequest> tones = {{500, 2}, {800, 2}, {500, 2}};
  {
    auto sink = OpenAudio(false);
    sink->Begin();
    ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
    ASSERT_TRUE(WaitForOutput(false)) << "the idle output stayed open";
    for (const auto& tone : tones) {
      sink->Tone(tone.hz, tone.ticks);
    }
    ASSERT_TRUE(WaitForOutput(true)) << "a tone did not open the output again";
    ASSERT_TRUE(WaitForOutput(false)) << "the output stayed open after the tones";
    EXPECT_EQ(sink->State(), AudioState::kPlaying);
  }
  EXPECT_EQ(captured.Release(), "");
  const std::vector<float> s = file.Samples();
  const wave::Measurement m = wave::Measure(s, 48000);
  wave::ExpectTones(m, tones, 48000);
  // The tone starts with a buffer: the first one, or the second where SDL's new thread wrote one
  // buffer of silence before the device was unpaused (seen about once in 20 openings).
  constexpr std::size_t kBuffer = 1024;
  EXPECT_LT(m.first, 2 * kBuffer) << "the tone waited more than one buffer after the reopening";
  EXPECT_LT(m.first % kBuffer, 48U) << "the tone did not start with a buffer";
  EXPECT_LE(wave::LargestStep(s), 2 * ToneStream::kAmplitude + 1e-6);
}

// A program that ends at once, as on a wrong key at the start, neither waits for the device nor
// leaves a thread behind to open it: the disk driver never even creates its file.
TEST(DiskDriverTest, ClosingBeforeTheDeviceOpensNeitherWaitsNorOpensIt) {
  AudioEnv env("disk");
  DiskFile file("torvel_audio_early.raw");
  const auto start = Clock::now();
  {
    auto sink = OpenAudio(false);
    EXPECT_EQ(sink->State(), AudioState::kOpening);
    sink->Tone(200, 2);
  }
  EXPECT_LT(MsSince(start), 50.0);
  std::this_thread::sleep_for(1s);  // an opener left running would have opened the device by now
  EXPECT_FALSE(file.Exists());
}

TEST(DiskDriverTest, ClosingCutsALongQueueShortWithAFade) {
  AudioEnv env("disk");
  DiskFile file("torvel_audio_cut.raw");
  auto sink = OpenAudio(false);
  sink->Begin();  // as the display does once its first screen is up
  ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
  for (int i = 0; i < 20; ++i) {
    sink->Tone(80, 10);  // 11 s of hum
  }
  std::this_thread::sleep_for(200ms);
  const auto start = Clock::now();
  sink.reset();
  EXPECT_LT(MsSince(start), 500.0);
  const std::vector<float> s = file.Samples();
  const wave::Measurement m = wave::Measure(s, 48000);
  ASSERT_GT(m.end, m.first);
  EXPECT_LT((m.end - m.first) / 48.0, 1000.0);
  EXPECT_LT(std::abs(s[m.end - 1]), 0.02 * ToneStream::kAmplitude);
  EXPECT_LE(wave::LargestStep(s), 2 * ToneStream::kAmplitude + 1e-6);
}

#endif  // TORVEL_HAVE_SDL2

}  // namespace
}  // namespace torvel
