// The speaker's sound as plain code: a queue of tones and the square wave made from it. The audio
// device's callback and the tests run the same code, so a test measures what would have sounded.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "console/clock.h"

namespace torvel {

inline constexpr int kLowestHz = 37;

struct ToneRequest {
  int hz = 0;
  double ticks = 0;
  bool click = false;  // a refused key's click: feedback, never queued behind another
};

// Tones waiting to sound, filled by the game and emptied by the audio thread. Its size is fixed,
// so a device that stops asking for samples cannot make it grow without bound.
class ToneQueue {
 public:
  explicit ToneQueue(std::size_t capacity);

  // Waits while the queue is full, at most `max_wait`; false when the tone had to be dropped.
  bool Push(ToneRequest tone, std::chrono::milliseconds max_wait);
  // Never waits longer than the other side's short push: safe on the audio thread.
  std::optional<ToneRequest> TryPop();
  bool Empty() const;
  void Clear();
  // Queues a click unless one is still waiting or sounding: clicks never build a backlog.
  // Never waits. False when the click adds nothing.
  bool PushClick(ToneRequest tone);
  // The click that was sounding has ended: the next one may be queued.
  void ClickDone() { click_busy_.store(false); }

 private:
  mutable std::mutex mutex_;
  std::condition_variable not_full_;
  std::vector<ToneRequest> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::atomic<bool> click_busy_{false};
};

// Turns the queued tones into samples of a square wave, one after another, silence when none
// waits. A tone that follows another joins it at one of the wave's own edges with its phase
// carried on, so there is neither a gap nor a runt pulse; a sound that starts from or ends in
// silence fades in or out over a couple of milliseconds. Each tone ends at the wave edge nearest
// to its exact end on the clock-tick timeline, so the rounding never adds up over a run of tones.
class ToneStream {
 public:
  static constexpr float kAmplitude = 0.25F;
  static constexpr double kFadeSeconds = 0.002;

  ToneStream(ToneQueue& queue, int sample_rate);

  // The next samples, in [-kAmplitude, kAmplitude]; true when any of them sounds.
  bool Fill(std::span<float> out);
  // Fades out what sounds now and plays nothing more; may be called from any thread.
  void RequestStop() { stop_requested_.store(true); }
  // True once nothing sounds: the queue is done, or a requested stop has faded out.
  bool Idle() const { return idle_.load(); }
  int SampleRate() const { return rate_; }

 private:
  float NextSample();
  bool StartFromSilence();
  void StartTone(ToneRequest tone);
  void EndTone();
  void DecideEnding();
  void BeginStop();
  double Gain(double elapsed, double remaining) const;

  ToneQueue& queue_;
  int rate_;
  double fade_samples_;
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> idle_{true};
  bool stopping_ = false;

  bool active_ = false;   // a tone sounds now
  bool click_ = false;    // ... and it is a click
  double step_ = 0;       // periods per sample
  double phase_ = 0;      // in periods, [0, 1): the first half of a period is high
  double remaining_ = 0;  // samples until the tone's end
  double elapsed_ = 0;    // samples since the sound came out of silence
  double lag_ = 0;        // samples by which the tone's start trails its exact start
  bool ending_decided_ = false;
  bool fading_out_ = false;
  std::optional<ToneRequest> next_;
};

// When the audio output is open. An open output wakes the process for every buffer even while it
// plays silence, and keeps the sound server busy; so once the sound has ended and `linger` has
// passed with nothing queued, the output closes, and the next tone opens it again. The linger
// keeps it open across the short gaps of a melody or a run of clicks. Fed the times, it only
// decides; the caller opens and closes and reports back.
class OutputSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Step { kOpen, kClose, kWait };
  struct Decision {
    Step step = Step::kWait;
    std::optional<Clock::time_point> wake;  // for kWait: when to ask again; none: at the next tone
  };

  explicit OutputSchedule(Clock::duration linger) : linger_(linger) {}

  // `pending`: a tone waits or sounds; `last_sound`: when the output last took a sounding buffer.
  Decision Next(Clock::time_point now, bool pending, Clock::time_point last_sound) const;
  void Opened(Clock::time_point now) {
    open_ = true;
    opened_ = now;
  }
  void Closed() { open_ = false; }
  bool Open() const { return open_; }

 private:
  Clock::duration linger_;
  bool open_ = false;
  Clock::time_point opened_{};
};

// Renders `tones`, queued at once, to samples until they have all sounded, asking for `chunk`
// samples at a time as a device callback would.
std::vector<float> RenderTones(std::span<const ToneRequest> tones, int sample_rate,
                               std::size_t chunk = 1024);

}  // namespace torvel
