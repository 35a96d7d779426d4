#include "audio/audio.h"

#include <system_error>

#ifdef TORVEL_HAVE_AUDIO_DEVICE
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "audio/outlets.h"
#include "device_output.h"
#endif

namespace torvel {
namespace {

class SilentSink final : public AudioOutput {
 public:
  void Tone(int, double) override {}
  AudioState State() const override { return AudioState::kSilent; }
};

#ifdef TORVEL_HAVE_AUDIO_DEVICE

using namespace std::chrono_literals;

constexpr auto kOpenGrace = 100ms;  // closing waits no longer for a device still opening
// Loading the sound libraries beside the program's own start-up still delays its first screen by
// a few milliseconds, through the locks the two threads share in the loader and the kernel; even
// a second thread that only waits made the start a millisecond slower. So the opening thread is
// started only when the console says the first screen is out (Begin). No tone comes before the
// player's first key, and one that does is queued until the device is open.
constexpr auto kDrainLimit = 200ms;  // closing lets what is queued sound no longer
constexpr auto kFadeLimit = 60ms;    // and then waits no longer for the fade-out
constexpr auto kCloseLimit = 300ms;  // and a device that will not close: the program ends anyway
// What the output buffers ahead of the speaker: a sound that ended longer ago than this has
// left only silence in the device.
constexpr auto kSoundTail = 150ms;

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
  explicit DeviceSink(const SoundOutlets& outlets) : device_(std::make_shared<Device>()) {
    device_->outlets = outlets;
  }
  ~DeviceSink() override;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  void Tone(int hz, double ticks) override {
    const AudioState state = device_->state.load();
    if (ticks <= 0 || state == AudioState::kSilent) {
      return;
    }
    if (device_->queue.Push({hz, ticks}, 0ms)) WakeKeeper();
  }
  void Click(int hz, int ticks) override {
    if (device_->state.load() != AudioState::kSilent &&
        device_->queue.PushClick({hz, static_cast<double>(ticks)})) {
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
  void Leave() override;

 private:
  // A closed output opens again for the tone just queued. The keeper holds the lock only while
  // it decides, never across a call into a library, so this does not wait on the device.
  void WakeKeeper() {
    if (!device_->output_open.load()) {
      std::lock_guard lock(device_->mutex);
      device_->wake.notify_one();
    }
  }
  // Lets what is queued sound within the deadlines, then closes the output and waits, within its
  // deadline, for the keeper to have closed it.
  void DrainAndClose();

  std::shared_ptr<Device> device_;
  std::thread opener_;
};

DeviceSink::~DeviceSink() {
  if (!opener_.joinable()) {
    return;  // never begun, or left: nothing is waited for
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
  DrainAndClose();
}

void DeviceSink::DrainAndClose() {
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

void DeviceSink::Leave() {
  if (!opener_.joinable()) return;
  device_->state = AudioState::kSilent;  // no tone is taken from here on
  {
    std::unique_lock lock(device_->mutex);
    device_->closing = true;
    device_->settled.notify_all();
    if (!device_->opener_done) {
      // The library is still opening the output: the end of the process stops it.
      device_->abandoned = true;
      lock.unlock();
      opener_.detach();
      return;
    }
  }
  if (device_->stream == nullptr) {
    opener_.join();  // it found no output and has returned
    return;
  }
  const bool quiet = device_->queue.Empty() && device_->stream->Idle() &&
                     Clock::now() - LastSound(*device_) >= kSoundTail;
  if (!device_->output_open.load() || quiet) {
    // Nothing sounds and the output holds only silence: neither its close nor a close's wait on
    // the sound server is needed. The keeper stops where it is, so that no library is closing
    // anything while the process ends.
    {
      std::lock_guard lock(device_->mutex);
      device_->left = true;
    }
    opener_.detach();
    return;
  }
  DrainAndClose();
}

#endif  // TORVEL_HAVE_AUDIO_DEVICE

}  // namespace

std::unique_ptr<AudioOutput> OpenAudio(bool mute) {
#ifdef TORVEL_HAVE_AUDIO_DEVICE
  if (mute) return std::make_unique<SilentSink>();
  const SoundOutlets outlets = FindSoundOutlets();
  if (!outlets.Any()) return std::make_unique<SilentSink>();
  try {
    return std::make_unique<DeviceSink>(outlets);
  } catch (const std::system_error&) {
    // No memory for the device's state: the game goes on silent.
  }
#else
  (void)mute;
#endif
  return std::make_unique<SilentSink>();
}

}  // namespace torvel
