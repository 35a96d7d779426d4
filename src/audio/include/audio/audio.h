// The speaker: tones in Hz and clock ticks, queued and sounded in order while the program goes on.
#pragma once

#include <memory>

#include "console/tones.h"

namespace torvel {

// kOpening while the device is still being set up in the background; tones queued meanwhile
// sound once it is open, or are dropped when it turns out there is none.
enum class AudioState { kOpening, kPlaying, kSilent };

// The tone sink over the machine's audio output.
class AudioOutput : public ToneSink {
 public:
  // The tests' seam: the program never asks, it queues its tones whatever the state.
  virtual AudioState State() const { return AudioState::kSilent; }
  // The program is ending: a tone that still sounds may finish within the closing's deadlines,
  // but an output with nothing to play is not waited for; the end of the process closes it.
  // The sink sounds nothing more.
  virtual void Leave() {}
};

// The machine's audio output, or a silent sink when `mute` is set, nothing could take the sound
// (no device, no sound server, nothing that names one: then no library is loaded at all), or no
// library opens an output. Never prints, and never holds up the caller: this only makes the
// sink, whose Begin() starts the thread that loads the library and opens the device; closing
// drops whatever is still queued after a fraction of a second.
std::unique_ptr<AudioOutput> OpenAudio(bool mute);

}  // namespace torvel
