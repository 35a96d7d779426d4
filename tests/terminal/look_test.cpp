// How a cell's PC attribute looks on the terminal in each colour mode.
#include "terminal/look.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "record/cards.h"

namespace torvel {
namespace {

std::uint8_t A(int foreground, int background) {
  return MakeAttribute(foreground, background);
}

CellLook Look(int foreground, int background, bool bold = false, bool blink = false) {
  CellLook look;
  look.foreground = foreground;
  look.background = background;
  look.bold = bold;
  look.blink = blink;
  return look;
}

TEST(CellLookTest, PcColoursAreTranslatedToCursesOrder) {
  EXPECT_EQ(LookOf(A(1, 4), ColourMode::kSixteen), Look(COLOR_BLUE, COLOR_RED));
  EXPECT_EQ(LookOf(A(4, 1), ColourMode::kSixteen), Look(COLOR_RED, COLOR_BLUE));
  EXPECT_EQ(LookOf(A(6, 3), ColourMode::kSixteen), Look(COLOR_YELLOW, COLOR_CYAN));
  EXPECT_EQ(LookOf(A(3, 6), ColourMode::kSixteen), Look(COLOR_CYAN, COLOR_YELLOW));
  EXPECT_EQ(LookOf(A(2, 5), ColourMode::kSixteen), Look(COLOR_GREEN, COLOR_MAGENTA));
  EXPECT_EQ(LookOf(A(7, 0), ColourMode::kSixteen), Look(COLOR_WHITE, COLOR_BLACK));
}

TEST(CellLookTest, BrightForegroundIsBrightOnSixteenColoursAndBoldOnEight) {
  EXPECT_EQ(LookOf(A(15, 4), ColourMode::kSixteen), Look(COLOR_WHITE + 8, COLOR_RED));
  EXPECT_EQ(LookOf(A(15, 4), ColourMode::kEight), Look(COLOR_WHITE, COLOR_RED, true));
  EXPECT_EQ(LookOf(A(9, 0), ColourMode::kSixteen), Look(COLOR_BLUE + 8, COLOR_BLACK));
  // Dark grey on black can be seen; bright white on light grey too.
  EXPECT_FALSE(LookOf(A(8, 0), ColourMode::kSixteen).hidden);
  EXPECT_FALSE(LookOf(A(8, 0), ColourMode::kEight).hidden);
  EXPECT_FALSE(LookOf(A(15, 7), ColourMode::kEight).hidden);
}

TEST(CellLookTest, BlinkingForegroundBlinksUnlessItCannotBeSeen) {
  EXPECT_EQ(LookOf(A(31, 1), ColourMode::kSixteen), Look(COLOR_WHITE + 8, COLOR_BLUE, false, true));
  EXPECT_EQ(LookOf(A(20, 7), ColourMode::kEight), Look(COLOR_RED, COLOR_WHITE, false, true));
  EXPECT_TRUE(LookOf(A(16, 0), ColourMode::kSixteen).hidden);
  EXPECT_FALSE(LookOf(A(16, 0), ColourMode::kSixteen).blink);
}

TEST(CellLookTest, SameForegroundAndBackgroundIsHidden) {
  for (int colour = 0; colour < 8; ++colour) {
    EXPECT_TRUE(LookOf(A(colour, colour), ColourMode::kSixteen).hidden) << colour;
    EXPECT_TRUE(LookOf(A(colour, colour), ColourMode::kEight).hidden) << colour;
  }
  EXPECT_FALSE(LookOf(A(7, 1), ColourMode::kSixteen).hidden);
}

TEST(CellLookTest, ThePcsOwnColoursGoAsTheNearestFixedOnesOrExactly) {
  // Each PC colour with its nearest of the 256-colour palette's fixed colours (16-255; the first
  // 16 are the terminal's own) and its 24-bit value. Brown is no yellow, and no bright colour is
  // bold: each is a colour of its own.
  struct Case {
    int pc;
    int palette;
    int rgb;
  };
  const Case cases[] = {
      {0, 16, 0x000000},   {1, 19, 0x0000AA},   {2, 34, 0x00AA00},   {3, 37, 0x00AAAA},
      {4, 124, 0xAA0000},  {5, 127, 0xAA00AA},  {6, 130, 0xAA5500},  {7, 248, 0xAAAAAA},
      {8, 240, 0x555555},  {9, 63, 0x5555FF},   {10, 83, 0x55FF55},  {11, 87, 0x55FFFF},
      {12, 203, 0xFF5555}, {13, 207, 0xFF55FF}, {14, 227, 0xFFFF55}, {15, 231, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    const int background = c.pc == 0 ? 7 : 0;
    const CellLook palette = LookOf(A(c.pc, background), ColourMode::kPalette);
    EXPECT_EQ(palette, Look(c.palette, background == 0 ? 16 : 248)) << c.pc;
    const CellLook direct = LookOf(A(c.pc, background), ColourMode::kDirect);
    EXPECT_EQ(direct, Look(kDirectColour | c.rgb, kDirectColour | (background == 0 ? 0 : 0xAAAAAA)))
        << c.pc;
    if (c.pc < 8) {
      EXPECT_EQ(LookOf(A(15, c.pc), ColourMode::kPalette).background, c.palette) << c.pc;
      EXPECT_EQ(LookOf(A(15, c.pc), ColourMode::kDirect).background, kDirectColour | c.rgb) << c.pc;
    }
  }
  EXPECT_TRUE(LookOf(A(6, 6), ColourMode::kPalette).hidden);
  EXPECT_TRUE(LookOf(A(2, 2), ColourMode::kDirect).hidden);
  EXPECT_FALSE(LookOf(A(8, 0), ColourMode::kDirect).hidden);
}

TEST(CellLookTest, MonochromeShowsOnlyNormalBrightReverseAndBlink) {
  struct Case {
    int foreground, background;
    bool bold, blink, reverse, hidden;
  };
  const Case cases[] = {
      {7, 0, false, false, false, false},  // normal
      {15, 0, true, false, false, false},  // bright
      {0, 7, false, false, true, false},   // reverse: dark on light grey
      {8, 7, false, false, true, false},   // reverse, the bright bit aside
      {0, 0, false, false, false, true},   // black on black stays invisible
      {8, 0, false, false, false, true},   // so does dark grey on black
      {15, 4, true, false, false, false},  // the card back: bright on black
      {4, 7, false, false, false, false},  // red on white: normal text on black
      {15, 7, true, false, false, false},  // white on light grey: bright on black
      {23, 0, false, true, false, false},  // blinking normal
      {31, 1, true, true, false, false},   // blinking bright
      {16, 7, false, true, true, false},   // blinking reverse
      {16, 0, false, false, false, true},  // blinking but invisible
  };
  for (const auto& c : cases) {
    const CellLook look = LookOf(A(c.foreground, c.background), ColourMode::kMono);
    const std::string name = std::to_string(c.foreground) + " on " + std::to_string(c.background);
    EXPECT_EQ(look.bold, c.bold) << name;
    EXPECT_EQ(look.blink, c.blink) << name;
    EXPECT_EQ(look.reverse, c.reverse) << name;
    EXPECT_EQ(look.hidden, c.hidden) << name;
  }
}

// Where the terminal has 8 colours the bright ones show as bold dark ones: the four suits and
// the joker still look different from each other there, and in 16 colours.
TEST(FourColor, TheSuitsStayApartOnEightAndSixteenColours) {
  GameState s;
  InitCardSymbols(s);
  SetFourColorSuits(s);
  for (const ColourMode mode : {ColourMode::kEight, ColourMode::kSixteen}) {
    std::vector<CellLook> looks;
    for (int suit = 1; suit <= 5; ++suit) {
      const CellLook look = LookOf(static_cast<std::uint8_t>(s.SuitColor(suit)), mode);
      EXPECT_FALSE(look.hidden) << "suit " << suit;
      for (const CellLook& other : looks) EXPECT_FALSE(look == other) << "suit " << suit;
      looks.push_back(look);
    }
  }
}

}  // namespace
}  // namespace torvel
