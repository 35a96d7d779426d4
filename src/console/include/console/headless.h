// The headless back end: scripted keys, a virtual clock that moves only while the program
// waits, and a log of every tone (it is its own tone sink). The game runs on it exactly as on a
// terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/clock.h"
#include "console/keys.h"
#include "console/tones.h"

namespace torvel {

// Thrown when the program waits for a key that the script no longer holds, so a test or a
// fuzz run ends instead of waiting for ever.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script is used up") {}
};

class HeadlessBackend : public Backend, public ToneSink {
 public:
  struct ToneEvent {
    int hz;
    double ticks;
    std::int64_t at_ms;  // virtual time elapsed when the tone was queued
  };

  // The virtual clock starts at `start_ms` after midnight (10:00 by default).
  static constexpr std::int64_t kDefaultStartMs = 10LL * 3600 * 1000;
  static constexpr std::int64_t kDefaultIdleLimitMs = 10LL * 60 * 1000;
  explicit HeadlessBackend(std::int64_t start_ms = kDefaultStartMs);

  // Back to the state just after construction, keeping the storage already grown.
  void Restart(std::int64_t start_ms = kDefaultStartMs);

  // A key typed ahead: waiting at once.
  void Type(const Key& key);
  // A key the player presses the next time the program waits for a key (after `think_ms` of
  // virtual time); such keys come one per wait, in order.
  void TypeWhenWaiting(const Key& key, int think_ms = 0);
  // A click or a wheel step at a model cell, made the next time the program waits for a key.
  void MouseWhenWaiting(const MouseEvent& event, int think_ms = 0) {
    TypeWhenWaiting(Key::Mouse(event), think_ms);
  }
  // A key that arrives when `elapsed_ms` of virtual time have passed, whatever the program does.
  void TypeAt(std::int64_t elapsed_ms, const Key& key);
  // Keys still in the script or waiting to be read.
  std::size_t KeysLeft() const { return ready_.size() + script_.size() + timed_.size(); }

  // The scripted player: asked whenever the program waits for a key and none is typed, scripted
  // or timed. The key he gives is typed at once; with no key (or keys he types himself, as
  // TypeWhenWaiting does) the wait goes on as without him.
  std::function<Key()> player;
  // How often the player has been asked.
  int PlayerAsked() const { return player_asked_; }

  // How long the program may wait for a key the script does not hold before ScriptExhausted.
  void SetIdleLimitMs(std::int64_t ms) { idle_limit_ms_ = ms; }

  std::int64_t ElapsedMs() const { return elapsed_ms_; }
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  int KeyWaits() const { return key_waits_; }

  void Present(const Screen&) override {}
  Key PollKey() override;
  // Final, as Pause is: the console reads the virtual clock without the table.
  std::int64_t NowMs() final { return DayNowMs(); }
  void Wait(int ms, WaitKind kind) override;
  // Jumps the virtual clock to the pause's last tick change: nothing happens in between but keys
  // coming due, which are then all waiting, as after a pause stepped tick by tick.
  void SitOutTicks(std::int64_t from_tick, int changes) override {
    const std::int64_t now = DayNowMs();
    if (TicksAt(now) != from_tick) {
      // The tick changed since the pause began: count as a stepping clock does.
      Backend::SitOutTicks(from_tick, changes);
      return;
    }
    elapsed_ms_ += MsUntilTickChanges(now, changes);
    ReleaseTimed();
  }
  // Final, so that the console may make the same call without the table (PauseHere).
  void Pause(const Screen& screen, int changes) final { PauseHere(screen, changes); }
  // No call but Present's made through the table, and the clock read after it. Unless Present
  // moved the clock, the pause ends where the reading at its start says: the tick `changes`
  // changes on, as MsUntilTickChanges finds it.
  void PauseHere(const Screen& screen, int changes) {
    const std::int64_t elapsed = elapsed_ms_;
    Present(screen);
    if (elapsed_ms_ != elapsed || changes <= 0) [[unlikely]] {
      PauseAfterPresent(elapsed, changes);
      return;
    }
    const std::int64_t now = DayNowMs();
    elapsed_ms_ += ((TicksAt(now) + changes) * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay - now;
    ReleaseTimed();
  }
  void Tone(int hz, double ticks) override;
  bool HasColour() const override { return true; }
  // The tests read the screen model's attributes, which a monochrome choice leaves as they are.
  void SetMonochrome(bool) override {}

 private:
  struct Scripted {
    Key key;
    int think_ms;
  };
  struct Timed {
    std::int64_t at_ms;
    Key key;
  };
  // The timed keys that have come due, made ready; most back ends have none.
  void ReleaseTimed() {
    if (!timed_.empty()) ReleaseDue();
  }
  void ReleaseDue();
  // The rest of a pause whose Present moved the clock from `elapsed`, or that lasts no tick.
  void PauseAfterPresent(std::int64_t elapsed, int changes);
  // The virtual clock's reading, as NowMs gives it.
  std::int64_t DayNowMs() const {
    // Nearly every reading is inside the first day: no division then.
    const std::int64_t ms = start_ms_ + elapsed_ms_;
    return ms >= 0 && ms < kMsPerDay ? ms : ms % kMsPerDay;
  }
  // A key wait without limit (nothing on screen changes with time).
  void WaitWithoutLimit();

  // A first-in first-out queue over a vector: emptied, it is cleared, not freed, so a back end
  // kept from run to run (a fuzz run's) types its keys without allocating.
  template <typename T>
  class Queue {
   public:
    // Emptied, the vector is cleared: so it is empty exactly when the queue is.
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size() - head_; }
    T& front() { return items_[head_]; }
    const T& front() const { return items_[head_]; }
    void push_back(T item) { items_.push_back(std::move(item)); }
    void pop_front() {
      if (++head_ == items_.size()) clear();
    }
    void clear() {
      items_.clear();
      head_ = 0;
    }
    typename std::vector<T>::iterator begin() {
      return items_.begin() + static_cast<std::ptrdiff_t>(head_);
    }
    typename std::vector<T>::iterator end() { return items_.end(); }

   private:
    std::vector<T> items_;
    std::size_t head_ = 0;
  };

  static constexpr std::size_t kToneRoom = 4096;

  std::int64_t start_ms_;
  std::int64_t elapsed_ms_ = 0;
  std::int64_t idle_ms_ = 0;
  std::int64_t idle_limit_ms_ = kDefaultIdleLimitMs;
  std::int64_t think_left_ms_ = -1;  // >= 0 while the next scripted key is on its way
  Queue<Key> ready_;
  Queue<Scripted> script_;
  Queue<Timed> timed_;
  std::vector<ToneEvent> tones_;
  int key_waits_ = 0;
  int player_asked_ = 0;
};

}  // namespace torvel
