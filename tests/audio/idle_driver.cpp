// Opens the audio output as the program does and measures what idle sound costs, for
// bench/audio_idle.sh:
//   torvel_audio_idle SECONDS       sounds one click, then sits idle for SECONDS
//   torvel_audio_idle latency N     N times: waits until the idle output has closed, clicks, and
//                                   prints the milliseconds from the click to its first sounding
//                                   sample; then N clicks while the output is still open
// The latency mode sets SDL's disk driver itself, writing into a pipe this process reads: the
// driver writes each buffer as soon as the callback has filled it, at a sound card's pace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* StateName(torvel::AudioState state) {
  switch (state) {
    case torvel::AudioState::kOpening:
      return "opening";
    case torvel::AudioState::kPlaying:
      return "playing";
    case torvel::AudioState::kSilent:
      return "silent";
  }
  return "?";
}

bool OutputThreadRuns() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with("SDLAudio")) return true;
  }
  return false;
}

bool WaitForOutput(bool open) {
  const auto end = Clock::now() + 10s;
  while (OutputThreadRuns() != open && Clock::now() < end) std::this_thread::sleep_for(1ms);
  return OutputThreadRuns() == open;
}

// Reads the disk driver's pipe and notes when a sounding sample first arrives after Arm().
class PipeReader {
 public:
  explicit PipeReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)),  // never an end of file between openings
        thread_([this] { Run(); }) {}
  ~PipeReader() {
    done_ = true;
    const float wake = 0;
    (void)!write(fd_, &wake, sizeof wake);
    thread_.join();
    close(fd_);
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  void Arm() {
    heard_ = false;
    armed_ = true;
  }
  // The moment the sound arrived, waiting for it up to a second.
  bool Heard(Clock::time_point& at) {
    const auto end = Clock::now() + 1s;
    while (!heard_ && Clock::now() < end) std::this_thread::sleep_for(100us);
    at = Clock::time_point(Clock::duration(at_.load()));
    return heard_;
  }

 private:
  void Run() {
    std::vector<float> buffer(4096);
    while (!done_) {
      const ssize_t got = read(fd_, buffer.data(), buffer.size() * sizeof(float));
      if (got <= 0) continue;
      const auto now = Clock::now();
      const auto end = buffer.begin() + got / static_cast<ssize_t>(sizeof(float));
      if (armed_ && std::any_of(buffer.begin(), end, [](float s) { return s != 0; })) {
        at_ = now.time_since_epoch().count();
        armed_ = false;
        heard_ = true;
      }
    }
  }

  int fd_;
  std::atomic<bool> done_{false};
  std::atomic<bool> armed_{false};
  std::atomic<bool> heard_{false};
  std::atomic<Clock::rep> at_{0};
  std::thread thread_;
};

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void PrintFigures(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) {
    std::printf("%s none heard\n", what);
    return;
  }
  std::printf("%s min %.2f median %.2f max %.2f ms over %zu\n", what, ms.front(), ms[ms.size() / 2],
              ms.back(), ms.size());
}

int Latency(int rounds) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("torvel_latency_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string pipe = dir + "/device";
  mkfifo(pipe.c_str(), 0600);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
  std::vector<double> closed_ms;
  std::vector<double> open_ms;
  {
    PipeReader reader(pipe);
    auto sink = torvel::OpenAudio(false);
    sink->Begin();
    for (int i = 0; i < 500 && sink->State() == torvel::AudioState::kOpening; ++i) {
      std::this_thread::sleep_for(10ms);
    }
    std::printf("audio %s\n", StateName(sink->State()));
    for (int i = 0; i < rounds && sink->State() == torvel::AudioState::kPlaying; ++i) {
      if (!WaitForOutput(false)) break;
      std::this_thread::sleep_for(50ms);  // idle a while after the close, as at the menu
      reader.Arm();
      const auto start = Clock::now();
      sink->Click(200, 2);
      Clock::time_point heard;
      if (reader.Heard(heard)) closed_ms.push_back(Ms(heard - start));
      // The same while the output is still open: the click waits for the next callback.
      std::this_thread::sleep_for(150ms + std::chrono::milliseconds(7 * i));
      reader.Arm();
      const auto again = Clock::now();
      sink->Click(200, 2);
      if (reader.Heard(heard)) open_ms.push_back(Ms(heard - again));
    }
  }
  std::filesystem::remove_all(dir);
  PrintFigures("latency after idle (output closed)", closed_ms);
  PrintFigures("latency while open", open_ms);
  return closed_ms.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "latency") == 0) return Latency(std::atoi(argv[2]));
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  auto sink = torvel::OpenAudio(false);
  sink->Begin();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  sink->Tone(200, 2);
  std::printf("audio %s\n", StateName(sink->State()));
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}
