// The sound output as one device: what the game's thread, the keeper thread and SDL's audio
// thread share, and the thread that opens the output, keeps it while there is sound and closes it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "audio/audio.h"
#include "audio/audio_synth.h"
#include "sdl_library.h"

namespace torvel {

// The game's longest burst is the five tones at a round's end; a full queue means a stuck device.
constexpr std::size_t kQueueTones = 64;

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

// Runs on its own thread, so neither loading the libraries nor a slow sound server ever delays
// the first screen; then stays to close the output while it is idle and reopen it for a tone.
void OpenDevice(const std::shared_ptr<Device>& device);

}  // namespace torvel
