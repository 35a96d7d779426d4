#include "device_output.h"

#include <pthread.h>

#include <algorithm>
#include <span>

namespace torvel {
namespace {

using namespace std::chrono_literals;

constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 1024;  // about 21 ms a callback
// An open output wakes the process for every buffer, silent or not: it closes this long after the
// last sound, which spans the gaps inside the game's melodies and a player's run of keys.
constexpr auto kLinger = 500ms;
constexpr auto kLoadingDelay = 20ms;  // from the first screen to the loading of the libraries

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
// The thread first lets the terminal show the first screen: the libraries' loading takes the
// processor for tens of milliseconds, and beside it the terminal (on a busy or a single core)
// gets the screen out later. No player's key comes that soon; a tone that does waits queued.
bool ClosedBeforeLoading(Device& device) {
  std::unique_lock lock(device.mutex);
  return device.settled.wait_for(lock, kLoadingDelay, [&] { return device.closing; });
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

}  // namespace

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

}  // namespace torvel
