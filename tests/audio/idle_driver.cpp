// Opens the audio output as the program does, sounds one click and then sits idle for the
// number of seconds given, so that a benchmark can measure what idle sound costs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audio/audio.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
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
