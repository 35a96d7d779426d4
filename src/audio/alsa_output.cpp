// ALSA's library as the output: the keeper itself writes the samples, a period at a time, and
// closes the device while it is idle. The library reaches a sound card, or a sound server
// through its plugin.
#include <thread>
#include <vector>

#include "alsa_library.h"
#include "device_output.h"
#include "quiet_stderr.h"

namespace torvel {
namespace {

// About as much sound is buffered ahead as SDL's two buffers of 1024 samples hold.
constexpr unsigned kLatencyUs = 40000;
constexpr int kWriteTries = 3;

class AlsaOutput final : public Output {
 public:
  ~AlsaOutput() override = default;
  int Open(Device&) override {
    if (!alsa_.Load() || !OpenPcm()) return 0;
    return kSampleRate;
  }
  void Keep(Device& device) override;
  void Close(Device&) override { ClosePcm(); }

 private:
  bool OpenPcm();
  void ClosePcm();
  bool Write(const std::vector<float>& samples);
  void Pace();

  Alsa alsa_;
  AlsaPcm* pcm_ = nullptr;
  unsigned long period_ = 0;  // frames a write hands over
  unsigned long buffer_ = 0;  // frames the device holds
  Clock::time_point opened_{};
  double written_ = 0;  // frames written since the opening
};

bool AlsaOutput::OpenPcm() {
  AlsaPcm* pcm = nullptr;
  if (alsa_.pcm_open(&pcm, "default", kAlsaPlayback, 0) < 0) return false;
  // The library converts the rate and the format where the device has others.
  if (alsa_.pcm_set_params(pcm, kAlsaFloatLe, kAlsaRwInterleaved, 1, kSampleRate, 1, kLatencyUs) <
      0) {
    alsa_.pcm_close(pcm);
    return false;
  }
  unsigned long buffer = 0;
  unsigned long period = 0;
  if (alsa_.pcm_get_params(pcm, &buffer, &period) < 0 || period == 0 || buffer < period) {
    period = 512;
    buffer = 2048;
  }
  pcm_ = pcm;
  period_ = period;
  buffer_ = buffer;
  opened_ = Clock::now();
  written_ = 0;
  return true;
}

void AlsaOutput::ClosePcm() {
  if (pcm_ == nullptr) return;
  alsa_.pcm_close(pcm_);
  pcm_ = nullptr;
}

// An output that takes samples faster than they play (ALSA's null and file plugins take them
// at once) is held to the clock, so that the keeper does not spin; a sound card never gets here.
void AlsaOutput::Pace() {
  const double played = std::chrono::duration<double>(Clock::now() - opened_).count() * kSampleRate;
  const double ahead = written_ - played - static_cast<double>(buffer_);
  if (ahead > static_cast<double>(period_)) {
    std::this_thread::sleep_for(std::chrono::duration<double>(ahead / kSampleRate));
  }
}

// False when the device fails for good: an underrun or a suspend is recovered from.
bool AlsaOutput::Write(const std::vector<float>& samples) {
  const float* data = samples.data();
  unsigned long left = samples.size();
  for (int tries = 0; left > 0 && tries < kWriteTries;) {
    const long n = alsa_.pcm_writei(pcm_, data, left);
    if (n < 0) {
      if (alsa_.pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
      ++tries;
      continue;
    }
    data += n;
    left -= static_cast<unsigned long>(n);
    written_ += static_cast<double>(n);
  }
  return left == 0;
}

void AlsaOutput::Keep(Device& device) {
  OutputSchedule schedule(kLinger);
  schedule.Opened(Clock::now());
  std::vector<float> samples(period_);
  for (;;) {
    {
      std::unique_lock lock(device.mutex);
      if (device.stop) break;
      if (device.left) {
        device.wake.wait(lock);
        continue;
      }
      const bool pending = !device.queue.Empty() || !device.stream->Idle();
      const OutputSchedule::Decision decision =
          schedule.Next(Clock::now(), pending, LastSound(device));
      if (decision.step == OutputSchedule::Step::kWait && pcm_ == nullptr) {
        if (decision.wake) {
          device.wake.wait_until(lock, *decision.wake);
        } else {
          device.wake.wait(lock);
        }
        continue;
      }
      if (decision.step != OutputSchedule::Step::kWait) {
        // The keeper alone fills the stream, so nothing sounds now: a tone queued meanwhile is
        // seen on the next pass, with the output closed.
        lock.unlock();
        if (decision.step == OutputSchedule::Step::kClose) {
          ClosePcm();
          device.output_open = false;
          schedule.Closed();
        } else {
          QuietStderr quiet;
          if (OpenPcm()) {
            samples.assign(period_, 0.0F);
            device.output_open = true;
            schedule.Opened(Clock::now());
          } else {
            device.queue.Clear();  // the next tone tries again
          }
        }
        continue;
      }
    }
    if (device.stream->Fill(samples)) NoteSound(device);
    Pace();
    if (!Write(samples)) {
      ClosePcm();
      device.output_open = false;
      schedule.Closed();
      device.queue.Clear();
    }
  }
  if (pcm_ != nullptr) {
    alsa_.pcm_drain(pcm_);  // what is buffered is the end of the sound: it plays out
    ClosePcm();
    device.output_open = false;
  }
}

}  // namespace

std::unique_ptr<Output> MakeAlsaOutput() {
  return std::make_unique<AlsaOutput>();
}

}  // namespace torvel
