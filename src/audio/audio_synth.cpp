#include "audio/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel {
namespace {

constexpr double kEndEpsilon = 1e-9;

// The integral of the square wave (high in the first half of each period) from 0 to `x` periods.
double SquareIntegral(double x) {
  const double f = x - std::floor(x);
  return f < 0.5 ? f : 1.0 - f;
}

// cos(t) for 0 <= t <= pi/2, by its series to the term in t^22, whose successor is below
// 1e-18 there: the program's one cosine, which would otherwise load the maths library at start.
double Cosine(double t) {
  const double t2 = t * t;
  double value = 1.0;
  for (int k = 11; k >= 1; --k) value = 1.0 - value * t2 / ((2.0 * k - 1.0) * (2.0 * k));
  return value;
}

// A raised cosine from 0 at x = 0 to 1 at x = 1, symmetric about its middle.
double Ease(double x) {
  if (x >= 1.0) {
    return 1.0;
  }
  if (x <= 0.0) {
    return 0.0;
  }
  if (x > 0.5) {
    return 1.0 - Ease(1.0 - x);
  }
  return 0.5 - 0.5 * Cosine(std::numbers::pi * x);
}

}  // namespace

ToneQueue::ToneQueue(std::size_t capacity) : ring_(std::max<std::size_t>(capacity, 1)) {}

bool ToneQueue::Push(ToneRequest tone, std::chrono::milliseconds max_wait) {
  std::unique_lock lock(mutex_);
  if (!not_full_.wait_for(lock, max_wait, [this] { return size_ < ring_.size(); })) {
    return false;
  }
  ring_[(head_ + size_) % ring_.size()] = tone;
  ++size_;
  return true;
}

std::optional<ToneRequest> ToneQueue::TryPop() {
  std::optional<ToneRequest> tone;
  {
    std::lock_guard lock(mutex_);
    if (size_ == 0) {
      return tone;
    }
    tone = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --size_;
  }
  not_full_.notify_one();
  return tone;
}

bool ToneQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return size_ == 0;
}

bool ToneQueue::PushClick(ToneRequest tone) {
  if (tone.ticks <= 0) return false;
  tone.click = true;
  bool idle = false;
  if (!click_busy_.compare_exchange_strong(idle, true)) return false;
  if (!Push(tone, std::chrono::milliseconds(0))) {
    click_busy_.store(false);
    return false;
  }
  return true;
}

void ToneQueue::Clear() {
  {
    std::lock_guard lock(mutex_);
    head_ = 0;
    size_ = 0;
  }
  click_busy_.store(false);
  not_full_.notify_all();
}

ToneStream::ToneStream(ToneQueue& queue, int sample_rate)
    : queue_(queue), rate_(sample_rate), fade_samples_(kFadeSeconds * sample_rate) {}

bool ToneStream::Fill(std::span<float> out) {
  if (stop_requested_.load() && !stopping_) {
    BeginStop();
  }
  bool sounded = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Silence looks at the queue once a callback, not once a sample: idle sound costs nothing.
    if (!active_ && !StartFromSilence()) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), 0.0F);
      break;
    }
    out[i] = NextSample();
    sounded = true;
  }
  idle_.store(!active_ && (stopping_ || queue_.Empty()));
  return sounded;
}

// The wave's mean over one sample, across a join where a tone ends inside it.
float ToneStream::NextSample() {
  double sum = 0;
  double filled = 0;
  while (active_ && filled < 1.0) {
    if (!ending_decided_ && remaining_ <= fade_samples_ + 1.0) {
      DecideEnding();
    }
    const double span = std::min(1.0 - filled, remaining_);
    const double gain = Gain(elapsed_ + span / 2, remaining_ - span / 2);
    // SquareIntegral's slope is the wave itself, so this is the wave's integral over the span.
    sum += gain * (SquareIntegral(phase_ + step_ * span) - SquareIntegral(phase_)) / step_;
    phase_ += step_ * span;
    phase_ -= std::floor(phase_);
    remaining_ -= span;
    elapsed_ += span;
    filled += span;
    if (remaining_ <= kEndEpsilon) {
      EndTone();
    }
  }
  return static_cast<float>(kAmplitude * sum);
}

bool ToneStream::StartFromSilence() {
  if (stopping_) {
    return false;
  }
  while (const auto tone = queue_.TryPop()) {
    if (tone->ticks > 0) {
      idle_.store(false);
      phase_ = 0;
      elapsed_ = 0;
      lag_ = 0;
      StartTone(*tone);
      return true;
    }
  }
  return false;
}

// The tone's length is a whole number of half periods, so it ends at an edge of its own wave.
void ToneStream::StartTone(ToneRequest tone) {
  const double highest = rate_ / 4.0;
  const double hz =
      std::clamp(static_cast<double>(tone.hz), static_cast<double>(kLowestHz), highest);
  step_ = hz / rate_;
  const double half_period = 0.5 / step_;
  const double exact = tone.ticks * rate_ / kTicksPerSecond;
  const double halves =
      std::max(1.0, static_cast<double>(RoundHalfAway((exact - lag_) / half_period)));
  remaining_ = halves * half_period;
  lag_ += remaining_ - exact;
  active_ = true;
  click_ = tone.click;
  ending_decided_ = false;
  fading_out_ = false;
}

// Close to its end a tone learns whether another follows: then it joins it, else it fades out.
void ToneStream::DecideEnding() {
  ending_decided_ = true;
  if (!stopping_) {
    while (const auto tone = queue_.TryPop()) {
      if (tone->ticks > 0) {
        next_ = tone;
        return;
      }
    }
  }
  fading_out_ = true;
}

void ToneStream::EndTone() {
  active_ = false;
  if (click_) {
    click_ = false;
    queue_.ClickDone();
  }
  if (!next_) {
    return;
  }
  // The tone ended on an edge: the next one goes on from there, high or low as the wave would.
  phase_ = std::abs(phase_ - 0.5) < 0.25 ? 0.5 : 0.0;
  const ToneRequest tone = *next_;
  next_.reset();
  StartTone(tone);
}

// A full fade from wherever the wave is, a little longer or shorter than the tone had left.
void ToneStream::BeginStop() {
  stopping_ = true;
  next_.reset();
  if (active_ && !fading_out_) {
    remaining_ = fade_samples_;
    ending_decided_ = true;
    fading_out_ = true;
  }
}

double ToneStream::Gain(double elapsed, double remaining) const {
  double gain = Ease(elapsed / fade_samples_);
  if (fading_out_) {
    gain *= Ease(remaining / fade_samples_);
  }
  return gain;
}

OutputSchedule::Decision OutputSchedule::Next(Clock::time_point now, bool pending,
                                              Clock::time_point last_sound) const {
  if (!open_) {
    return pending ? Decision{Step::kOpen, std::nullopt} : Decision{Step::kWait, std::nullopt};
  }
  if (pending) {
    return {Step::kWait, now + linger_};  // it sounds: look again once it may have ended
  }
  const Clock::time_point quiet_until = std::max(opened_, last_sound) + linger_;
  if (now >= quiet_until) {
    return {Step::kClose, std::nullopt};
  }
  return {Step::kWait, quiet_until};
}

std::vector<float> RenderTones(std::span<const ToneRequest> tones, int sample_rate,
                               std::size_t chunk) {
  ToneQueue queue(tones.size() + 1);
  for (const ToneRequest& tone : tones) {
    queue.Push(tone, std::chrono::milliseconds(0));
  }
  ToneStream stream(queue, sample_rate);
  std::vector<float> samples;
  std::vector<float> buffer(chunk);
  do {
    stream.Fill(buffer);
    samples.insert(samples.end(), buffer.begin(), buffer.end());
  } while (!stream.Idle());
  return samples;
}

}  // namespace torvel
