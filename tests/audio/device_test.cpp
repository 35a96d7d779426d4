// The audio output as the program opens it: muted, without a device, and over SDL's file-writing
// driver, which paces itself like a sound card and leaves behind what would have sounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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
#include "audio/outlets.h"
#include "audio/wave.h"

#if defined(__SANITIZE_ADDRESS__)
// The opening that AlsaTest gives up cancels its thread inside the library. AddressSanitizer does
// not see the frames that the cancel unwinds go, and when it takes the thread down it reports an
// overflow of one of them that is not there (optimised builds). With every frame kept apart, as
// its check of use after return keeps them, there is none; the check itself comes with it.
extern "C" const char* __asan_default_options() {
  return "detect_stack_use_after_return=1";
}
#endif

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
    Clear();
    if (driver != nullptr) {
      setenv("SDL_AUDIODRIVER", driver, 1);
    }
    if (device != nullptr) {
      setenv("AUDIODEV", device, 1);
    }
  }
  ~AudioEnv() { Clear(); }
  AudioEnv(const AudioEnv&) = delete;
  AudioEnv& operator=(const AudioEnv&) = delete;

 private:
  static void Clear() {
    for (const char* name :
         {"SDL_AUDIODRIVER", "AUDIODEV", "SDL_DISKAUDIOFILE", "ALSA_CONFIG_PATH"})
      unsetenv(name);
  }
};

// The two outputs that leave behind what would have sounded: SDL's disk driver, and ALSA's file
// plugin over its null device, named by a configuration of the test's own.
enum class Way { kSdlDisk, kAlsaFile };

const char* WayName(Way way) {
  return way == Way::kSdlDisk ? "SdlDisk" : "AlsaFile";
}

void PrintTo(Way way, std::ostream* out) {
  *out << WayName(way);
}

// The ways this build has.
std::vector<Way> Ways() {
  std::vector<Way> ways;
#ifdef TORVEL_HAVE_SDL2
  ways.push_back(Way::kSdlDisk);
#endif
#ifdef TORVEL_HAVE_ALSA
  ways.push_back(Way::kAlsaFile);
#endif
  return ways;
}

// A file for the output to write the samples into, and the environment that points it there.
class DiskFile {
 public:
  // The process id in the name keeps runs of the tests side by side apart.
  explicit DiskFile(const std::string& name, Way way = Way::kSdlDisk)
      : path_(std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)),
        config_(path_.string() + ".asoundrc") {
    std::filesystem::remove(path_);
    if (way == Way::kSdlDisk) {
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    } else {
      std::ofstream(config_) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                             << path_.string() << "\"\n  format \"raw\"\n}\n";
      setenv("ALSA_CONFIG_PATH", config_.c_str(), 1);
    }
  }
  ~DiskFile() {
    if (reader_ >= 0) close(reader_);
    std::filesystem::remove(path_);
    std::filesystem::remove(config_);
  }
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
  // Makes the file a small pipe with a reader that never reads: a device that stops taking
  // samples. The reader is closed with this, so that the writes left over fail (SIGPIPE is
  // ignored from then on): the process's end flushes what SDL's driver still buffers.
  void MakeStalledPipe() {
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    reader_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(reader_, 0);
    fcntl(reader_, F_SETPIPE_SZ, 4096);
    std::signal(SIGPIPE, SIG_IGN);
  }
  // Whether this process holds the file open: the output writing into it is open.
  bool HeldOpen() const {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
      if (std::filesystem::read_symlink(fd.path(), error) == path_) return true;
    }
    return false;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path config_;
  int reader_ = -1;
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

// The case of CI and of a server: nothing could take the sound, so the sink is silent from the
// start, before anything is begun, and nothing is loaded or started for it.
TEST(OpenAudioTest, DefaultOutputWithoutSoundDeviceIsSilentAtOnceAndQuiet) {
  AudioEnv env(nullptr);
  if (FindSoundOutlets().Any()) {
    GTEST_SKIP() << "this machine has a sound device, a sound server or an ALSA configuration";
  }
  EXPECT_EQ(OpenAudio(false)->State(), AudioState::kSilent);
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

#endif  // TORVEL_HAVE_SDL2

#ifdef TORVEL_HAVE_ALSA

// The threads of this process.
std::size_t Threads() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// ALSA's library told to read an endless configuration: the opening is given up at its deadline,
// the game stays silent, and the thread that was reading ends, so that it takes no processor and
// no memory from then on. Nothing is printed meanwhile.
void GiveUpAnEndlessOpening() {
  AudioEnv env(nullptr);
  setenv("ALSA_CONFIG_PATH", "/dev/zero", 1);
  StderrCapture captured;
  const std::size_t threads = Threads();
  auto sink = OpenAudio(false);
  sink->Begin();
  sink->Tone(500, 2);
  const auto end = Clock::now() + 10s;
  while (sink->State() == AudioState::kOpening && Clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(sink->State(), AudioState::kSilent) << "the opening was never given up";
  while (Threads() > threads && Clock::now() < end) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Threads(), threads) << "the thread reading the configuration goes on";
  // Leaving does not wait for the library, which would never return: the bound only tells a
  // wait from none on a loaded machine.
  const auto start = Clock::now();
  sink.reset();
  EXPECT_LT(MsSince(start), 1000.0) << "leaving waited for the library";
  EXPECT_EQ(captured.Release(), "");
}

// In a process of its own: the library's locks stay taken by the thread that was given up, so
// no other ALSA opening could follow in this one.
TEST(AlsaTest, AnOpeningThatNeverEndsIsGivenUpAndItsThreadEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        GiveUpAnEndlessOpening();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

#endif  // TORVEL_HAVE_ALSA

// Waits until the output has written `seconds` of sound past what it holds now, and 0.3 s more,
// however slowly a loaded machine lets it go.
void WaitForSound(const DiskFile& file, double seconds) {
  const auto wanted =
      file.Bytes() + static_cast<std::uintmax_t>(sizeof(float) * 48000 * (seconds + 0.3));
  const auto end = Clock::now() + 20s;
  while (file.Bytes() < wanted && Clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
}

bool WaitForOutput(const DiskFile& file, bool open) {
  const auto end = Clock::now() + 10s;
  while (file.HeldOpen() != open && Clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  return file.HeldOpen() == open;
}

class OutputTest : public ::testing::TestWithParam<Way> {};

// Tones queued once the device plays, and tones queued at once, while it is still being opened
// in the background: both sound in order and whole once it is open.
TEST_P(OutputTest, TonesReachTheDeviceInOrderAndWhole) {
  const std::vector<ToneRequest> tones = {{200, 2}, {500, 2}, {800, 2}, {500, 2},
                                          {800, 2}, {500, 2}, {80, 10}};
  for (const bool before_open : {false, true}) {
    SCOPED_TRACE(before_open ? "queued while opening" : "queued while playing");
    AudioEnv env(nullptr);
    DiskFile file("torvel_audio_tones.raw", GetParam());
    StderrCapture captured;
    {
      auto sink = OpenAudio(false);
      if (before_open) {
        ASSERT_EQ(sink->State(), AudioState::kOpening);
        for (const auto& tone : tones) {
          sink->Tone(tone.hz, tone.ticks);
        }
      }
      sink->Begin();  // as the display does once its first screen is up
      ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
      if (!before_open) {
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
}

// Idle, the output closes (nothing is left to feed it silence); the next tones open it again
// and sound whole and in order from its first buffer on. Both outputs start their file afresh
// at that opening, so the file holds just what the reopened output played.
TEST_P(OutputTest, AnIdleOutputClosesAndTheNextTonesReopenItWhole) {
  AudioEnv env(nullptr);
  DiskFile file("torvel_audio_reopen.raw", GetParam());
  StderrCapture captured;
  const std::vector<ToneRequest> tones = {{500, 2}, {800, 2}, {500, 2}};
  {
    auto sink = OpenAudio(false);
    sink->Begin();
    ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
    ASSERT_TRUE(WaitForOutput(file, false)) << "the idle output stayed open";
    for (const auto& tone : tones) {
      sink->Tone(tone.hz, tone.ticks);
    }
    ASSERT_TRUE(WaitForOutput(file, true)) << "a tone did not open the output again";
    ASSERT_TRUE(WaitForOutput(file, false)) << "the output stayed open after the tones";
    EXPECT_EQ(sink->State(), AudioState::kPlaying);
  }
  EXPECT_EQ(captured.Release(), "");
  const std::vector<float> s = file.Samples();
  const wave::Measurement m = wave::Measure(s, 48000);
  wave::ExpectTones(m, tones, 48000);
  if (GetParam() == Way::kSdlDisk) {
    // The tone starts with a buffer: the first one, or the second where SDL's new thread wrote
    // one buffer of silence before the device was unpaused (seen about once in 20 openings).
    constexpr std::size_t kBuffer = 1024;
    EXPECT_LT(m.first, 2 * kBuffer) << "the tone waited more than one buffer after the reopening";
    EXPECT_LT(m.first % kBuffer, 48U) << "the tone did not start with a buffer";
  } else {
    EXPECT_LT(m.first, 48U) << "the tone did not start with the reopened output's first samples";
  }
  EXPECT_LE(wave::LargestStep(s), 2 * ToneStream::kAmplitude + 1e-6);
}

// A program that ends at once, as on a wrong key at the start, neither waits for the device nor
// leaves a thread behind to open it: the output never even creates its file.
TEST_P(OutputTest, ClosingBeforeTheDeviceOpensNeitherWaitsNorOpensIt) {
  AudioEnv env(nullptr);
  DiskFile file("torvel_audio_early.raw", GetParam());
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

TEST_P(OutputTest, ClosingCutsALongQueueShortWithAFade) {
  AudioEnv env(nullptr);
  DiskFile file("torvel_audio_cut.raw", GetParam());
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

// Leaving while the output is open but nothing sounds returns at once, also where the device's
// close would hang (the last 0.3 s of today's exit): here it writes into a small pipe that is
// held open and never read.
TEST_P(OutputTest, LeavingWithNothingSoundingWaitsForNoClose) {
  AudioEnv env(nullptr);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // SDL's driver fills the pipe at once
  DiskFile file("torvel_audio_leave.raw", GetParam());
  file.MakeStalledPipe();
  auto sink = OpenAudio(false);
  sink->Begin();
  ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
  std::this_thread::sleep_for(100ms);  // the silence it writes has filled the pipe by now
  const auto start = Clock::now();
  sink->Leave();
  sink.reset();
  EXPECT_LT(MsSince(start), 100.0) << "leaving waited for the stalled device";
  unsetenv("SDL_DISKAUDIODELAY");
}

// A click that sounds as the program leaves is let finish, faded out whole.
TEST_P(OutputTest, LeavingLetsASoundingClickFinish) {
  AudioEnv env(nullptr);
  DiskFile file("torvel_audio_leave_click.raw", GetParam());
  auto sink = OpenAudio(false);
  sink->Begin();
  ASSERT_EQ(Settled(*sink), AudioState::kPlaying);
  sink->Click(200, 2);
  std::this_thread::sleep_for(30ms);
  sink->Leave();
  sink.reset();
  const std::vector<float> s = file.Samples();
  wave::ExpectTones(wave::Measure(s, 48000), {{200, 2}}, 48000);
}

// A build without any output has no way to test.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OutputTest);
INSTANTIATE_TEST_SUITE_P(Outputs, OutputTest, ::testing::ValuesIn(Ways()),
                         [](const auto& param_info) {
                           return std::string(WayName(param_info.param));
                         });

}  // namespace
}  // namespace torvel
