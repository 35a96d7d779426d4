#include "console/audio.h"

#include <system_error>

#ifdef TORVEL_HAVE_SDL2
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "console/audio_synth.h"
#endif

namespace torvel {
namespace {

class SilentSink final : public ToneSink {
 public:
  void Tone(int, int) override {}
  AudioState State() const override { return AudioState::kSilent; }
};

#ifdef TORVEL_HAVE_SDL2

using namespace std::chrono_literals;

// The game's longest burst is the five tones at a round's end; a full queue means a stuck device.
constexpr std::size_t kQueueTones = 64;
constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 1024;  // about 21 ms a callback
constexpr auto kFullWait = 2000ms;       // a Tone call waits no longer for room in the queue
constexpr auto kOpenGrace = 100ms;       // closing waits no longer for a device still opening
constexpr auto kDrainLimit = 200ms;      // closing lets what is queued sound no longer
constexpr auto kFadeLimit = 60ms;        // and then waits no longer for the fade-out

// Points stderr at /dev/null while the audio libraries start up: some of them report a missing
// server or card there, and stderr is the game's screen. Puts it back only if nobody else has
// pointed it elsewhere meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || null == STDERR_FILENO) {
      return;  // no /dev/null, or stderr was closed and is now /dev/null anyway
    }
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (saved_ >= 0 && (dup2(null, STDERR_FILENO) < 0 || fstat(STDERR_FILENO, &quiet_) != 0)) {
      close(saved_);
      saved_ = -1;
    }
    close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) {
      return;
    }
    struct stat now {};
    if (fstat(STDERR_FILENO, &now) == 0 && now.st_dev == quiet_.st_dev &&
        now.st_ino == quiet_.st_ino) {
      dup2(saved_, STDERR_FILENO);
    }
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
  struct stat quiet_ {};
};

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its errors to stderr on its own, also long after start-up. SDL loads the same
// shared copy of the library, so a handler set here holds for SDL's use of it too; the handle
// stays open so that the copy, and the handler with it, stays loaded.
void SilenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) {
    return;
  }
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* symbol = dlsym(alsa, "snd_lib_error_set_handler");
  if (symbol == nullptr) {
    return;
  }
  SetHandler set = nullptr;
  std::memcpy(&set, &symbol, sizeof set);
  set(&IgnoreAlsaError);
}

// What the game's thread, the opening thread and SDL's audio thread share.
struct Device {
  ToneQueue queue{kQueueTones};
  std::unique_ptr<ToneStream> stream;
  std::atomic<AudioState> state{AudioState::kOpening};
  SDL_AudioDeviceID id = 0;
  std::mutex mutex;
  std::condition_variable settled;
  bool opener_done = false;
  bool abandoned = false;  // the sink is gone: the opener closes what it opened
};

void FillFromStream(void* user, Uint8* bytes, int length) {
  auto* device = static_cast<Device*>(user);
  device->stream->Fill(std::span(reinterpret_cast<float*>(bytes), length / sizeof(float)));
}

SDL_AudioDeviceID OpenQuietly(Device& device, int& rate) {
  QuietStderr quiet;
  SDL_LogSetOutputFunction(&IgnoreSdlLog, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal owns SIGINT and SIGTERM
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Torvel");
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &FillFromStream;
  want.userdata = &device;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  rate = have.freq;
  return id;
}

void CloseQuietly(SDL_AudioDeviceID id) {
  SDL_CloseAudioDevice(id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on its own thread, so a slow sound server never delays the first screen.
void OpenDevice(const std::shared_ptr<Device>& device) {
  int rate = 0;
  const SDL_AudioDeviceID id = OpenQuietly(*device, rate);
  std::lock_guard lock(device->mutex);
  device->opener_done = true;
  if (id != 0 && !device->abandoned) {
    device->stream = std::make_unique<ToneStream>(device->queue, rate);
    device->id = id;
    device->state = AudioState::kPlaying;
    SDL_PauseAudioDevice(id, 0);  // devices open paused: no callback before the stream exists
  } else {
    if (id != 0) {
      CloseQuietly(id);
    }
    device->state = AudioState::kSilent;
    device->queue.Clear();
  }
  device->settled.notify_all();
  SDL_TLSCleanup();  // SDL keeps its error text per thread, and this thread is none of its own
}

template <typename Done>
void WaitUntil(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(2ms);
  }
}

class DeviceSink final : public ToneSink {
 public:
  DeviceSink() : device_(std::make_shared<Device>()), opener_(OpenDevice, device_) {}
  ~DeviceSink() override;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  void Tone(int hz, int ticks) override {
    const AudioState state = device_->state.load();
    if (ticks <= 0 || state == AudioState::kSilent) {
      return;
    }
    device_->queue.Push({hz, ticks}, state == AudioState::kPlaying ? kFullWait : 0ms);
  }
  AudioState State() const override { return device_->state.load(); }

 private:
  std::shared_ptr<Device> device_;
  std::thread opener_;
};

DeviceSink::~DeviceSink() {
  {
    std::unique_lock lock(device_->mutex);
    if (!device_->settled.wait_for(lock, kOpenGrace, [this] { return device_->opener_done; })) {
      device_->abandoned = true;
      lock.unlock();
      opener_.detach();
      return;
    }
  }
  opener_.join();
  if (device_->state.load() != AudioState::kPlaying) {
    return;
  }
  ToneStream& stream = *device_->stream;
  WaitUntil([&] { return device_->queue.Empty() && stream.Idle(); }, kDrainLimit);
  stream.RequestStop();
  WaitUntil([&] { return stream.Idle(); }, kFadeLimit);
  CloseQuietly(device_->id);
}

#endif  // TORVEL_HAVE_SDL2

}  // namespace

std::unique_ptr<ToneSink> OpenAudio(bool mute) {
#ifdef TORVEL_HAVE_SDL2
  if (!mute) {
    try {
      return std::make_unique<DeviceSink>();
    } catch (const std::system_error&) {
      // No thread to open the device on: the game goes on silent.
    }
  }
#else
  (void)mute;
#endif
  return std::make_unique<SilentSink>();
}

}  // namespace torvel
