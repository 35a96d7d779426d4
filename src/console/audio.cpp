// PLACEHOLDER: silent until the audio output is built.
#include "console/audio.h"

namespace torvel {
namespace {

class SilentSink : public ToneSink {
 public:
  void Tone(int, int) override {}
};

}  // namespace

std::unique_ptr<ToneSink> OpenAudio(bool) {
  return std::make_unique<SilentSink>();
}

}  // namespace torvel
