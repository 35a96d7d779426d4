#include "table/card_art.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/cp437.h"
#include "console/screen.h"
#include "display/display.h"
#include "table/geometry.h"

namespace torvel {

namespace {

using CardPicture = CellPicture<kCardColumns, kCardRows>;

constexpr std::array<std::string_view, 14> kRankLabels = {
    "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  ", "  8  ",
    "  9  ", "  10 ", "  B  ", "  V  ", "  H  ", "  A  ", "JOKER"};
static_assert(kRankLabels.size() == kJokerRank);

// The pictures' lines, converted once by the compiler: they are redrawn many times a second.
constexpr Cp437Text kFaceTop{"┌─────┐"};
constexpr Cp437Text kFaceSide{"│     │"};
constexpr Cp437Text kFaceBottom{"└─────┘"};
constexpr Cp437Text kClubBottom{"└═════┘"};
constexpr Cp437Text kBack{"▓▓▓▓▓▓▓"};
constexpr Cp437Text kFrameTop{"╔═════╗"};
constexpr Cp437Text kFrameSide{"║"};
constexpr Cp437Text kFrameBottom{"╚═════╝"};

// A whole card picture from its five lines of codes, every cell in `attribute`.
consteval CardPicture PictureOf(std::array<std::string_view, kCardRows> lines,
                                std::uint8_t attribute) {
  CardPicture picture;
  for (int row = 0; row < kCardRows; ++row) {
    const std::string_view line = lines[static_cast<std::size_t>(row)];
    if (line.size() != kCardColumns) throw "a card line is 7 columns wide";
    for (int column = 0; column < kCardColumns; ++column) {
      const auto code = static_cast<std::uint8_t>(line[static_cast<std::size_t>(column)]);
      picture.At(row, column) = MakeCell(code, attribute);
    }
  }
  return picture;
}

// A face's white frame, empty inside: the suit and the rank go in when it is drawn. Clubs have
// a double bottom edge.
constexpr CardPicture kFace = PictureOf(
    {kFaceTop.view(), kFaceSide.view(), kFaceSide.view(), kFaceSide.view(), kFaceBottom.view()},
    MakeAttribute(15, 0));
constexpr CardPicture kClubFace = PictureOf(
    {kFaceTop.view(), kFaceSide.view(), kFaceSide.view(), kFaceSide.view(), kClubBottom.view()},
    MakeAttribute(15, 0));
// Fixed colours: the back does not follow the schemes.
constexpr int kBackForeground = 15;
constexpr int kBackBackground = 4;
constexpr CardPicture kBackPicture =
    PictureOf({kBack.view(), kBack.view(), kBack.view(), kBack.view(), kBack.view()},
              MakeAttribute(kBackForeground, kBackBackground));

// A face in `ink`: the frame, the suit's `symbol` and the label of `rank`, if it has one.
CardPicture MakeFace(int suit, int rank, std::uint8_t symbol, std::uint8_t ink) {
  CardPicture face = suit == kClubs ? kClubFace : kFace;
  face.At(1, 3) = MakeCell(symbol, ink);
  if (rank >= 1 && rank <= static_cast<int>(kRankLabels.size())) {
    const std::string_view label = kRankLabels[static_cast<std::size_t>(rank - 1)];
    for (int k = 0; k < 5; ++k) {
      face.At(3, 1 + k) =
          MakeCell(static_cast<std::uint8_t>(label[static_cast<std::size_t>(k)]), ink);
    }
  }
  return face;
}

// The faces of the pack as last drawn, each made once and made again only when the suit's
// ink or symbol is no longer what it was made with: every flash of a card draws a face.
const CardPicture& PackFace(int suit, int rank, std::uint8_t symbol, std::uint8_t ink) {
  struct Made {
    std::uint32_t look = 0;  // the ink and the symbol it was made with; 0: not made yet
    CardPicture picture;
  };
  static std::array<Made, static_cast<std::size_t>(kJokerSuit * kJokerRank)> made;
  Made& face = made[static_cast<std::size_t>((suit - 1) * kJokerRank + rank - 1)];
  const std::uint32_t look = 1u << 16 | static_cast<std::uint32_t>(symbol) << 8 | ink;
  if (face.look != look) {
    face.picture = MakeFace(suit, rank, symbol, ink);
    face.look = look;
  }
  return face.picture;
}

// A face drawn by `draw(picture)` with the cursor's move after it (`Down`, `Across`), the whole
// picture or a line of it.
template <typename Draw>
void DrawFace(Game& g, int suit, int rank, const Draw& draw) {
  // An out-of-range suit stops a checked build here.
  g.con.SetColor(g.s.SuitColor(suit), 0);
  const std::uint8_t ink = g.con.screen().Attribute();
  const std::uint8_t symbol = g.s.SuitSymbol(suit);
  const bool labelled = rank >= 1 && rank <= static_cast<int>(kRankLabels.size());
  if (labelled && suit >= 1 && suit <= kJokerSuit) {
    draw(PackFace(suit, rank, symbol, ink), std::true_type{});
  } else {
    // A face without a label ends after the symbol.
    const CardPicture face = MakeFace(suit, rank, symbol, ink);
    labelled ? draw(face, std::true_type{}) : draw(face, std::false_type{});
  }
}

}  // namespace

// Each picture is drawn whole; the cursor and the colour end as they would after writing its
// lines one by one (the frame, then the suit and the rank in the suit's colour).
void DrawCardFace(Game& g, int suit, int rank) {
  DrawFace(g, suit, rank, [&g](const CardPicture& face, auto labelled) {
    if constexpr (labelled) {
      g.con.DrawPictureHere<3, 6>(face);
    } else {
      g.con.DrawPictureHere<1, 4>(face);
    }
  });
}

void DrawCardFaceLine(Game& g, int suit, int rank, int line) {
  DrawFace(g, suit, rank, [&g, line](const CardPicture& face, auto labelled) {
    if constexpr (labelled) {
      g.con.DrawPictureLineHere<3, 6>(face, line);
    } else {
      g.con.DrawPictureLineHere<1, 4>(face, line);
    }
  });
}

void DrawCardBack(Game& g) {
  g.con.SetColor(kBackForeground, kBackBackground);
  g.con.DrawPictureHere<kCardRows - 1, kCardColumns>(kBackPicture);
}

void DrawCardBackLine(Game& g, int line) {
  g.con.SetColor(kBackForeground, kBackBackground);
  g.con.DrawPictureLineHere<kCardRows - 1, kCardColumns>(kBackPicture, line);
}

void PassOverCardBack(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(kBackForeground, kBackBackground);
  LocateHidden(g, r + kCardRows - 1, c + kCardColumns);
}

void EraseCard(Game& g) {
  SetScheme(g, 2);
  g.con.BlankAreaHere<kCardRows - 1, kCardColumns, kCardColumns, kCardRows>();
}

void PassOverEmptyPlace(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  SetScheme(g, 2);
  LocateHidden(g, r + kCardRows - 1, c + kCardColumns);
}

void DrawSelectionFrame(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintCodesAt(g, r, c, kFrameTop.view());
  for (int k = 1; k <= 3; ++k) {
    PrintCodesAt(g, r + k, c, kFrameSide.view());
    PrintCodesAt(g, r + k, c + 6, kFrameSide.view());
  }
  PrintCodesAt(g, r + 4, c, kFrameBottom.view());
}

}  // namespace torvel
