#include "console/headless.h"

#include <algorithm>

#include "console/clock.h"

namespace torvel {

HeadlessBackend::HeadlessBackend(std::int64_t start_ms) : start_ms_(start_ms) {
  // Room for the tones of a long match at once: grown one doubling at a time, the log copied
  // itself over again and again.
  tones_.reserve(kToneRoom);
}

void HeadlessBackend::Restart(std::int64_t start_ms) {
  start_ms_ = start_ms;
  elapsed_ms_ = 0;
  idle_ms_ = 0;
  idle_limit_ms_ = kDefaultIdleLimitMs;
  think_left_ms_ = -1;
  ready_.clear();
  script_.clear();
  timed_.clear();
  tones_.clear();
  key_waits_ = 0;
  player = nullptr;
  player_asked_ = 0;
}

void HeadlessBackend::Type(const Key& key) {
  ready_.push_back(key);
}

void HeadlessBackend::TypeWhenWaiting(const Key& key, int think_ms) {
  script_.push_back({key, think_ms});
}

void HeadlessBackend::TypeAt(std::int64_t elapsed_ms, const Key& key) {
  timed_.push_back({elapsed_ms, key});
  std::stable_sort(timed_.begin(), timed_.end(),
                   [](const Timed& a, const Timed& b) { return a.at_ms < b.at_ms; });
}

void HeadlessBackend::ReleaseDue() {
  while (!timed_.empty() && timed_.front().at_ms <= elapsed_ms_) {
    ready_.push_back(timed_.front().key);
    timed_.pop_front();
  }
}

void HeadlessBackend::PauseAfterPresent(std::int64_t elapsed, int changes) {
  if (elapsed_ms_ != elapsed) {
    HeadlessBackend::SitOutTicks(TicksAt(DayMs(start_ms_ + elapsed)), changes);
    return;
  }
  // changes <= 0: the pause is over once shown.
}

Key HeadlessBackend::PollKey() {
  ReleaseTimed();
  if (ready_.empty()) return {};
  const Key key = ready_.front();
  ready_.pop_front();
  idle_ms_ = 0;
  return key;
}

void HeadlessBackend::Wait(int ms, WaitKind kind) {
  if (kind == WaitKind::kKey && player && KeysLeft() == 0) {
    ++player_asked_;
    const Key key = player();
    if (key) Type(key);
  }
  if (kind == WaitKind::kKey && ms < 0) {
    WaitWithoutLimit();
    return;
  }
  if (kind == WaitKind::kKey) {
    ++key_waits_;
    if (ready_.empty() && !script_.empty()) {
      if (think_left_ms_ < 0) think_left_ms_ = script_.front().think_ms;
      if (think_left_ms_ <= 0) {
        ready_.push_back(script_.front().key);
        script_.pop_front();
        think_left_ms_ = -1;
        idle_ms_ = 0;
        return;
      }
      const int step = static_cast<int>(std::min<std::int64_t>(ms, think_left_ms_));
      think_left_ms_ -= step;
      elapsed_ms_ += step;
      ReleaseTimed();
      return;
    }
    if (ready_.empty() && script_.empty() && timed_.empty()) {
      idle_ms_ += ms;
      if (idle_ms_ > idle_limit_ms_) throw ScriptExhausted();
    }
  }
  // A timed key cuts the wait short, as a real key press does.
  if (!timed_.empty() && timed_.front().at_ms < elapsed_ms_ + ms) {
    elapsed_ms_ = std::max(elapsed_ms_, timed_.front().at_ms);
  } else {
    elapsed_ms_ += ms;
  }
  ReleaseTimed();
}

void HeadlessBackend::WaitWithoutLimit() {
  ReleaseTimed();
  if (!ready_.empty()) {
    ++key_waits_;
    return;
  }
  if (script_.empty() && timed_.empty()) {
    // Nothing is on its way: a tick goes by, as in any key wait, so that whoever types keys
    // when asked (a test's player) gets asked again, and the idle limit still ends the run.
    Wait(MsToNextTick(NowMs()), WaitKind::kKey);
    return;
  }
  ++key_waits_;
  // The clock jumps to the next key that comes due: a timed one, or the scripted one once its
  // thinking time is over, whichever is sooner.
  std::int64_t due = timed_.empty() ? -1 : timed_.front().at_ms;
  if (!script_.empty()) {
    if (think_left_ms_ < 0) think_left_ms_ = script_.front().think_ms;
    const std::int64_t scripted = elapsed_ms_ + std::max<std::int64_t>(think_left_ms_, 0);
    if (due < 0 || scripted <= due) {
      elapsed_ms_ = scripted;
      think_left_ms_ = -1;
      ReleaseTimed();
      ready_.push_back(script_.front().key);
      script_.pop_front();
      idle_ms_ = 0;
      return;
    }
    think_left_ms_ -= std::max<std::int64_t>(due - elapsed_ms_, 0);
  }
  elapsed_ms_ = std::max(elapsed_ms_, due);
  ReleaseTimed();
}

void HeadlessBackend::Tone(int hz, double ticks) {
  tones_.push_back({hz, ticks, elapsed_ms_});
}

}  // namespace torvel
