#include "record/cards.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/check.h"

namespace torvel {

Card DecodeCard(int number) {
  TORVEL_ASSERT(number >= 1 && number <= kPackSize);
  const int suit = (number - 1) / kSuitSize + 1;
  const int rank = suit == kJokerSuit ? kJokerRank : (number - 1) % kSuitSize + 1;
  return {static_cast<Int>(suit), static_cast<Int>(rank)};
}

void InitCardSymbols(GameState& s) {
  constexpr std::array<std::uint8_t, 5> kSymbols = {6, 3, 5, 4, '!'};
  constexpr std::array<Int, 5> kColors = {15, 4, 15, 4, 14};
  for (int suit = 1; suit <= 5; ++suit) {
    s.SuitSymbol(suit) = kSymbols[static_cast<std::size_t>(suit - 1)];
    s.SuitColor(suit) = kColors[static_cast<std::size_t>(suit - 1)];
  }
  s.ScoreLabel(1) = "SPELER";
  s.ScoreLabel(2) = "COMPUTER";
}

void SetFourColorSuits(GameState& s) {
  s.SuitColor(kDiamonds) = 9;
  s.SuitColor(kClubs) = 3;
}

namespace {

#if defined(__SSE2__)
// The first position of positions 2 to n of one hand whose card should come before the one in
// front of it, or n + 1 when the hand is in order; eight neighbouring pairs are looked at a step,
// as most sorts find the hand in order and a hand is rarely longer than eight cards. `suit` and
// `rank` point at the unused slot 0, so that position k is element k, up to kPackSize.
int FirstOutOfOrder(const Int* suit, const Int* rank, int n) {
  for (int i = 2; i <= n; i += 8) {
    // The pairs ending at positions start to start + 7. A step that would pass the last place a
    // hand has, kPackSize, ends there instead, going over pairs already seen in order; the pairs
    // past n are left out by the mask.
    const int start = i + 7 <= kPackSize ? i : kPackSize - 7;
    const auto load = [start](const Int* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + start));
    };
    const __m128i s = load(suit);
    const __m128i s_before = load(suit - 1);
    const __m128i r = load(rank);
    const __m128i r_before = load(rank - 1);
    const __m128i wrong =
        _mm_or_si128(_mm_cmpgt_epi16(s, s_before),
                     _mm_and_si128(_mm_cmpeq_epi16(s, s_before), _mm_cmpgt_epi16(r, r_before)));
    const int pairs = n - start + 1 < 8 ? n - start + 1 : 8;
    // Two bits a pair.
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(wrong)) & ((1U << (2 * pairs)) - 1);
    if (bits != 0) return start + std::countr_zero(bits) / 2;
  }
  return n + 1;
}
#else
int FirstOutOfOrder(const Int*, const Int*, int) {
  return 2;
}
#endif

}  // namespace

void SortHands(GameState& s) {
  for (int p = 1; p <= 2; ++p) {
    // It runs before every move, over a hand that may hold most of the pack, so the range is
    // checked once for the whole hand, not at every access.
    const int count = s.HandCount(p);
    TORVEL_ASSERT(count >= 0 && count <= kPackSize);
    const int n = count < 0 ? 0 : (count > kPackSize ? kPackSize : count);
    Int* const suit = s.HandSuit.row(p).data() - 1;  // indexed from 1, as the record is
    Int* const rank = s.HandRank.row(p).data() - 1;
    // A hand is sorted again after every change, so it is nearly always in order already, or
    // has one card out of place (one laid or taken): an insertion sort passes once then, moving
    // that card alone. Equal cards are alike, so any sort leaves the same hand.
    for (int i = FirstOutOfOrder(suit, rank, n); i <= n; ++i) {
      const Int card_suit = suit[i];
      const Int card_rank = rank[i];
      int j = i;
      for (; j > 1 &&
             (card_suit > suit[j - 1] || (card_suit == suit[j - 1] && card_rank > rank[j - 1]));
           --j) {
        suit[j] = suit[j - 1];
        rank[j] = rank[j - 1];
      }
      suit[j] = card_suit;
      rank[j] = card_rank;
    }
  }
}

void LayCardFromHand(GameState& s, int player, int position) {
  const int k = kPackSize - s.HandCount(COMPUTER) - s.HandCount(HUMAN);
  s.PotSuit(k) = s.OpenSuit;
  s.PotRank(k) = s.OpenRank;
  s.OpenSuit = s.HandSuit(player, position);
  s.OpenRank = s.HandRank(player, position);
  if (s.OpenRank == kRank7 || s.OpenRank == kRank8) s.ExtraTurn = 1;
  const int last = s.HandCount(player);
  s.HandSuit(player, position) = s.HandSuit(player, last);
  s.HandRank(player, position) = s.HandRank(player, last);
  s.HandSuit(player, last) = 0;
  s.HandRank(player, last) = 0;
  s.HandCount(player) = static_cast<Int>(last - 1);
}

void ApplyPlainCardEffect(GameState& s) {
  s.ActiveSuit = s.OpenSuit;
  s.SuitRequested = 0;
  if (s.OpenRank == kRank2) {
    s.PenaltyCount = static_cast<Int>(s.PenaltyCount + 2);
  } else if (s.OpenRank == kJokerRank) {
    s.PenaltyCount = static_cast<Int>(s.PenaltyCount + 5);
  }
}

namespace {

constexpr int kHandSize = 8;
constexpr int kOpenPosition = 17;
constexpr int kPotCards = kPackSize - kOpenPosition;

// Position 1 leaves; every card moves up one place and the bottom place is emptied.
void CloseUpPot(GameState& s) {
  for (int k = 1; k < kPackSize; ++k) {
    s.PotSuit(k) = s.PotSuit(k + 1);
    s.PotRank(k) = s.PotRank(k + 1);
  }
  s.PotSuit(kPackSize) = 0;
  s.PotRank(kPackSize) = 0;
}

}  // namespace

void DealHands(GameState& s) {
  for (int p = COMPUTER; p <= HUMAN; ++p) {
    for (int i = 1; i <= kHandSize; ++i) {
      const Card card = DecodeCard(s.Deck(kHandSize * (p - 1) + i));
      s.HandSuit(p, i) = card.suit;
      s.HandRank(p, i) = card.rank;
    }
    s.HandCount(p) = kHandSize;
  }
}

void TurnUpOpenCard(GameState& s) {
  const Card open = DecodeCard(s.Deck(kOpenPosition));
  s.OpenSuit = open.suit;
  s.OpenRank = open.rank;
  s.ActiveSuit = s.OpenSuit;
  s.SuitRequested = 0;
  s.PenaltyCount = 0;
}

void LayOutPot(GameState& s) {
  for (int i = 1; i <= kPackSize; ++i) {
    const Card card = i <= kPotCards ? DecodeCard(s.Deck(kOpenPosition + i)) : Card{};
    s.PotSuit(i) = card.suit;
    s.PotRank(i) = card.rank;
  }
}

void TakeTopPotCard(GameState& s, int player) {
  TORVEL_ASSERT(s.PotSuit(1) > 0);
  ++s.HandCount(player);
  s.HandSuit(player, s.HandCount(player)) = s.PotSuit(1);
  s.HandRank(player, s.HandCount(player)) = s.PotRank(1);
  CloseUpPot(s);
}

int PotCount(const GameState& s) {
  return 53 - s.HandCount(COMPUTER) - s.HandCount(HUMAN);
}

namespace {

// Index 0-53 of a card in a count table; jokers share 52 and 53.
int CardIndex(Card c) {
  if (c.suit >= kSpades && c.suit <= kDiamonds && c.rank >= kRank2 && c.rank <= kRankAce)
    return (c.suit - 1) * kSuitSize + c.rank - 1;
  if (c.suit == kJokerSuit && c.rank == kJokerRank) return 52;
  return -1;
}

}  // namespace

std::string RoundInvariantError(const GameState& s) {
  std::array<int, 53> seen{};
  // Counts a card; false for one that is no card. The message is made only then: the check runs
  // at every move start of the fuzz target and of the soak tests, over every card.
  auto count = [&](Card c) {
    const int index = CardIndex(c);
    if (index < 0) return false;
    ++seen[static_cast<std::size_t>(index)];
    return true;
  };
  auto invalid = [](Card c, const char* where) {
    return std::string("no valid card in ") + where + " (" + std::to_string(c.suit) + "," +
           std::to_string(c.rank) + ")";
  };
  for (int p = 1; p <= 2; ++p) {
    if (s.HandCount(p) < 0 || s.HandCount(p) > 53) return "hand count out of range";
    for (int i = 1; i <= s.HandCount(p); ++i) {
      if (const Card c{s.HandSuit(p, i), s.HandRank(p, i)}; !count(c)) return invalid(c, "a hand");
    }
  }
  if (const Card c{s.OpenSuit, s.OpenRank}; !count(c)) return invalid(c, "the open card");
  const int pot = PotCount(s);
  if (pot < 0) return "more cards in the hands than in the pack";
  for (int k = 1; k <= kPackSize; ++k) {
    if (k <= pot) {
      if (s.PotSuit(k) == 0) return "gap in the pot at position " + std::to_string(k);
      if (const Card c{s.PotSuit(k), s.PotRank(k)}; !count(c)) return invalid(c, "the pot");
    } else if (s.PotSuit(k) != 0 || s.PotRank(k) != 0) {
      return "card below the bottom of the pot at position " + std::to_string(k);
    }
  }
  for (int index = 0; index < 52; ++index) {
    if (seen[static_cast<std::size_t>(index)] != 1) {
      return "card " + std::to_string(index + 1) + " seen " +
             std::to_string(seen[static_cast<std::size_t>(index)]) + " times";
    }
  }
  if (seen[52] != 2) return "jokers seen " + std::to_string(seen[52]) + " times";
  if ((s.ActiveSuit == kJokerSuit) != (s.OpenSuit == kJokerSuit)) {
    return "ActiveSuit 5 does not match an open joker";
  }
  if (s.ActiveSuit < 1 || s.ActiveSuit > 5) return "ActiveSuit out of range";
  if (s.PenaltyCount < 0) return "negative penalty";
  if (s.PenaltyCount > 0 && s.OpenRank != kRank2 && s.OpenSuit != kJokerSuit) {
    return "a penalty is pending while no 2 or joker lies open";
  }
  if (s.SuitRequested != 0 && (s.OpenRank != kRankJack || s.SuitRequested != s.ActiveSuit)) {
    return "a suit is requested without an open jack";
  }
  return {};
}

}  // namespace torvel
