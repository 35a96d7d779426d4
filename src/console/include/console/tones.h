// The speaker as the console sees it: tones in Hz and clock ticks, queued and sounded in order
// while the program goes on.
#pragma once

namespace torvel {

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Queues a tone of `hz` for `ticks` clock ticks (a fraction of a tick for the halved tones of
  // the faster computer); never waits: a tone that finds the queue full (a device that stopped
  // taking samples) is dropped.
  virtual void Tone(int hz, double ticks) = 0;
  // A refused key's click: adds nothing while another click still waits or sounds. A sink
  // without a device of its own takes it as any tone.
  virtual void Click(int hz, int ticks) { Tone(hz, ticks); }
  // The first screen is up: loading the sound can no longer delay it. The console calls this
  // once, after its first Present; until then a sink loads nothing and starts no thread.
  virtual void Begin() {}
};

}  // namespace torvel
