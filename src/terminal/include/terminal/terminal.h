// The terminal back end: ncurses takes the terminal over, suspends and restores it; the screen
// model is drawn by its own writer from the terminal's terminfo strings; the keys are read from
// standard input directly; signals become an orderly exit, a suspend or a repaint.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "console/backend.h"
#include "console/screen.h"
#include "terminal/key_decoder.h"

namespace torvel {

// Thrown out of Present, PollKey and Wait when the program must end at once: Ctrl-C, SIGTERM,
// SIGHUP, or a terminal that went away (reported as SIGHUP). The catcher restores the
// terminal first and then ends the program by the same signal. Deliberately not an
// std::exception, so no handler for ordinary errors swallows it.
struct TerminalExit {
  int signal_number;
};

// How the terminal can show the 16 text colours.
enum class ColourMode {
  kMono,     // no colour at all: normal, bright, reverse and blinking only
  kEight,    // 8 colours: the bright foregrounds as bold
  kSixteen,  // 16 colours
};

// How one attribute byte shows. Colours are curses colour numbers.
struct CellLook {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // foreground and background alike: the glyph cannot be seen
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(std::uint8_t attribute, ColourMode mode);

// Where the 80x25 model stands in a terminal of `lines` x `columns`.
struct Layout {
  bool fits = false;
  int top = 0;          // terminal row of the first shown model row, 0-based
  int left = 0;         // terminal column of model column 1, 0-based
  int dropped_row = 0;  // the blank model row left out on a 24-row terminal, or 0
  int need_rows = 25;   // rows this screen needs: 24 when a row of it may be left out
  bool operator==(const Layout&) const = default;
};

// Whether model row `row` (1-based) is blank from end to end: only blank glyphs on one
// background.
bool RowIsBlank(const std::array<std::uint16_t, kCells>& cells, int row);
Layout PlanLayout(const std::array<std::uint16_t, kCells>& cells, int lines, int columns);
// What the terminal shows while it is too small: the message where it fits with no word cut,
// else the needed size alone ("80x25"), else nothing.
std::vector<std::string> TooSmallLines(int need_columns, int need_rows, int columns, int lines);
// The message shown while the terminal is too small, broken into lines of at most `width`.
std::vector<std::string> TooSmallMessage(int need_columns, int need_rows, int columns, int lines,
                                         int width);

// The terminal's own strings for what the screen writer sends, as terminfo gives them (an empty
// string: the terminal has no such string), and the flags that shape how it may move.
struct TermStrings {
  std::string cup, hpa, cuf, cuf1, clear, sgr0, op, bold, blink, rev, setaf, setab, smacs, rmacs;
  bool bce = false;  // an erase fills with the current background
  bool am = true;    // writing the last column wraps
  bool xenl = true;  // ... but only at the next glyph
  bool msgr = true;  // the cursor may move while bold, blinking or reverse is on
};

// One terminal cell as it shows: a glyph (a character of the locale, or with `acs` a character
// of the line-drawing set) and its look.
struct ShownCell {
  wchar_t ch = L' ';
  bool acs = false;
  CellLook look;
  bool operator==(const ShownCell&) const = default;
};

// Brings a terminal from what it shows to a wanted picture with as few bytes as it can: only
// changed cells, the cheapest way to the next one, and colours and attributes sent only when
// they change, in one SGR where the terminal's strings allow. Pure: bytes come out as a string.
class ScreenWriter {
 public:
  explicit ScreenWriter(TermStrings strings);
  // A terminal of a new size whose contents and pen are unknown; every cell is tracked, or with
  // `track_all` false none until Track.
  void Resize(int lines, int columns, bool track_all = true);
  // Tracks only the cells of the rectangle at (`top`, `left`) of `rows` x `columns` (clipped to
  // the terminal), so that what the writer keeps does not grow with the terminal; the cells
  // outside it are margins that show one look only (SetMargins). Forgets what the tracked cells
  // show.
  void Track(int top, int left, int rows, int columns);
  // Wants every cell outside the tracked rectangle to show `blank` (sent at the next Flush).
  void SetMargins(const ShownCell& blank);
  // Clears the terminal to `blank` cells (sent at the next Flush); what it showed is forgotten.
  void Clear(const ShownCell& blank);
  // Wants `cell` at terminal row `y`, column `x` (0-based); outside the tracked rectangle it is
  // ignored.
  void Put(int y, int x, const ShownCell& cell);
  // The bytes that show every wanted cell.
  std::string Flush();
  // The bytes that give the terminal its own colours and attributes back, for handing it over;
  // the pen counts as unknown afterwards.
  std::string Reset();

 private:
  struct Pen {
    bool known = false;
    bool acs_known = false;
    bool acs = false;
    CellLook look;
  };
  std::size_t Index(int y, int x) const;
  bool Tracked(int y, int x) const;
  void FlushMargins();
  void MoveTo(int y, int x);
  void SetLook(const CellLook& look);
  void SetAcs(bool acs);
  void AfterReset();
  // Bytes of the glyph of `cell`, in the locale's encoding.
  std::string GlyphBytes(const ShownCell& cell) const;

  TermStrings strings_;
  int lines_ = 0;
  int columns_ = 0;
  int top_ = 0;  // the tracked rectangle
  int left_ = 0;
  int rows_ = 0;
  int cols_ = 0;
  ShownCell margin_;
  bool margin_known_ = false;  // the margins show margin_
  bool margin_dirty_ = false;  // ... and must be sent
  std::vector<ShownCell> shown_;
  std::vector<ShownCell> wanted_;
  std::vector<char> known_;  // whether shown_ is what the terminal really shows
  std::vector<char> dirty_;  // wanted_ differs from what the terminal shows
  bool any_dirty_ = false;
  Pen pen_;
  int cursor_y_ = -1;  // -1: the cursor's place is unknown
  int cursor_x_ = -1;
  std::string out_;
};

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on standard input and output. When that cannot be done (not a
  // terminal, a terminal type the system does not know) the terminal is left untouched and
  // the result is null, with a Dutch message for standard error in `error`.
  static std::unique_ptr<TerminalBackend> Open(ToneSink& tones, std::string& error);
  // The reason Open would refuse, or "" when the terminal can be used. Touches nothing.
  static std::string CheckTerminal();

  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back exactly as it was found; safe to call twice.
  void Restore();

  void Present(const Screen& screen) override;
  std::string PollKey() override;
  std::int64_t NowMs() override;
  void Wait(int ms, WaitKind kind) override;
  void Tone(int hz, int ticks) override { tones_.Tone(hz, ticks); }
  void Click(int hz, int ticks) override { tones_.Click(hz, ticks); }
  bool HasColour() const override { return colour_mode_ != ColourMode::kMono; }
  void SetMonochrome(bool monochrome) override;

 private:
  struct Glyph;
  TerminalBackend(ToneSink& tones, void* screen, bool utf8);

  // Acts on the signals that came in: throws TerminalExit, suspends, or takes a new size and
  // (with `render`) repaints. True when the terminal was resized or resumed.
  bool HandleSignals(bool render);
  void Suspend();
  void TakeNewSize();
  // Draws the last presented model; blocks while the terminal is too small for it.
  void Render();
  void ShowTooSmall(const Layout& layout);
  void WaitForLargerTerminal();
  ShownCell CellFor(std::uint16_t cell) const;
  // Light grey on black (the terminal's own colours in monochrome), the colour of every cell
  // the model does not cover.
  ShownCell Blank() const;
  // Puts every cell outside the model's place in the blank colour.
  void PutMargins(int shown_rows);
  void Send(const std::string& bytes);
  // Waits up to `wait_ms` (< 0: without limit) for input or a signal and feeds what standard
  // input holds to the decoder, or drops it unless `keep`. Throws TerminalExit when the
  // terminal has gone away.
  void ReadInput(int wait_ms, bool keep = true);
  void DrainWakeups();
  std::int64_t SteadyMs() const;

  ToneSink& tones_;
  void* screen_;  // the curses SCREEN
  bool active_ = true;
  ColourMode colour_mode_ = ColourMode::kMono;
  ColourMode terminal_colours_ = ColourMode::kMono;
  KeyDecoder decoder_;
  std::vector<Glyph> glyphs_;
  std::array<std::uint16_t, kCells> model_{};
  std::vector<std::uint32_t> shown_;  // the model cell drawn at each shown position
  Layout layout_;
  int lines_ = 0;  // the terminal's size, as the terminal itself reports it
  int columns_ = 0;
  bool repaint_ = true;  // the whole screen must be sent again
  bool has_model_ = false;
  bool sound_begun_ = false;  // the tone sink has been told the first screen is up
  ScreenWriter writer_;
  std::uint64_t version_ = ~std::uint64_t{0};
  std::chrono::steady_clock::time_point start_;
  std::int64_t start_day_ms_ = 0;
};

}  // namespace torvel
