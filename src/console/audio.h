// The speaker: tones in Hz and clock ticks, queued and sounded in order while the program goes on.
#pragma once

#include <memory>

namespace torvel {

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Queues a tone; waits only while the queue is full.
  virtual void Tone(int hz, int ticks) = 0;
};

// The machine's audio output, or a silent sink when `mute` is set or no device answers. Never
// prints, and never holds up the caller for long.
std::unique_ptr<ToneSink> OpenAudio(bool mute);

}  // namespace torvel
