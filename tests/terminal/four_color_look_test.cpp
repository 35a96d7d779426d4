// --four-color's suit colours as the terminal shows them: apart on 8 and on 16 colours.
#include <gtest/gtest.h>

#include <vector>

#include "record/cards.h"
#include "terminal/look.h"

namespace torvel {
namespace {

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
