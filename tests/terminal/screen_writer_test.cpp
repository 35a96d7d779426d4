// What the screen writer sends: the changed cells only, by the cheapest moves the terminal's
// strings allow, colours only when they change, and nothing tracked outside the model.
#include "terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/look.h"

namespace torvel {
namespace {

std::uint8_t A(int foreground, int background) {
  return MakeAttribute(foreground, background);
}

// The strings of a 16-colour terminal without background-colour erase, as terminfo has them.
TermStrings SixteenColourTerminal() {
  TermStrings t;
  t.cup = "\x1b[%i%p1%d;%p2%dH";
  t.hpa = "\x1b[%i%p1%dG";
  t.cuf = "\x1b[%p1%dC";
  t.cuf1 = "\x1b[C";
  t.clear = "\x1b[H\x1b[2J";
  t.sgr0 = "\x1b[m\x0f";
  t.op = "\x1b[39;49m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.rev = "\x1b[7m";
  t.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  t.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  t.smacs = "\x0e";
  t.rmacs = "\x0f";
  return t;
}

// ... with the relative moves of tmux's entry: a newline goes one row down (the output's modes
// do not turn it into a carriage return as well), reverse index one row up.
TermStrings TerminalWithRelativeMoves() {
  TermStrings t = SixteenColourTerminal();
  t.cud1 = "\n";
  t.cuu1 = "\x1bM";
  t.cub1 = "\b";
  t.cr = "\r";
  t.cud = "\x1b[%p1%dB";
  t.cuu = "\x1b[%p1%dA";
  t.cub = "\x1b[%p1%dD";
  t.vpa = "\x1b[%i%p1%dd";
  return t;
}

// ... and xterm's string that repeats the glyph just written.
TermStrings TerminalThatRepeats() {
  TermStrings t = TerminalWithRelativeMoves();
  t.rep = "%p1%c\x1b[%p2%{1}%-%db";
  return t;
}

ShownCell Cell(wchar_t ch, std::uint8_t attribute, ColourMode mode = ColourMode::kSixteen) {
  ShownCell cell;
  cell.ch = ch;
  cell.look = LookOf(attribute, mode);
  return cell;
}

void PutText(ScreenWriter& writer, int y, int x, const std::wstring& text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i)
    writer.Put(y, x + static_cast<int>(i), Cell(text[i], attribute));
}

// Glyphs are written in the locale's encoding: these tests run in UTF-8.
class ScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* now = std::setlocale(LC_ALL, nullptr);
    saved_ = now != nullptr ? now : "C";
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

  // A writer for an 80x25 terminal that has drawn its first, cleared picture already.
  ScreenWriter Cleared(TermStrings strings = SixteenColourTerminal()) {
    ScreenWriter writer(std::move(strings));
    writer.Resize(25, 80);
    writer.Clear(Cell(L' ', A(7, 0)));
    writer.Flush();
    return writer;
  }

 private:
  std::string saved_;
};

// A card in a white frame with a red suit and rank inside, drawn at row 17, column 5.
void DrawCard(ScreenWriter& writer, bool selected) {
  const std::wstring top = selected ? L"╔═════╗" : L"┌─────┐";
  const std::wstring bottom = selected ? L"╚═════╝" : L"└─────┘";
  const wchar_t side = selected ? L'║' : L'│';
  PutText(writer, 16, 4, top, A(15, 0));
  for (int y = 17; y <= 19; ++y) {
    writer.Put(y, 4, Cell(side, A(15, 0)));
    writer.Put(y, 10, Cell(side, A(15, 0)));
  }
  PutText(writer, 17, 5, L"  ♦  ", A(4, 0));
  PutText(writer, 19, 5, L"  H  ", A(4, 0));
  PutText(writer, 20, 4, bottom, A(15, 0));
}

TEST_F(ScreenWriterTest, BlinkPhaseSendsOnlyTheFrameWithNoColourAndNoReset) {
  ScreenWriter writer = Cleared();
  DrawCard(writer, false);
  writer.Flush();
  DrawCard(writer, true);
  // The bottom row first: the cursor stands on it, so the column alone takes it there.
  const std::string expected =
      "\x1b[5G╚═════╝"
      "\x1b[18;5H║\x1b[5C║"
      "\x1b[19;5H║\x1b[5C║"
      "\x1b[20;5H║\x1b[5C║"
      "\x1b[17;5H╔═════╗";
  EXPECT_EQ(writer.Flush(), expected);
  DrawCard(writer, true);
  EXPECT_EQ(writer.Flush(), "");
}

// A blink's phases come back every other time: they go as they went, what they wrote counts as
// shown, and where the cells around them changed, they are weighed again from what shows now.
TEST_F(ScreenWriterTest, ABlinkPhaseThatComesBackGoesAsItWentUntilWhatShowsChanges) {
  ScreenWriter writer = Cleared(TerminalWithRelativeMoves());
  DrawCard(writer, false);
  writer.Flush();
  // The first phase starts where the picture before it ended; from then on each starts where
  // the other ended.
  DrawCard(writer, true);
  writer.Flush();
  DrawCard(writer, false);
  const std::string plain = writer.Flush();
  DrawCard(writer, true);
  const std::string selected = writer.Flush();
  DrawCard(writer, false);
  EXPECT_EQ(writer.Flush(), plain);
  for (int k = 0; k < 2; ++k) {
    DrawCard(writer, true);
    EXPECT_EQ(writer.Flush(), selected);
    DrawCard(writer, true);
    EXPECT_EQ(writer.Flush(), "");
    DrawCard(writer, false);
    EXPECT_EQ(writer.Flush(), plain);
  }
  // The same cells left of the frame in both writers, one of them after the phases above.
  ScreenWriter fresh = Cleared(TerminalWithRelativeMoves());
  DrawCard(fresh, false);
  fresh.Flush();
  for (ScreenWriter* w : {&writer, &fresh}) {
    PutText(*w, 18, 0, L"xyzw", A(15, 0));
    w->Flush();
    DrawCard(*w, true);
  }
  EXPECT_EQ(writer.Flush(), fresh.Flush());
}

TEST_F(ScreenWriterTest, BlinkPhaseGoesByOneByteStepsWhereTheTerminalHasThem) {
  ScreenWriter writer = Cleared(TerminalWithRelativeMoves());
  DrawCard(writer, false);
  writer.Flush();
  // From the card's first inside row, where the last picture ended: the right side down by
  // backspace and newline, the left side's last cell, the bottom row, the left side up by
  // reverse index, and the top row. 24 bytes of moves for 60 of glyphs (47 by absolute moves).
  DrawCard(writer, true);
  EXPECT_EQ(writer.Flush(), "\b║\n\b║\n\b║\x1b[5G║\n\b╚═════╝\x1b[19;5H║\x1bM\b║\x1bM\b╔═════╗");
}

TEST_F(ScreenWriterTest, RunsOfOneAsciiGlyphAreRepeatedByTheTerminalThatCan) {
  ScreenWriter writer = Cleared(TerminalThatRepeats());
  writer.Put(0, 0, Cell(L'a', A(7, 0)));
  writer.Flush();
  PutText(writer, 0, 0, L"----------==", A(7, 0));
  EXPECT_EQ(writer.Flush(), "\b-\x1b[9b==") << "two of a kind are cheaper written twice";
  // Other glyphs are written out: the repeating string takes a one-byte glyph.
  PutText(writer, 1, 0, L"═════", A(7, 0));
  const std::string line = writer.Flush();
  EXPECT_EQ(line.substr(line.size() - 15), "═════") << line;
}

// A terminal that follows the writer's moves and glyphs, to check that bytes reach the cells
// meant: absolute and relative moves, newline, backspace, reverse index, carriage return, the
// repeated glyph; colours and the line-drawing switch are ignored.
class FollowingTerminal {
 public:
  FollowingTerminal() : cells_(25, std::wstring(80, L' ')) {}
  void Take(const std::string& bytes) {
    std::mbstate_t state{};
    for (std::size_t i = 0; i < bytes.size();) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        --y_;
        i += 2;
      } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
          ++end;
        Csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (c == '\n' || c == '\b' || c == '\r' || c == '\x0e' || c == '\x0f') {
        if (c == '\n') ++y_;
        if (c == '\b') --x_;
        if (c == '\r') x_ = 0;
        ++i;
      } else {
        wchar_t ch = 0;
        const std::size_t n = std::mbrtowc(&ch, bytes.data() + i, bytes.size() - i, &state);
        ASSERT_TRUE(n > 0 && n <= 4) << "not a glyph at byte " << i;
        Put(ch);
        i += n;
      }
    }
  }
  const std::vector<std::wstring>& Cells() const { return cells_; }

 private:
  void Csi(const std::string& params, char final) {
    const int n = params.empty() ? 1 : std::atoi(params.c_str());
    if (final == 'H') {
      y_ = n - 1;
      x_ = std::atoi(params.c_str() + params.find(';') + 1) - 1;
    }
    if (final == 'A') y_ -= n;
    if (final == 'B') y_ += n;
    if (final == 'C') x_ += n;
    if (final == 'D') x_ -= n;
    if (final == 'G') x_ = n - 1;
    if (final == 'd') y_ = n - 1;
    for (int k = 0; final == 'b' && k < n; ++k) Put(last_);
    if (final == 'J') cells_.assign(25, std::wstring(80, L' '));
  }
  void Put(wchar_t ch) {
    ASSERT_TRUE(y_ >= 0 && y_ < 25 && x_ >= 0 && x_ < 80) << y_ << "," << x_;
    cells_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x_)] = ch;
    x_ = std::min(x_ + 1, 79);
    last_ = ch;
  }
  std::vector<std::wstring> cells_;
  wchar_t last_ = L' ';
  int y_ = 0;
  int x_ = 0;
};

TEST_F(ScreenWriterTest, ScatteredChangesReachTheirCellsWhateverTheMoves) {
  for (const int kind : {0, 1, 2}) {
    const bool relative = kind > 0;
    ScreenWriter writer = Cleared(kind == 2  ? TerminalThatRepeats()
                                  : relative ? TerminalWithRelativeMoves()
                                             : SixteenColourTerminal());
    FollowingTerminal terminal;
    std::vector<std::wstring> wanted(25, std::wstring(80, L' '));
    unsigned seed = 12345;
    const auto next = [&seed](unsigned bound) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % bound;
    };
    // Few glyphs, so that runs of one glyph come often.
    const std::wstring glyphs = L"a║═ ";
    for (int frame = 0; frame < 300; ++frame) {
      // A few runs of changes a frame, now and then many: both orders get their turn.
      const unsigned runs = frame % 10 == 0 ? 40 : 1 + next(12);
      for (unsigned r = 0; r < runs; ++r) {
        const int y = static_cast<int>(next(25));
        const int x = static_cast<int>(next(79));
        const int length = 1 + static_cast<int>(next(6));
        for (int k = 0; k < length && x + k < 79; ++k) {
          const wchar_t ch = glyphs[next(static_cast<unsigned>(glyphs.size()))];
          wanted[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + k)] = ch;
          writer.Put(y, x + k, Cell(ch, A(7, 0)));
        }
      }
      terminal.Take(writer.Flush());
      if (HasFatalFailure()) return;
      ASSERT_EQ(terminal.Cells(), wanted) << "frame " << frame << " terminal " << kind;
    }
  }
}

TEST_F(ScreenWriterTest, ColoursAreSentInOneSgrAndOnlyWhenTheyChange) {
  ScreenWriter writer = Cleared();
  PutText(writer, 0, 0, L"ab", A(15, 1));
  writer.Put(0, 2, Cell(L'c', A(14, 1)));
  writer.Put(0, 3, Cell(L'd', A(14, 4)));
  EXPECT_EQ(writer.Flush(), "\x1b[1;1H\x1b[97;44mab\x1b[93mc\x1b[41md");
}

TEST_F(ScreenWriterTest, ThePcsOwnColoursGoByTheTerminalsStringOrAs24BitValues) {
  // White on the confirmation's brown.
  ScreenWriter palette = Cleared();
  palette.Put(0, 0, Cell(L'x', A(15, 6), ColourMode::kPalette));
  EXPECT_EQ(palette.Flush(), "\x1b[1;1H\x1b[38;5;231;48;5;130mx");
  ScreenWriter direct = Cleared();
  direct.Put(0, 0, Cell(L'x', A(15, 6), ColourMode::kDirect));
  direct.Put(0, 1, Cell(L'y', A(0, 6), ColourMode::kDirect));
  EXPECT_EQ(direct.Flush(), "\x1b[1;1H\x1b[38;2;255;255;255;48;2;170;85;0mx\x1b[38;2;0;0;0my");
}

TEST_F(ScreenWriterTest, DroppingAnAttributeResetsAndSetsTheColoursAgain) {
  ScreenWriter writer = Cleared();
  writer.Put(0, 0, Cell(L'x', A(7, 0) | 0x80));
  writer.Put(0, 1, Cell(L'y', A(7, 0)));
  EXPECT_EQ(writer.Flush(), "\x1b[1;1H\x1b[5mx\x1b[m\x0f\x1b[37;40my");
}

TEST_F(ScreenWriterTest, TakesTheCheapestWayToTheNextChange) {
  struct Case {
    const char* name;
    int from_x, to_y, to_x;
    std::string motion;
  };
  // From a cell just written on row 1 to the next change. The cells between show in the pen's
  // look, so a short gap is cheapest written again.
  const Case cases[] = {
      {"next cell", 0, 0, 1, ""},
      {"one blank between: written again", 0, 0, 2, " "},
      {"two blanks between: written again", 0, 0, 3, "  "},
      {"a long gap on the row: to the column", 0, 0, 40, "\x1b[41G"},
      {"another row: absolute", 0, 5, 3, "\x1b[6;4H"},
  };
  for (const auto& c : cases) {
    ScreenWriter writer = Cleared();
    writer.Put(0, c.from_x, Cell(L'a', A(7, 0)));
    writer.Flush();
    writer.Put(0, c.from_x, Cell(L'b', A(7, 0)));
    writer.Put(c.to_y, c.to_x, Cell(L'c', A(7, 0)));
    // Back to the cell just written: the cursor stands on its row, so the column is enough.
    const std::string head = "\x1b[" + std::to_string(c.from_x + 1) + "Gb";
    EXPECT_EQ(writer.Flush(), head + c.motion + "c") << c.name;
  }
}

TEST_F(ScreenWriterTest, ClearWritesEveryCellOnlyWithoutBackgroundColourErase) {
  for (const bool bce : {false, true}) {
    TermStrings strings = SixteenColourTerminal();
    strings.bce = bce;
    ScreenWriter writer(strings);
    writer.Resize(25, 80);
    writer.Clear(Cell(L' ', A(7, 0)));
    const std::string out = writer.Flush();
    const std::string start = "\x1b[m\x0f\x1b[37;40m\x1b[H\x1b[2J";
    EXPECT_EQ(out.substr(0, start.size()), start) << bce;
    const auto spaces = static_cast<std::size_t>(std::count(out.begin(), out.end(), ' '));
    EXPECT_EQ(spaces, bce ? 0u : 25u * 80u) << bce;
  }
}

TEST_F(ScreenWriterTest, MonochromeSendsNoColourAtAll) {
  ScreenWriter writer = Cleared();
  writer.Put(3, 3, Cell(L'x', A(15, 0), ColourMode::kMono));
  writer.Put(3, 4, Cell(L'y', A(0, 7), ColourMode::kMono));
  writer.Put(3, 5, Cell(L'z', A(7, 0), ColourMode::kMono));
  const std::string out = writer.Flush();
  EXPECT_EQ(out, "\x1b[4;4H\x1b[1mx\x1b[m\x0f\x1b[7my\x1b[m\x0fz");
}

TEST_F(ScreenWriterTest, AfterTheLastColumnTheCursorIsPlacedAgain) {
  ScreenWriter writer = Cleared(TerminalWithRelativeMoves());
  writer.Put(2, 79, Cell(L'x', A(7, 0)));
  EXPECT_EQ(writer.Flush(), "\x1b[3;80Hx");
  // Where the cursor waits to wrap is the terminal's own affair: no relative move from there.
  writer.Put(3, 0, Cell(L'y', A(7, 0)));
  EXPECT_EQ(writer.Flush(), "\x1b[4;1Hy");
}

TEST_F(ScreenWriterTest, BottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
  for (const bool xenl : {true, false}) {
    TermStrings strings = SixteenColourTerminal();
    strings.xenl = xenl;
    ScreenWriter writer = Cleared(strings);
    writer.Put(24, 79, Cell(L'x', A(7, 0)));
    EXPECT_EQ(writer.Flush(), xenl ? "\x1b[25;80Hx" : "") << xenl;
  }
}

TEST_F(ScreenWriterTest, LineDrawingSetIsEnteredAndLeftAroundItsGlyphs) {
  ScreenWriter writer = Cleared();
  ShownCell line = Cell(L'q', A(7, 0));
  line.acs = true;
  writer.Put(0, 0, line);
  writer.Put(0, 1, line);
  writer.Put(0, 2, Cell(L'q', A(7, 0)));
  EXPECT_EQ(writer.Flush(), "\x1b[1;1H\x0eqq\x0fq");
}

TEST_F(ScreenWriterTest, ResetGivesTheTerminalItsOwnLookAndTheNextCellSetsItsOwnAgain) {
  ScreenWriter writer = Cleared();
  writer.Put(0, 0, Cell(L'x', A(15, 1) | 0x80));
  writer.Flush();
  EXPECT_EQ(writer.Reset(), "\x1b[m\x0f\x1b[39;49m");
  writer.Put(0, 1, Cell(L'y', A(15, 1)));
  EXPECT_EQ(writer.Flush(), "\x1b[1;2H\x1b[m\x0f\x1b[97;44my");
}

TEST_F(ScreenWriterTest, TerminalWithoutSafeMovesInStandoutResetsBeforeMoving) {
  TermStrings strings = SixteenColourTerminal();
  strings.msgr = false;
  ScreenWriter writer = Cleared(strings);
  writer.Put(0, 0, Cell(L'x', A(7, 0) | 0x80));
  writer.Put(5, 0, Cell(L'y', A(7, 0) | 0x80));
  EXPECT_EQ(writer.Flush(), "\x1b[1;1H\x1b[5mx\x1b[m\x0f\x1b[6;1H\x1b[5;37;40my");
}

TEST(ScreenWriterMarginTest, AHugeTerminalCostsBytesButNoTrackedCells) {
  TermStrings strings;
  strings.cup = "\x1b[%i%p1%d;%p2%dH";
  strings.sgr0 = "\x1b[m";
  strings.setaf = "\x1b[3%p1%dm";
  strings.setab = "\x1b[4%p1%dm";
  strings.clear = "\x1b[H\x1b[2J";
  strings.bce = false;
  ScreenWriter writer(strings);
  writer.Resize(2000, 3000, false);
  writer.Track(987, 1460, 25, 80);
  ShownCell blank;
  writer.Clear(blank);
  ShownCell mark = blank;
  mark.ch = L'#';
  writer.Put(987, 1460, mark);
  writer.Put(0, 0, mark);  // a margin: not tracked, so ignored
  const std::string out = writer.Flush();
  const auto spaces = static_cast<std::size_t>(std::count(out.begin(), out.end(), ' '));
  // Every margin cell in grey on black (no background-colour erase), and every tracked cell.
  EXPECT_EQ(spaces, 2000u * 3000u - 1u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 1);
  EXPECT_TRUE(writer.Flush().empty());
}

}  // namespace
}  // namespace torvel
