// SDL2's audio as the output: SDL's own thread asks for samples through a callback, and the
// keeper closes the device while it is idle and reopens it for a tone.
#include <algorithm>
#include <span>

#include "device_output.h"
#include "sdl_library.h"

namespace torvel {
namespace {

constexpr Uint16 kBufferSamples = 1024;  // about 21 ms a callback

void FillFromStream(void* user, Uint8* bytes, int length) {
  auto* device = static_cast<Device*>(user);
  const std::span out(reinterpret_cast<float*>(bytes), length / sizeof(float));
  if (device->hold.load()) {
    std::fill(out.begin(), out.end(), 0.0F);
    return;
  }
  if (device->stream->Fill(out)) NoteSound(*device);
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

class SdlOutput final : public Output {
 public:
  int Open(Device& device) override;
  void Start(Device&) override { sdl_.PauseAudioDevice(id_, 0); }
  void Keep(Device& device) override;
  void Close(Device&) override {
    sdl_.CloseAudioDevice(id_);
    sdl_.QuitSubSystem(SDL_INIT_AUDIO);
  }
  void ThreadEnds() override {
    // SDL keeps its error text per thread, and this is none of its own.
    if (sdl_.TLSCleanup != nullptr) sdl_.TLSCleanup();
  }

 private:
  bool Reopen(Device& device);
  bool CloseWhenQuiet(Device& device);

  Sdl sdl_;
  SDL_AudioDeviceID id_ = 0;  // the open output, or 0
  int rate_ = 0;
};

int SdlOutput::Open(Device& device) {
  if (!sdl_.Load()) return 0;
  sdl_.LogSetOutputFunction(&IgnoreSdlLog, nullptr);
  sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal owns SIGINT and SIGTERM
  sdl_.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Torvel");
  SilenceAlsa();
  if (sdl_.InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SilenceAlsa();  // in case SDL loaded ALSA only now, as a driver of its own
  const SDL_AudioSpec want = WantedSpec(device, kSampleRate);
  SDL_AudioSpec have{};
  id_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id_ == 0) {
    sdl_.QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  rate_ = have.freq;
  return rate_;
}

// Opens the output again for a tone, at the rate the stream was made for (SDL converts if the
// device has changed meanwhile). False when it will not open: the queued tones are dropped, and
// the next tone tries again.
bool SdlOutput::Reopen(Device& device) {
  QuietStderr quiet;
  const SDL_AudioSpec want = WantedSpec(device, rate_);
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    device.queue.Clear();
    return false;
  }
  id_ = id;
  device.output_open = true;
  sdl_.PauseAudioDevice(id, 0);
  return true;
}

// Closes the output unless a tone got to the callback since the keeper looked: the callback is
// held first, so no tone is begun and then cut by the close; one that comes meanwhile stays
// queued, and the keeper opens the output again for it.
bool SdlOutput::CloseWhenQuiet(Device& device) {
  device.hold = true;
  sdl_.LockAudioDevice(id_);  // a callback under way finishes first
  const bool quiet = device.stream->Idle() && device.queue.Empty();
  sdl_.UnlockAudioDevice(id_);
  if (!quiet) {
    device.hold = false;
    return false;
  }
  sdl_.CloseAudioDevice(id_);
  id_ = 0;
  device.output_open = false;  // before the keeper looks at the queue again
  device.hold = false;
  return true;
}

void SdlOutput::Keep(Device& device) {
  OutputSchedule schedule(kLinger);
  schedule.Opened(Clock::now());
  std::unique_lock lock(device.mutex);
  while (!device.stop) {
    if (device.left) {
      device.wake.wait(lock);
      continue;
    }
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
      if (Reopen(device)) schedule.Opened(Clock::now());
    } else if (CloseWhenQuiet(device)) {
      schedule.Closed();
    }
    lock.lock();
  }
  lock.unlock();
  if (id_ != 0) {
    sdl_.CloseAudioDevice(id_);
    device.output_open = false;
  }
  sdl_.QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

std::unique_ptr<Output> MakeSdlOutput() {
  return std::make_unique<SdlOutput>();
}

}  // namespace torvel
