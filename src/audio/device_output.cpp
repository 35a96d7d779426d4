#include "device_output.h"

#include <pthread.h>

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "quiet_stderr.h"

namespace torvel {
namespace {

using namespace std::chrono_literals;

constexpr auto kLoadingDelay = 20ms;  // from the first screen to the loading of the libraries
// A library that has not opened the output by then is given up: ALSA reading an endless
// configuration file (ALSA_CONFIG_PATH=/dev/zero) would take a core and memory without end.
// The slowest honest opening seen, SDL's fifty libraries from a cold disk, takes a fraction.
constexpr auto kOpenDeadline = 2s;

// Whether the sink closed before the opening thread got going: then nothing is loaded at all.
// The thread first lets the terminal show the first screen: the libraries' loading takes the
// processor for milliseconds, and beside it the terminal (on a busy or a single core) gets the
// screen out later. No player's key comes that soon; a tone that does waits queued.
bool ClosedBeforeLoading(Device& device) {
  std::unique_lock lock(device.mutex);
  return device.settled.wait_for(lock, kLoadingDelay, [&] { return device.closing; });
}

// The outputs to try, in order: ALSA's small library wherever it can reach something; SDL2 where
// the player named one of SDL's drivers, where ALSA's library is missing or cannot reach the
// sound server, or where there is no ALSA at all (other systems).
std::vector<std::unique_ptr<Output>> Candidates(const SoundOutlets& outlets) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (!outlets.sdl_driver) {
    if (auto alsa = MakeAlsaOutput()) {
      outputs.push_back(std::move(alsa));
      if (!outlets.server) return outputs;
    }
  }
  if (auto sdl = MakeSdlOutput()) outputs.push_back(std::move(sdl));
  return outputs;
}

// The opening as the thread that does it and the keeper share it. Given up, it is left to the
// thread, which may still be in a library: it is never freed then.
struct OpenJob {
  std::shared_ptr<Device> device;
  std::vector<std::unique_ptr<Output>> candidates;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool given_up = false;  // the deadline passed: whatever opens is closed again
  Output* opened = nullptr;
  int rate = 0;
};

void FinishOpening(OpenJob& job, Output* opened, int rate) {
  for (auto& candidate : job.candidates) candidate->ThreadEnds();
  std::lock_guard lock(job.mutex);
  job.finished = true;
  if (job.given_up) {
    if (opened != nullptr) opened->Close(*job.device);
    return;
  }
  job.opened = opened;
  job.rate = rate;
  job.done.notify_all();
}

// The opening thread: the libraries' calls alone, through frames that hold nothing to clean
// up, so that a cancel unwinds through them without any C++ handler. The program's C++ runtime
// is linked in statically and cannot take part in the C library's unwinding of a cancel.
void* RunOpening(void* arg) {
  auto* job = static_cast<OpenJob*>(arg);
  Output* opened = nullptr;
  int rate = 0;
  for (std::size_t i = 0; i < job->candidates.size() && opened == nullptr; ++i) {
    rate = job->candidates[i]->Open(*job->device);
    if (rate > 0) opened = job->candidates[i].get();
  }
  // From here on a cancel would cut a close in half: the deadline only stops the libraries.
  int state = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  FinishOpening(*job, opened, rate);
  return nullptr;
}

// The output, opened on a thread of its own within the deadline; null when none opened in time.
// A thread still in a library at the deadline is cancelled: it ends at its next read or wait,
// which is where a library reading a file or waiting on a server spends its time. What the
// library has allocated by then stays allocated, and its locks may stay taken: the output is not
// tried again.
std::unique_ptr<Output> OpenWithinDeadline(const std::shared_ptr<Device>& device, int& rate) {
  QuietStderr quiet;  // also while a library that was given up still runs
  auto job = std::make_unique<OpenJob>();
  job->device = device;
  job->candidates = Candidates(device->outlets);
  pthread_t opener{};
  if (pthread_create(&opener, nullptr, &RunOpening, job.get()) != 0) return nullptr;
  std::unique_lock lock(job->mutex);
  if (!job->done.wait_for(lock, kOpenDeadline, [&] { return job->finished; })) {
    job->given_up = true;
    lock.unlock();
    pthread_cancel(opener);
    pthread_detach(opener);
    job.release();
    return nullptr;
  }
  lock.unlock();
  pthread_join(opener, nullptr);
  rate = job->rate;
  for (auto& candidate : job->candidates) {
    if (candidate.get() == job->opened) return std::move(candidate);
  }
  return nullptr;
}

}  // namespace

#ifndef TORVEL_HAVE_ALSA
std::unique_ptr<Output> MakeAlsaOutput() {
  return nullptr;
}
#endif
#ifndef TORVEL_HAVE_SDL2
std::unique_ptr<Output> MakeSdlOutput() {
  return nullptr;
}
#endif

Clock::time_point LastSound(const Device& device) {
  return Clock::time_point(Clock::duration(device.last_sound.load()));
}

void NoteSound(Device& device) {
  device.last_sound.store(Clock::now().time_since_epoch().count());
}

void OpenDevice(const std::shared_ptr<Device>& device) {
  pthread_setname_np(pthread_self(), "TorvelAudio");
  std::unique_ptr<Output> output;
  int rate = 0;
  if (!ClosedBeforeLoading(*device)) output = OpenWithinDeadline(device, rate);
  bool playing = false;
  {
    std::lock_guard lock(device->mutex);
    device->opener_done = true;
    if (output && !device->abandoned) {
      device->stream = std::make_unique<ToneStream>(device->queue, rate);
      device->output_open = true;
      device->state = AudioState::kPlaying;
      output->Start(*device);  // an output opens paused: no sample is asked before the stream
      playing = true;
    } else {
      device->state = AudioState::kSilent;
      device->queue.Clear();
    }
    device->settled.notify_all();
  }
  if (output && !playing) output->Close(*device);
  if (playing) output->Keep(*device);
  device->finished = true;
  if (output) output->ThreadEnds();
}

}  // namespace torvel
