// The speaker: tones in Hz and clock ticks, queued and sounded in order while the program goes on.
#pragma once

#include <memory>

namespace torvel {

// kOpening while the device is still being set up in the background; tones queued meanwhile
// sound once it is open, or are dropped when it turns out there is none.
enum class AudioState { kOpening, kPlaying, kSilent };

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Queues a tone; never waits: a tone that finds the queue full (a device that stopped taking
  // samples) is dropped.
  virtual void Tone(int hz, int ticks) = 0;
  // A refused key's click: adds nothing while another click still waits or sounds.
  virtual void Click(int hz, int ticks) { Tone(hz, ticks); }
  virtual AudioState State() const { return AudioState::kSilent; }
  // The first screen is up: loading the audio libraries can no longer delay it. The display
  // calls this once; until then the sink loads nothing and starts no thread.
  virtual void Begin() {}
};

// The machine's audio output, or a silent sink when `mute` is set, SDL2 is not installed or no
// device answers. Never prints, and never holds up the caller: this only makes the sink, whose
// Begin() starts the thread that loads SDL2 and opens the device; closing drops whatever is
// still queued after a fraction of a second.
std::unique_ptr<ToneSink> OpenAudio(bool mute);

}  // namespace torvel
