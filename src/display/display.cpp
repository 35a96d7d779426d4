#include "display/display.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "console/clock.h"

namespace torvel {

void InitDisplay(Game& g) {
  auto& s = g.s;
  auto& con = g.con;
  // The 80x25 text screen every later screen assumes, cleared black on black so that the probe
  // letter below cannot be seen.
  con.SetTextMode();
  con.SetColor(0, 0);
  con.ClearScreen();
  // No function-key texts to empty on this console; keys typed before the start are dropped, so
  // that none of them reaches the main menu.
  con.FlushKeys();
  // The adapter test's probe letter, invisible and cleared again below: nothing here reads it
  // back, but the set-up keeps the step so that its screen passes through the same states.
  con.Locate(1, 1);
  con.HideCursor();
  con.PrintLine("H");
  // Without video memory to probe, the monochrome column is chosen by request (--mono,
  // NO_COLOR) or by a display that has no colours. Every later screen takes its colours from
  // the scheme table, or tests VideoSegment where it draws differently in monochrome.
  const bool monochrome = g.opt.monochrome || !con.HasColour();
  constexpr std::array<Int, 7> kMonoFg = {7, 0, 0, 0, 15, 0, 0};
  constexpr std::array<Int, 7> kMonoBg = {0, 7, 7, 7, 0, 7, 7};
  for (int k = 1; k <= 7; ++k) {
    s.SchemeFg(k) = monochrome ? kMonoFg[static_cast<std::size_t>(k - 1)] : Int{15};
    s.SchemeBg(k) = monochrome ? kMonoBg[static_cast<std::size_t>(k - 1)] : static_cast<Int>(k);
  }
  s.VideoSegment = monochrome ? Adapter::kMonochrome : Adapter::kColour;
  con.SetMonochrome(monochrome);
  // The main loop runs until choice 9 sets it.
  s.QuitFlag = 0;
  // Light grey on black: the blank screen the title is drawn on.
  con.SetColor(7, 0);
  con.ClearScreen();
  // --seed's number, or the clock at the start, so that two runs deal different cards.
  const double seconds = con.Seconds();
  con.Randomize(g.opt.seed ? *g.opt.seed : static_cast<std::uint64_t>(seconds * 1000.0));
}

void Click(Game& g) {
  g.con.Click(200, 2);
}

bool IsMonochrome(const Game& g) {
  return g.s.VideoSegment == Adapter::kMonochrome;
}

void SetSchemeOrWhite(Game& g, int scheme) {
  if (IsMonochrome(g)) {
    g.con.SetColor(15, 0);
  } else {
    SetScheme(g, scheme);
  }
}

void PrintAt(Game& g, int row, int column, std::string_view text) {
  LocateHidden(g, row, column);
  g.con.Print(text);
}

Key WaitForKey(Game& g, const std::function<bool(const Key&)>& means, const MouseMap& mouse) {
  for (;;) {
    const Key key = ReadKeyOrMouse(g, mouse).key;
    if (!key) {
      // Nothing on these screens changes with time: only a key can end the wait.
      g.con.WaitForKeyOnly();
    } else if (means(key)) {
      return key;
    } else {
      Click(g);
    }
  }
}

namespace {

// The seconds reading at tick `tick`, as Seconds gives it.
double SecondsAt(std::int64_t tick) {
  return static_cast<double>(tick) * kSecondsPerTick;
}

}  // namespace

int TicksToBlinkPhase(std::int64_t tick, double shown_at) {
  const double d = std::fabs(SecondsAt(tick) - shown_at);
  const double threshold = d > kBlinkHideAfter ? kBlinkShowAfter : kBlinkHideAfter;
  // The midnight wrap makes the difference large at once: the next phase is due there too.
  const std::int64_t to_midnight = kTicksPerDay - tick;
  int changes = 1;
  while (changes < to_midnight && std::fabs(SecondsAt(tick + changes) - shown_at) <= threshold)
    ++changes;
  return changes;
}

void WaitForBlinkOrKey(Game& g, double shown_at) {
  g.con.WaitForKeyOrTicks(TicksToBlinkPhase(g.con.Ticks(), shown_at));
}

}  // namespace torvel
