/*
 * Shows seven fixed pages of Dutch rules and controls and lets the user leaf through them until
 * Esc. The frame and the two bars are drawn once; each pass of the loop then blanks the area
 * between the bars, prints the current page from its table and waits for a key that has a meaning
 * on that page. The page colour is set once, before the loop, and has to stay in effect, since
 * neither blanking nor printing sets one.
 */
#include "help/instructions.h"

#include <array>
#include <span>
#include <string>

#include "console/check.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "display/display.h"
#include "title/title.h"

namespace torvel {
namespace {

// One line of text at its absolute screen row; rows a page leaves out stay blank. Rows must lie
// within 4 to 21, and with text starting at column 7 a line may hold at most 69 characters:
// ClearPageArea stops at column 75 and would leave a longer tail on screen.
struct PageLine {
  int row;
  const char* text;
};

constexpr PageLine kPage1[] = {
    {5, "ALGEMEEN"},
    {6, "════════"},
    {7, "Torvel is een kaartspel dat in het hele land wordt gespeeld. Voor"},
    {8, "veel kinderen is het zelfs het eerste kaartspel dat zij leren."},
    {10, "Zoals bij zoveel kaartspellen bestaan er talloze varianten van de"},
    {11, "spelregels, maar in de hoofdlijnen komen ze overeen. Deze"},
    {12, "computerversie volgt die hoofdlijnen, zodat U de regels snel zult"},
    {13, "herkennen."},
    {15, "Er wordt gespeeld met een kaartspel van 52 kaarten en twee jokers."},
    {17, "In deze versie speelt U tegen de computer. Wie een ronde wint,"},
    {18, "krijgt daarvoor telkens één punt, waarna de volgende ronde vanzelf"},
    {19, "begint. Zo gaat het door, totdat U zelf besluit de partij af te"},
    {20, "breken."},
};

constexpr PageLine kPage2[] = {
    {5, "SPELREGELS"},
    {6, "══════════"},
    {7, "U en de computer krijgen ieder 8 kaarten. Het doel is om zo snel"},
    {8, "mogelijk van Uw kaarten af te komen. Wie als eerste geen kaarten"},
    {9, "meer heeft, wint de ronde."},
    {11, "Midden op tafel ligt steeds één kaart open. Wie aan de beurt is,"},
    {12, "mag daarop een van zijn kaarten leggen, mits die dezelfde kleur of"},
    {13, "dezelfde waarde heeft. Ligt bijvoorbeeld de hartennegen open, dan"},
    {14, "mag hij elke hartenkaart leggen, maar ook een negen van een andere"},
    {15, "kleur."},
    {17, "Daarna gaat de beurt over naar de andere speler, die op dezelfde"},
    {18, "manier een kaart op de open kaart mag leggen. Zo gaat het om en om"},
    {19, "verder, totdat een van beiden al zijn kaarten kwijt is en de ronde"},
    {20, "voorbij is."},
};

// The rule that an empty pot allows passing at once is PlayMove's, which sets SpaceAction to kPass
// when no pot card is left.
constexpr PageLine kPage3[] = {
    {5, "Kan een speler geen kaart leggen, dan moet hij een kaart kopen uit"},
    {6, "de pot: de gedekte kaarten op tafel. Kan hij daarna nog steeds"},
    {7, "niet leggen, dan past hij."},
    {8, "Een speler mag altijd een kaart uit de pot kopen, ook als hij een"},
    {9, "kaart heeft die hij zou kunnen leggen, en daarna ook passen. Per"},
    {10, "beurt koopt hij één kaart; bij een lege pot mag hij meteen passen."},
    {12, "De boer is een bijzondere kaart. Wie een boer legt, mag zelf"},
    {13, "bepalen of de volgende kaart harten, ruiten, schoppen of klaveren"},
    {14, "moet zijn; die kleur geldt dan in plaats van de kleur van de boer."},
    {15, "Een boer mag op elke kaart worden gelegd, ook op een kaart van een"},
    {16, "heel andere kleur en waarde."},
    {18, "Voorbeeld: ligt de hartennegen open en heeft U de klaverboer in de"},
    {19, "hand, dan mag U de boer leggen en bepalen dat de volgende kaart een"},
    {20, "schoppenkaart moet zijn."},
};

// The remark on a short pot matches TakePenalty, which stops when the pot is empty and then sets
// PenaltyCount to 0: a penalty of 7 with 4 cards left costs 4, and the other 3 are not owed later.
constexpr PageLine kPage4[] = {
    {5, "Een joker mag op elke kaart worden gelegd, en op een joker mag elke"},
    {6, "kaart volgen."},
    {8, "Jokers en tweeën hebben ook nog een andere betekenis. Na een joker"},
    {9, "moet de tegenstander vijf kaarten uit de pot pakken, na een 2 moet"},
    {10, "hij er twee pakken."},
    {11, "Wordt een joker of een 2 meteen beantwoord met een joker of een 2,"},
    {12, "dan worden de aantallen opgeteld en moet de eerste speler het"},
    {13, "totaal pakken, enzovoort. Een boer is dan geen geldig antwoord."},
    {14, "Voorbeeld: na een joker kan de andere speler vijf kaarten pakken of"},
    {15, "zelf een joker of een 2 leggen. Legt hij een 2, dan moet de eerste"},
    {16, "speler zeven kaarten pakken, tenzij hij op zijn beurt weer een 2 of"},
    {17, "een joker legt, enzovoort. Wat de pot niet meer heeft, vervalt."},
    {19, "Na het pakken is een speler gewoon aan de beurt. Kan hij niet"},
    {20, "bekennen, dan moet hij ook in dit geval een extra kaart kopen."},
};

// Who starts is settled in the match loop: PlayMatch sets NextStarter to HUMAN, and AnnounceWinner
// then gives it to the loser of each round. A change there has to be made in this text too.
constexpr PageLine kPage5[] = {
    {6, "Wie een 7 of een 8 legt, is meteen nog een keer aan de beurt en"},
    {7, "mag dus nog een kaart leggen."},
    {8, "Heeft een speler meerdere zevens of achten die op elkaar aansluiten,"},
    {9, "dan kan hij zo in één beurt een hele reeks kaarten leggen."},
    {11, "Bij het delen wordt één kaart open gelegd; een 2, boer of joker"},
    {12, "heeft dan geen effect. De eerste kaart moet daarop passen."},
    {14, "In de eerste ronde begint U zelf, en niet de computer. Bij elke"},
    {15, "volgende ronde begint degene die de vorige ronde heeft verloren."},
    {16, "Zo krijgt de verliezer telkens de kans om als eerste van zijn"},
    {17, "kaarten af te komen."},
};

constexpr PageLine kPage6[] = {
    {5, "BEDIENING COMPUTER"},
    {6, "══════════════════"},
    {7, "Uw kaarten liggen open onderaan het scherm, die van de computer"},
    {8, "gedekt bovenaan. Bent U aan de beurt, dan knippert Uw eerste kaart."},
    {9, "Met de pijltjestoetsen laat U een andere kaart knipperen, met Enter"},
    {10, "legt U die op tafel. Een kaart die daar niet op mag, geeft alleen"},
    {11, "een klik."},
    {13, "Heeft U meer dan 9 kaarten, dan passen ze niet allemaal op het"},
    {14, "scherm: een > of < aan de rand wijst op kaarten rechts of links."},
    {15, "Gaat U met de pijltjestoets tot aan de rand, dan schuiven alle"},
    {16, "kaarten vanzelf op, zodat U ook de overige te zien krijgt."},
    {18, "Na een boer verschijnt een venster met de vier kleuren: kies er een"},
    {19, "met de pijltjestoetsen en druk op Enter. Het kleine vak links van de"},
    {20, "open kaart toont daarna de gevraagde kleur."},
};

// The space bar's three meanings follow SpaceAction: kTakePenalty while PenaltyCount is above 0,
// otherwise kBuy, with kPass replacing either once the pot is empty.
constexpr PageLine kPage7[] = {
    {5, "Een kaart kopen, kaarten pakken en passen doet U met de spatiebalk;"},
    {6, "onderaan staat wat hij nu doet, steeds één van de drie (passen heet"},
    {7, "daar \"Geen kaart opgooien\"). Het vak \"N pakken\" toont het aantal te"},
    {8, "pakken kaarten. Met de muis legt een klik een kaart, een klik op de"},
    {9, "pot werkt als de spatiebalk en het wieltje als de pijltjestoetsen."},
    {11, "Past U of de computer, dan ziet U dat aan een balk die van boven"},
    {12, "naar beneden over de kaarten van die speler schuift, met een lage"},
    {13, "toon."},
    {15, "Na afloop van een ronde drukt U op een willekeurige toets of klikt U"},
    {16, "met de muis; daarna begint de volgende ronde vanzelf."},
    {18, "Met Escape kunt U de partij op elk moment afbreken."},
    {20, "Wij wensen U veel plezier met TORVEL."},
};

// Page n is entry n - 1. A new page needs a larger array size here and a higher kLastPage, which
// bounds both the page turning and the assertion in InstructionPage.
constexpr std::array<std::span<const PageLine>, 7> kPages = {kPage1, kPage2, kPage3, kPage4,
                                                             kPage5, kPage6, kPage7};

constexpr int kFirstPage = 1;
constexpr int kLastPage = 7;

constexpr const char* kFooter =
    " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ";

// Keeps the bars distinct from the page: in monochrome black on grey against white on black, in
// colour white on black against white on scheme 2's background.
void SetBarColour(Game& g) {
  if (IsMonochrome(g)) {
    g.con.SetColor(0, 7);
  } else {
    g.con.SetColor(15, 0);
  }
}

void DrawBars(Game& g) {
  auto& con = g.con;
  SetBarColour(g);
  con.Locate(3, 5);
  con.HideCursor();
  // The title's 19 characters and 52 blanks make 71, the width of the footer and of the area
  // ClearPageArea blanks.
  con.PrintLine(" INSTRUKTIES TORVEL" + Repeat(" ", 52));
  con.Locate(22, 5);
  con.HideCursor();
  con.Print(kFooter);
}

void ClearPageArea(Game& g) {
  const std::string blanks = Repeat(" ", 71);
  // Rows 4 to 21 lie just between the bars in rows 3 and 22, so those survive every page turn.
  for (int row = 4; row <= 21; ++row) PrintAt(g, row, 5, blanks);
}

// The mouse turns pages: a click anywhere is PgDn, the wheel PgDn and PgUp.
MouseAction PageMouse(const MouseEvent& event) {
  // The area covers the whole screen, so a left press always finds it. On the last page the
  // resulting PgDn is refused with a click, like the typed key.
  static const MouseTarget kAnywhere[] = {{{1, 1, kRows, kColumns}, {kKeyPgDn}}};
  return ActionForMouse(event, kAnywhere, kKeyPgUp, kKeyPgDn);
}

// Waits for a key that means something on `page`: PgUp or PgDn where there is a page to turn
// to, or Esc. Every other key clicks.
Key WaitForPageKey(Game& g, int page) {
  return WaitForKey(
      g,
      [page](const Key& key) {
        // This test alone keeps the page number within 1 to 7, because ShowInstructions adds or
        // subtracts without checking.
        return (page > kFirstPage && key == kKeyPgUp) || (page < kLastPage && key == kKeyPgDn) ||
               key == kKeyEsc;
      },
      PageMouse);
}

}  // namespace

void ShowInstructions(Game& g) {
  DrawFramedScreen(g);
  DrawBars(g);
  // Must follow DrawBars, which leaves the bar colour in effect.
  SetSchemeOrWhite(g, 2);
  int page = kFirstPage;
  for (;;) {
    // Pages fill different rows: without this, the text page 4 has in row 5 would remain above
    // page 5, which starts in row 6.
    ClearPageArea(g);
    InstructionPage(g, page);
    // Keys typed while the page was drawn are dropped, so a held PgDn turns one page at a time.
    g.con.FlushKeys();
    const Key key = WaitForPageKey(g, page);
    if (key == kKeyEsc) return;
    // Esc has already returned, so a key other than PgDn can only be PgUp.
    page += key == kKeyPgDn ? 1 : -1;
  }
}

void InstructionPage(Game& g, int page) {
  // The page number is used as an index below, so it has to be in range before the lookup.
  TORVEL_ASSERT(page >= kFirstPage && page <= kLastPage);
  for (const PageLine& line : kPages[static_cast<std::size_t>(page - 1)]) {
    g.con.Locate(line.row, 7);
    g.con.HideCursor();
    g.con.PrintLine(line.text);
  }
}

}  // namespace torvel
