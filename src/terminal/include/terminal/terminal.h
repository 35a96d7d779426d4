// The terminal back end: ncurses takes the terminal over, suspends and restores it; the screen
// model is drawn by its own writer from the terminal's terminfo strings; the keys are read from
// standard input directly; signals become an orderly exit, a suspend or a repaint.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/screen.h"
#include "terminal/button_watch.h"
#include "terminal/emergency_reset.h"
#include "terminal/key_decoder.h"
#include "terminal/layout.h"
#include "terminal/look.h"
#include "terminal/screen_writer.h"

namespace torvel {

struct Glyph;
class SignalGuard;

// Thrown out of Present, PollKey and Wait when the program must end at once: Ctrl-C, SIGTERM,
// SIGHUP, or a terminal that went away (reported as SIGHUP). The catcher restores the
// terminal first and then ends the program by the same signal. Deliberately not an
// std::exception, so no handler for ordinary errors swallows it.
struct TerminalExit {
  int signal_number;
};

// What the player chose for the terminal.
struct TerminalOptions {
  // A terminal that can report the mouse is asked to report its button presses while the game
  // holds it; without, the mouse stays the terminal's own (its text selection keeps working).
  bool mouse = true;
  // The terminal's own palette for the 16 colours, even where it could show the PC's.
  bool terminal_palette = false;
};

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on standard input and output. When that cannot be done (not a
  // terminal, a terminal type the system does not know) the terminal is left untouched and
  // the result is null, with a Dutch message for standard error in `error`.
  static std::unique_ptr<TerminalBackend> Open(std::string& error, const TerminalOptions& options);

  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back exactly as it was found, and each signal its earlier action; safe to
  // call twice. From then on Present, PollKey and Wait throw TerminalExit, as for a terminal that
  // went away. What only frees memory or takes the handlers down is left to the destructor, which
  // a program that ends right after need not run.
  void Restore();

  void Present(const Screen& screen) override;
  Key PollKey() override;
  std::int64_t NowMs() override;
  void Wait(int ms, WaitKind kind) override;
  bool HasColour() const override { return colour_mode_ != ColourMode::kMono; }
  void SetMonochrome(bool monochrome) override;

 private:
  TerminalBackend(std::unique_ptr<SignalGuard> signals, void* screen, bool utf8,
                  const TerminalOptions& options);

  // Acts on the signals that came in: throws TerminalExit, suspends, or takes a new size and
  // (with `render`) repaints. True when the terminal was resized or resumed.
  bool HandleSignals(bool render);
  // Ctrl-Z: gives the terminal back, stops, and takes it again once continued.
  void Suspend();
  // A continue without our own stop before it: takes the terminal again as after Ctrl-Z.
  void Continue();
  // The halves of a suspend: the shell's modes, screen, cursor and mouse; then the game's again
  // and a new size.
  void GiveBack();
  void TakeBack();
  void TakeNewSize();
  // Takes the rows of `screen` that changed since the last call into model_; whether any may have.
  bool TakeChangedRows(const Screen& screen);
  // Draws the last presented model; blocks while the terminal is too small for it.
  void Render();
  // Whether the model is blank from end to end in the blank look of the margins.
  bool ModelIsBlank() const;
  void ShowHeldBlank() {
    if (blank_held_) Render();
  }
  void ShowTooSmall(const Layout& layout);
  void WaitForLargerTerminal();
  ShownCell CellFor(std::uint16_t cell) const;
  // Shows the colours in `mode` from now on.
  void SetColourMode(ColourMode mode);
  // Light grey on black (the terminal's own colours in monochrome), the colour of every cell
  // the model does not cover.
  ShownCell Blank() const;
  // Puts every cell outside the model's place in the blank colour.
  void PutMargins(int shown_rows);
  // Writes `bytes` after what is still unsent; once an exit is under way, a terminal that takes
  // nothing gets a short while only.
  void Send(const std::string& bytes);
  // Waits up to `wait_ms` (< 0: without limit) for input or a signal and feeds what standard
  // input holds to the decoder, or drops it unless `keep`. Throws TerminalExit when the
  // terminal has gone away.
  void ReadInput(int wait_ms, bool keep = true);
  // Raises SIGINT for a Ctrl-C among `bytes`, SIGQUIT for a Ctrl-\ (keys_signal_ only).
  void RaiseKeySignals(std::string_view bytes);
  // Reads away what stdin holds until a held button's release came or a short while passed.
  void ReadAwayRelease();
  std::int64_t SteadyMs() const;

  std::unique_ptr<SignalGuard> signals_;
  void* screen_;  // the curses SCREEN
  bool active_ = true;
  bool mouse_ = false;        // the terminal reports the mouse while the game holds it
  bool keys_signal_ = false;  // not the controlling terminal: Ctrl-C and Ctrl-\ come as bytes
  ColourMode colour_mode_ = ColourMode::kMono;
  ColourMode terminal_colours_ = ColourMode::kMono;
  KeyDecoder decoder_;
  ButtonWatch buttons_;  // whether the last mouse press still has its release to come
  std::vector<Glyph> glyphs_;
  ScreenCells model_{};
  const Screen* model_of_ = nullptr;                 // the screen model_ follows
  std::array<std::uint64_t, kRows> row_versions_{};  // its rows' versions model_ holds
  std::uint32_t changed_rows_ = 0;     // bit r - 1: model row r may differ from what was drawn
  std::vector<std::uint16_t> shown_;   // the model cell drawn at each shown position
  std::array<CellLook, 256> looks_{};  // each attribute's look in colour_mode_
  Layout layout_;
  int lines_ = 0;  // the terminal's size, as the terminal itself reports it
  int columns_ = 0;
  bool repaint_ = true;  // the whole screen must be sent again
  // A picture of blanks alone, the program's last before it ends, is held back until the program
  // reads or waits: leaving the alternate screen needs none of it.
  bool blank_held_ = false;
  bool has_model_ = false;
  ScreenWriter writer_;
  std::string sending_;           // the flush being sent, its buffer kept for the next
  ResetStrings emergency_reset_;  // what gives the terminal back in an emergency, but its margins
  std::uint64_t version_ = ~std::uint64_t{0};
  bool input_idle_ = false;  // the last wait for input ended with none come
  std::string unsent_;       // what goes out in front of the next write
  std::chrono::steady_clock::time_point start_;
  std::int64_t start_day_ms_ = 0;
};

}  // namespace torvel
