// The headless back end that keeps what it was asked to show, and can make a key repeat as if
// it were held down: the one recording back end of the tests.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/headless.h"
#include "console/keys.h"
#include "console/screen.h"

namespace torvel::testing {

using Cells = std::array<std::uint16_t, kCells>;

class RecordingBackend : public HeadlessBackend {
 public:
  // Each time `key` is read, `repeats` more of it are typed at once, as a held key repeats
  // while the program is busy drawing.
  void HoldKey(const Key& key, int repeats) {
    held_ = key;
    repeats_ = repeats;
  }

  // The first time `key` is read, `then` is typed at once: keys left over for whatever the
  // program does next.
  void AfterKey(const Key& key, std::vector<Key> then) {
    trigger_ = key;
    then_ = std::move(then);
  }

  // The screens shown, one entry per change seen at a present.
  const std::vector<Cells>& Shown() const { return shown_; }

  void Present(const Screen& screen) override {
    HeadlessBackend::Present(screen);
    frames.push_back(screen);
    if (shown_.empty() || shown_.back() != screen.Cells()) shown_.push_back(screen.Cells());
  }

  // Every frame presented, that is the screen as it stood at each pause and idle wait, so the
  // flashes and sweeps between two pauses can be looked at afterwards.
  std::vector<Screen> frames;

  Key PollKey() override {
    const Key key = HeadlessBackend::PollKey();
    if (key && key == trigger_) {
      for (const Key& next : then_) Type(next);
      trigger_ = kNoKey;
    }
    if (key && key == held_) {
      if (pending_ > 0) {
        --pending_;
      } else {
        for (int i = 0; i < repeats_; ++i) Type(key);
        pending_ = repeats_;
      }
    }
    return key;
  }

 private:
  std::vector<Cells> shown_;
  Key trigger_;
  std::vector<Key> then_;
  Key held_;
  int repeats_ = 0;
  int pending_ = 0;
};

}  // namespace torvel::testing
