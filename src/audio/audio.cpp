#include "audio/audio.h"

#include <system_error>

#ifdef TORVEL_HAVE_SDL2
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "audio/audio_synth.h"
#include "sdl_library.h"
#endif

namespace torvel {
namespace {

class SilentSink final : public AudioOutput {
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
constexpr auto kOpenGrace = 100ms;       // closing waits no longer for a device still opening
// Loading the sound libraries beside the program's own start-up still delays its first screen by
// a few milliseconds, through the locks the two threads share in the loader and the kernel; even
// a second thread that only waits made the start a millisecond slower. So the opening thread is
// started only when the console says the first screen is out (Begin). No tone comes before the
// player's first key, and one that does is queued until the device is open.
constexpr auto kDrainLimit = 200ms;  // closing lets what is queued sound no longer
constexpr auto kFadeLimit = 60ms;    // and then waits no longer for the fade-out
constexpr auto kCloseLimit = 300ms;  // and a device that will not close: the program ends anyway
// An open output wakes the process for every buffer, silent or not: it closes this long after the
// last sound, which spans the gaps inside the game's melodies and a player's run of keys.
constexpr auto kLinger = 500ms;

using Clock = std::chrono::steady_clock;

// What the game's thread, the keeper thread (which opens, closes and reopens the output) and
// SDL's audio thread share.
struct Device {
  ToneQueue queue{kQueueTones};
  std::unique_ptr<ToneStream> stream;
  std::atomic<AudioState> state{AudioState::kOpening};
  Sdl sdl;
  SDL_AudioDeviceID id = 0;  // the keeper's own: the open output, or 0
  int rate = 0;
  std::atomic<bool> output_open{false};  // while it is, a tone needs no keeper to sound
  std::atomic<bool> hold{false};         // the output is about to close: the callback takes no tone
  std::atomic<Clock::rep> last_sound{0};  // when the callback last sounded, on Clock
  std::mutex mutex;
  std::condition_variable settled;
  std::condition_variable wake;  // the keeper's: a tone for a closed output, or the end
  bool opener_done = false;
  bool closing = false;    // the sink is closing: an opener that has not started loading stops
  bool abandoned = false;  // the sink is gone: the opener closes what it opened
  bool stop = false;       // what was queued has sounded or been cut: close for good
  std::atomic<bool> finished{false};  // the output and SDL's audio are closed
};

void FillFromStream(void* user, Uint8* bytes, int length) {
  auto* device = static_cast<Device*>(user);
  const std::span out(reinterpret_cast<float*>(bytes), length / sizeof(float));
  if (device->hold.load()) {
    std::fill(out.begin(), out.end(), 0.0F);
    return;
  }
  if (device->stream->Fill(out)) {
    device->last_sound.store(Clock::now().time_since_epoch().count());
  }
}

SDL_AudioSpec WantedSpec(Device& device, int rate) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &FillFromStream;
  want.userdata = &device;
  return want;
}

SDL_AudioDeviceID OpenQuietly(Device& device, int& rate) {
  QuietStderr quiet;
  Sdl& sdl = device.sdl;
  if (!sdl.Load()) {
    return 0;
  }
  sdl.LogSetOutputFunction(&IgnoreSdlLog, nullptr);
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal owns SIGINT and SIGTERM
  sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Torvel");
  SilenceAlsa();
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return 0;
  }
  SilenceAlsa();  // in case SDL loaded ALSA only now, as a driver of its own
  const SDL_AudioSpec want = WantedSpec(device, kSampleRate);
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      sdl.OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  rate = have.freq;
  return id;
}

void CloseQuietly(const Sdl& sdl, SDL_AudioDeviceID id) {
  sdl.CloseAudioDevice(id);
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

// Settles the device as silent, or as playing on `id` once the stream that feeds it exists.
void Settle(Device& device, SDL_AudioDeviceID id, int rate) {
  std::lock_guard lock(device.mutex);
  device.opener_done = true;
  if (id != 0 && !device.abandoned) {
    device.stream = std::make_unique<ToneStream>(device.queue, rate);
    device.id = id;
    device.rate = rate;
    device.output_open = true;
    device.state = AudioState::kPlaying;
    device.sdl.PauseAudioDevice(id, 0);  // devices open paused: no callback before the stream
  } else {
    if (id != 0) {
      CloseQuietly(device.sdl, id);
    }
    device.state = AudioState::kSilent;
    device.queue.Clear();
  }
  device.settled.notify_all();
}

// Whether the sink closed before the opening thread got going: then nothing is loaded at all.
bool ClosedBeforeLoading(Device& device) {
  std::lock_guard lock(device.mutex);
  return device.closing;
}

// Opens the output again for a tone, at the rate the stream was made for (SDL converts if the
// device has changed meanwhile). False when it will not open: the queued tones are dropped, and
// the next tone tries again.
bool Reopen(Device& device) {
  QuietStderr quiet;
  const SDL_AudioSpec want = WantedSpec(device, device.rate);
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = device.sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    device.queue.Clear();
    return false;
  }
  device.id = id;
  device.output_open = true;
  device.sdl.PauseAudioDevice(id, 0);
  return true;
}

// Closes the output unless a tone got to the callback since the keeper looked: the callback is
// held first, so no tone is begun and then cut by the close; one that comes meanwhile stays
// queued, and the keeper opens the output again for it.
bool CloseWhenQuiet(Device& device) {
  device.hold = true;
  device.sdl.LockAudioDevice(device.id);  // a callback under way finishes first
  const bool quiet = device.stream->Idle() && device.queue.Empty();
  device.sdl.UnlockAudioDevice(device.id);
  if (!quiet) {
    device.hold = false;
    return false;
  }
  device.sdl.CloseAudioDevice(device.id);
  device.id = 0;
  device.output_open = false;  // before the keeper looks at the queue again
  device.hold = false;
  return true;
}

Clock::time_point LastSound(const Device& device) {
  return Clock::time_point(Clock::duration(device.last_sound.load()));
}

// Keeps the output open while there is sound and a little after, closed otherwise, until the
// sink has finished with it; then closes it for good.
void KeepOutput(Device& device) {
  OutputSchedule schedule(kLinger);
  schedule.Opened(Clock::now());
  std::unique_lock lock(device.mutex);
  while (!device.stop) {
    const bool pending = !device.queue.Empty() || !device.stream->Idle();
    const OutputSchedule::Decision decision =
        schedule.Next(Clock::now(), pending, LastSound(device));
    if (decision.step == OutputSchedule::Step::kWait) {
      if (decision.wake) {
        device.wake.wait_until(lock, *decision.wake);
      } else {
        device.wake.wait(lock);
      }
      continue;
    }
    lock.unlock();
    if (decision.step == OutputSchedule::Step::kOpen) {
      if (Reopen(device)) {
        schedule.Opened(Clock::now());
      }
    } else if (CloseWhenQuiet(device)) {
      schedule.Closed();
    }
    lock.lock();
  }
  lock.unlock();
  if (device.id != 0) {
    device.sdl.CloseAudioDevice(device.id);
    device.output_open = false;
  }
  device.sdl.QuitSubSystem(SDL_INIT_AUDIO);
  device.finished = true;
}

// Runs on its own thread, so neither loading the libraries nor a slow sound server ever delays
// the first screen; then stays to close the output while it is idle and reopen it for a tone.
void OpenDevice(const std::shared_ptr<Device>& device) {
  pthread_setname_np(pthread_self(), "TorvelAudio");
  if (ClosedBeforeLoading(*device)) {
    Settle(*device, 0, 0);
    return;
  }
  int rate = 0;
  const SDL_AudioDeviceID id = OpenQuietly(*device, rate);
  Settle(*device, id, rate);
  if (id != 0 && device->state.load() == AudioState::kPlaying) {
    KeepOutput(*device);
  }
  if (device->sdl.TLSCleanup != nullptr) {
    device->sdl.TLSCleanup();  // SDL keeps its error text per thread, and this is none of its own
  }
}

// A thread that runs `body` with every signal blocked, so that only the main thread answers
// them, also in the threads the sound libraries start from it. Throws std::system_error when no
// thread can be made.
template <typename Body>
std::thread QuietThread(Body body) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

template <typename Done>
void WaitUntil(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(2ms);
  }
}

class DeviceSink final : public AudioOutput {
 public:
  DeviceSink() : device_(std::make_shared<Device>()) {}
  ~DeviceSink() override;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  void Tone(int hz, int ticks) override {
    const AudioState state = device_->state.load();
    if (ticks <= 0 || state == AudioState::kSilent) {
      return;
    }
    if (device_->queue.Push({hz, ticks}, 0ms)) WakeKeeper();
  }
  void Click(int hz, int ticks) override {
    if (device_->state.load() != AudioState::kSilent && device_->queue.PushClick({hz, ticks})) {
      WakeKeeper();
    }
  }
  AudioState State() const override { return device_->state.load(); }
  void Begin() override {
    if (opener_.joinable() || device_->state.load() == AudioState::kSilent) return;
    try {
      opener_ = QuietThread([device = device_] { OpenDevice(device); });
    } catch (const std::system_error&) {
      // No thread to open the device on (a process or memory limit): the game plays silent.
      device_->state = AudioState::kSilent;
      device_->queue.Clear();
    }
  }

 private:
  // A closed output opens again for the tone just queued. The keeper holds the lock only while
  // it decides, never across a call into SDL, so this does not wait on the device.
  void WakeKeeper() {
    if (!device_->output_open.load()) {
      std::lock_guard lock(device_->mutex);
      device_->wake.notify_one();
    }
  }

  std::shared_ptr<Device> device_;
  std::thread opener_;
};

DeviceSink::~DeviceSink() {
  if (!opener_.joinable()) {
    return;  // never begun: nothing was loaded or opened
  }
  {
    std::unique_lock lock(device_->mutex);
    device_->closing = true;
    device_->settled.notify_all();
    device_->wake.notify_all();
    if (!device_->settled.wait_for(lock, kOpenGrace, [this] { return device_->opener_done; })) {
      device_->abandoned = true;
      lock.unlock();
      opener_.detach();
      return;
    }
  }
  if (device_->state.load() != AudioState::kPlaying) {
    opener_.join();  // it found no device and has returned
    return;
  }
  // A closed output with a tone queued is being opened again for it: the drain waits for that.
  ToneStream& stream = *device_->stream;
  WaitUntil([&] { return device_->queue.Empty() && stream.Idle(); }, kDrainLimit);
  stream.RequestStop();
  WaitUntil([&] { return stream.Idle(); }, kFadeLimit);
  {
    std::lock_guard lock(device_->mutex);
    device_->stop = true;
    device_->wake.notify_all();
  }
  // A device that stopped taking samples can hang its close (or an opening) for good: the keeper
  // that closes it gets a deadline, after which the program goes on without it.
  WaitUntil([&] { return device_->finished.load(); }, kCloseLimit);
  if (device_->finished.load()) {
    opener_.join();
  } else {
    opener_.detach();
  }
}

#endif  // TORVEL_HAVE_SDL2

}  // namespace

std::unique_ptr<AudioOutput> OpenAudio(bool mute) {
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
