// The console operations the game draws, reads keys, keeps time and sounds tones with. One
// screen model serves every back end; the back end only shows it and supplies keys and time, and
// the tone sink beside it sounds the tones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/clock.h"
#include "console/headless.h"
#include "console/keys.h"
#include "console/random.h"
#include "console/screen.h"
#include "console/tones.h"

namespace torvel {

class Console {
 public:
  Console(Backend& backend, ToneSink& tones) : backend_(backend), tones_(tones) {}
  // A headless console: the back end logs the tones itself.
  explicit Console(HeadlessBackend& headless);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // 80x25 text; there are no function-key texts to switch off here.
  void SetTextMode() {}
  void ClearScreen() { screen_.Clear(); }
  void Locate(int row, int column) { screen_.Locate(row, column); }
  // The cursor is never shown: the terminal keeps it hidden throughout.
  void HideCursor() {}
  void SetColor(int foreground, int background) { screen_.SetColor(foreground, background); }
  // UTF-8 text with the real glyphs; stored as CP437 codes, one column each.
  void Print(std::string_view text);
  // CP437 codes as they are, such as a Cp437Text constant.
  void PrintCodes(std::string_view codes) { screen_.PutCodes(codes); }
  // A picture of finished cells with its top left corner at (row, column); the cursor and the
  // colour stay as they are.
  template <int Width, int Height>
  void DrawPicture(int row, int column, const CellPicture<Width, Height>& picture) {
    screen_.PutPicture(row, column, picture);
  }
  // DrawPicture with the corner at the cursor, which then stands `Down` rows and `Across`
  // columns from the corner (at most in column 80); BlankAreaHere the same for a `Width` by
  // `Height` rectangle of blanks in the current colours.
  template <int Down, int Across, int Width, int Height>
  void DrawPictureHere(const CellPicture<Width, Height>& picture) {
    screen_.PutPictureHere<Down, Across>(picture);
  }
  // DrawPictureHere for line `line` (from 0) alone, where the picture's other lines still show.
  template <int Down, int Across, int Width, int Height>
  void DrawPictureLineHere(const CellPicture<Width, Height>& picture, int line) {
    screen_.PutPictureLineHere<Down, Across>(picture, line);
  }
  template <int Down, int Across, int Width, int Height>
  void BlankAreaHere() {
    screen_.FillAreaHere<Down, Across, Width, Height>(MakeCell(' ', screen_.Attribute()));
  }
  // `Width` copies of `code` in the current colours at the cursor, which then stands right of
  // them (in column 80 at most): as PrintCodes writes them where they fit the row.
  template <int Width>
  void PrintRepeatedHere(std::uint8_t code) {
    screen_.FillAreaHere<0, Width, Width, 1>(MakeCell(code, screen_.Attribute()));
  }
  // One CP437 code, such as a suit symbol.
  void PrintCode(std::uint8_t code);
  void PrintLine(std::string_view text = {});
  int CursorRow() const { return screen_.CursorRow(); }
  int CursorColumn() const { return screen_.CursorColumn(); }
  std::uint8_t CharAt(int row, int column) const { return screen_.CharAt(row, column); }
  std::uint8_t AttrAt(int row, int column) const { return screen_.AttrAt(row, column); }
  void CopyScreenOut(ScreenCells& buffer) const { screen_.CopyScreenOut(buffer); }
  void CopyScreenIn(const ScreenCells& buffer) { screen_.CopyScreenIn(buffer); }

  // Never waits: the next key, or none.
  Key ReadKey() { return backend_.PollKey(); }
  // Reads keys without waiting until none is left, and drops them.
  void FlushKeys() {
    while (ReadKey()) {
    }
  }
  void Tone(int hz, double ticks) { tones_.Tone(hz, ticks); }
  // A tone that answers a refused key: never queued behind another click.
  void Click(int hz, int ticks) { tones_.Click(hz, ticks); }
  // Lets round(seconds x 18.2065) clock ticks go by, sleeping between them. Defined here, so
  // that a pause of constant length is counted in ticks by the compiler.
  void Pause(double seconds) { PauseForTicks(PauseTicks(seconds)); }
  // The same pause counted in tick changes (PauseTicks of its seconds), for a loop of pauses of
  // one length that is known only when the program runs (a pace): counted once for them all.
  void PauseForTicks(int changes) {
    if (sound_begun_) {
      // The headless back end's pause is final: called here without the table, it is the
      // same call, made inline at every pause of the engine's flashes and moves.
      if (headless_ != nullptr) {
        headless_->PauseHere(screen_, changes);
      } else {
        backend_.Pause(screen_, changes);
      }
      return;
    }
    // The first screen may come with a pause: Present begins the sound once it is shown.
    const std::int64_t from = Ticks();
    Present();
    backend_.SitOutTicks(from, changes);
  }
  // A pause in which `work` is done once the screen is shown: it ends when the pause alone
  // would have, or as soon as the work is done if that takes longer.
  template <typename Work>
  void PauseWhile(double seconds, Work&& work) {
    const int changes = PauseTicks(seconds);
    const std::int64_t from = Ticks();
    Present();
    work();
    // The ticks the work took count towards the pause (midnight wraps the count to 0).
    const std::int64_t now = Ticks();
    const auto passed = static_cast<int>((now - from + kTicksPerDay) % kTicksPerDay);
    if (passed < changes) backend_.SitOutTicks(now, changes - passed);
  }
  // Seconds since midnight, in whole clock ticks.
  double Seconds() { return static_cast<double>(Ticks()) * kSecondsPerTick; }
  std::int64_t Ticks() { return TicksAt(NowMs()); }
  int RandomInt(int n) { return random_.NextInt(n); }
  // The generator RandomInt draws from, for a caller that draws from it again and again.
  Random& Generator() { return random_; }
  void Randomize(std::uint64_t seed) { random_.Seed(seed); }

  // The idle step of a key loop whose poll found nothing, on a screen that changes again only
  // after `changes` changes of the tick count (a blink's next phase): shows the screen and sleeps
  // until a key arrives or that many ticks have gone by, whichever is first.
  void WaitForKeyOrTicks(int changes = 1);
  // The idle step of a key loop whose screen does not change with time (a menu, a page, a
  // question): shows the screen and sleeps until a key arrives, however long that takes.
  void WaitForKeyOnly();
  // Sends what changed to the display. After the first screen the sound may begin to load.
  void Present();

  bool HasColour() const { return backend_.HasColour(); }
  void SetMonochrome(bool monochrome) { backend_.SetMonochrome(monochrome); }
  const Screen& screen() const { return screen_; }
  // Counts the screen's changed blocks (Screen::ChangedBlocks) from here on.
  void ForgetChangedBlocks() { screen_.ForgetChangedBlocks(); }

 private:
  // The back end's clock; the headless one's read inline (its NowMs is final).
  std::int64_t NowMs() { return headless_ != nullptr ? headless_->NowMs() : backend_.NowMs(); }

  Backend& backend_;
  ToneSink& tones_;
  HeadlessBackend* headless_ = nullptr;  // the back end again, when it is the headless one
  bool sound_begun_ = false;             // the tone sink has been told the first screen is up
  Screen screen_;
  torvel::Random random_;
  std::string codes_;  // Print's conversion buffer, kept to spare an allocation per call
};

}  // namespace torvel
