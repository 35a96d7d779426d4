// The sound output as one device: what the game's thread, the keeper thread and the output's
// own thread share, and the thread that opens the output, keeps it while there is sound and
// closes it. The output is ALSA's library where it reaches a device or a server, else SDL2's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "audio/audio.h"
#include "audio/audio_synth.h"
#include "audio/outlets.h"

namespace torvel {

// The game's longest burst is the five tones at a round's end; a full queue means a stuck device.
constexpr std::size_t kQueueTones = 64;
constexpr int kSampleRate = 48000;
// An open output wakes the process for every buffer, silent or not: it closes this long after the
// last sound, which spans the gaps inside the game's melodies and a player's run of keys.
constexpr std::chrono::milliseconds kLinger{500};

using Clock = std::chrono::steady_clock;

// What the game's thread, the keeper thread (which opens, closes and reopens the output) and the
// output's own thread share.
struct Device {
  ToneQueue queue{kQueueTones};
  std::unique_ptr<ToneStream> stream;
  std::atomic<AudioState> state{AudioState::kOpening};
  SoundOutlets outlets;
  std::atomic<bool> output_open{false};  // while it is, a tone needs no keeper to sound
  std::atomic<bool> hold{false};         // the output is about to close: the callback takes no tone
  std::atomic<Clock::rep> last_sound{0};  // when the output last took a sounding buffer, on Clock
  std::mutex mutex;
  std::condition_variable settled;
  std::condition_variable wake;  // the keeper's: a tone for a closed output, or the end
  bool opener_done = false;
  bool closing = false;    // the sink is closing: an opener that has not started loading stops
  bool abandoned = false;  // the sink is gone: the opener closes what it opened
  bool stop = false;       // what was queued has sounded or been cut: close for good
  bool left = false;       // the program is ending: the keeper touches the output no more
  std::atomic<bool> finished{false};  // the output is closed for good
};

Clock::time_point LastSound(const Device& device);
void NoteSound(Device& device);

// One way out to the speaker: a library, found at run time, and the output it opens.
class Output {
 public:
  virtual ~Output() = default;
  // Loads the library and opens the output; the sample rate it plays at, or 0. Runs on a thread
  // of its own that is cancelled when it takes too long: it holds nothing that others wait on,
  // and nothing with a destructor (the cancel unwinds it without running any), and the caller
  // keeps stderr quiet meanwhile.
  virtual int Open(Device& device) = 0;
  // Under the device's lock, once the stream exists: the output may begin to take samples.
  virtual void Start(Device&) {}
  // Keeps the output open while there is sound and a little after, closed otherwise, until the
  // device stops; then closes it for good.
  virtual void Keep(Device& device) = 0;
  // Closes what Open opened, for a sink that is gone.
  virtual void Close(Device& device) = 0;
  // On the thread that is ending: what the library keeps for it.
  virtual void ThreadEnds() {}
};

// The outputs, or null where the build has none.
std::unique_ptr<Output> MakeAlsaOutput();
std::unique_ptr<Output> MakeSdlOutput();

// Runs on its own thread, so neither loading the libraries nor a slow sound server ever delays
// the first screen; then stays to close the output while it is idle and reopen it for a tone.
void OpenDevice(const std::shared_ptr<Device>& device);

}  // namespace torvel
