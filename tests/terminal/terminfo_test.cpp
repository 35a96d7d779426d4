// The terminal's entry read as the back end reads it, for real entries of the system's terminfo
// database and for ones compiled here: the line-drawing set, the colours, the keys.
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>
#undef columns
#undef lines

#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/keys.h"
#include "support/key_print.h"
#include "terminal/glyphs.h"
#include "terminal/key_decoder.h"
#include "terminal/look.h"
#include "terminal/terminfo.h"

namespace torvel {
namespace {

// Makes a terminfo entry current as the set-up does, without a terminal, in the C locale.
class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* now = std::setlocale(LC_ALL, nullptr);
    saved_locale_ = now != nullptr ? now : "C";
    std::setlocale(LC_ALL, "C");
    null_fd_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null_fd_, 0);
  }
  void TearDown() override {
    Forget();
    close(null_fd_);
    std::setlocale(LC_ALL, saved_locale_.c_str());
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // Makes `term`'s entry current; false when the database has none.
  bool Use(const std::string& term) {
    Forget();
    int status = 0;
    return setupterm(term.c_str(), null_fd_, &status) == OK;
  }

  // Compiles `source` (the names on a line of their own) into a terminfo folder of this test's
  // own, searched from then on.
  void Compile(const std::string& source) {
    if (folder_.empty()) {
      char folder[] = "/tmp/torvel-terminfo-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      folder_ = folder;
      setenv("TERMINFO", folder_.c_str(), 1);
    }
    const std::string file = folder_ + "/entry.src";
    std::ofstream(file) << source;
    const std::string command = "tic -x -o '" + folder_ + "' '" + file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

 private:
  void Forget() {
    if (cur_term != nullptr) del_curterm(cur_term);
    cur_term = nullptr;
  }

  std::string saved_locale_;
  std::string folder_;
  int null_fd_ = -1;
};

TEST_F(EntryTest, LineDrawingOnlyWhereTheEntryMapsItAndCanEnterTheSet) {
  Compile(
      "torvel-nosmacs|line-drawing pairs but no way into the set,\n\tsmacs@, rmacs@, use=xterm,\n");
  struct Case {
    const char* term;
    std::uint8_t code;
    char glyph;
    bool acs;
  };
  const Case cases[] = {
      {"tmux-256color", 0xDB, '0', true},  // its acsc has the block
      {"xterm", 0xDB, '#', false},         // xterm's has none: not the letter '0'
      {"xterm", 0xB0, 'a', true},          // the shade it has
      {"xterm", 0xC4, 'q', true},
      {"vt52", 0xC4, 'p', true},  // the character the entry maps, not VT100's letter
      {"vt52", 0xDB, 'a', true},
      {"vt52", 0xDA, '+', false},  // a corner it does not map
      {"sun", 0xC4, '-', false},   // no line-drawing set at all
      {"sun", 0xDA, '+', false},
      {"mach", 0xB3, '|', false},
      {"mach", 0xB1, '#', false},
      {"torvel-nosmacs", 0xC4, '-', false},
      {"torvel-nosmacs", 0xDA, '+', false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Use(c.term)) << c.term;
    const Glyph glyph = TerminalGlyphs()[c.code];
    EXPECT_EQ(glyph.ch, static_cast<wchar_t>(c.glyph)) << c.term << " code " << int{c.code};
    EXPECT_EQ(glyph.acs, c.acs) << c.term << " code " << int{c.code};
  }
}

TEST_F(EntryTest, ThePcsOwnColoursWhereTheTerminalHas256OrSays24Bit) {
  Compile("torvel-tc|24-bit colour by tmux's flag,\n\tTc, use=xterm-256color,\n");
  struct Case {
    const char* term;
    const char* colorterm;  // nullptr: not set
    bool terminal_palette;
    ColourMode mode;
  };
  const Case cases[] = {
      {"tmux-256color", nullptr, false, ColourMode::kPalette},
      {"tmux-256color", nullptr, true, ColourMode::kSixteen},
      {"tmux-256color", "truecolor", false, ColourMode::kDirect},
      {"xterm-256color", "24bit", false, ColourMode::kDirect},
      {"xterm-256color", "24bit", true, ColourMode::kSixteen},
      {"xterm-256color", "yes", false, ColourMode::kPalette},
      {"xterm-direct", nullptr, false, ColourMode::kDirect},  // terminfo's RGB
      {"torvel-tc", nullptr, false, ColourMode::kDirect},
      {"xterm", nullptr, false, ColourMode::kEight},
      {"xterm", "truecolor", false, ColourMode::kDirect},
      {"xterm", "truecolor", true, ColourMode::kEight},
      {"linux", nullptr, false, ColourMode::kEight},
      {"vt52", "truecolor", false, ColourMode::kMono},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Use(c.term)) << c.term;
    if (c.colorterm != nullptr) {
      setenv("COLORTERM", c.colorterm, 1);
    } else {
      unsetenv("COLORTERM");
    }
    EXPECT_EQ(TerminalColours(c.terminal_palette), c.mode)
        << c.term << " COLORTERM=" << (c.colorterm != nullptr ? c.colorterm : "")
        << (c.terminal_palette ? " --terminal-colors" : "");
  }
}

TEST_F(EntryTest, KeysTheEntryNamesAsEscAndOneByteComeBeforeAlt) {
  struct Case {
    const char* term;
    const char* bytes;
    Key key;
  };
  const Case cases[] = {
      {"vt52",
       "\x1b"
       "C",
       kKeyRight},  // VT52's own cursor keys
      {"vt52",
       "\x1b"
       "D",
       kKeyLeft},
      {"vt52",
       "\x1b"
       "A",
       kKeyUp},
      {"vt52",
       "\x1b"
       "B",
       kKeyDown},
      {"vt52",
       "\x1b"
       "P",
       Key::Scan(kScanF1)},
      {"vt52",
       "\x1b"
       "c",
       kKeyUnknown},                  // Alt with a letter the entry does not name
      {"vt52", "\x1b[C", kKeyRight},  // a longer sequence still decodes
      {"xterm",
       "\x1b"
       "C",
       kKeyUnknown},  // Alt+C where the entry names no such key
      {"xterm", "\x1bOC", kKeyRight},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Use(c.term)) << c.term;
    KeyDecoder decoder;
    decoder.SetEscapeKeys(EscapeKeyScans());
    decoder.Feed(c.bytes, 0);
    decoder.Expire(1000);
    EXPECT_EQ(decoder.NextKey(), c.key) << c.term << " " << c.bytes + 1;
    EXPECT_FALSE(decoder.HasKey()) << c.term << " " << c.bytes + 1;
  }
}

TEST(EscapeKeys, CannotTakeTheStartsOfLongerSequences) {
  std::array<std::uint8_t, 128> scans{};
  scans['['] = scans['O'] = kScanF1;
  KeyDecoder decoder;
  decoder.SetEscapeKeys(scans);
  decoder.Feed("\x1b[D\x1bOC", 0);
  EXPECT_EQ(decoder.NextKey(), kKeyLeft);
  EXPECT_EQ(decoder.NextKey(), kKeyRight);
  EXPECT_FALSE(decoder.HasKey());
}

}  // namespace
}  // namespace torvel
