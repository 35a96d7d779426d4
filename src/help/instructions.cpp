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
    {17, "In deze versie speelt U tegen de computer. Wie een spel wint,"},
    {18, "krijgt daarvoor telkens één punt, waarna het volgende spel vanzelf"},
    {19, "begint. Zo gaat het door, totdat U zelf besluit het spel af te"},
    {20, "breken."},
};

constexpr PageLine kPage2[] = {
    {5, "SPELREGELS"},
    {6, "══════════"},
    {7, "U en de computer krijgen ieder 8 kaarten. Het doel van het spel is"},
    {8, "om zo snel mogelijk van Uw kaarten af te komen. Wie als eerste geen"},
    {9, "kaarten meer heeft, is de winnaar."},
    {11, "Midden op tafel ligt steeds één kaart open. Wie aan de beurt is,"},
    {12, "mag daarop een van zijn kaarten leggen, mits die dezelfde kleur of"},
    {13, "dezelfde waarde heeft. Ligt bijvoorbeeld de hartennegen open, dan"},
    {14, "mag hij elke hartenkaart leggen, maar ook een negen van een andere"},
    {15, "kleur."},
    {17, "Daarna gaat de beurt over naar de andere speler, die op dezelfde"},
    {18, "manier een kaart op de open kaart mag leggen. Zo gaat het om en om"},
    {19, "verder, totdat een van beiden al zijn kaarten kwijt is en het spel"},
    {20, "voorbij is."},
};

constexpr PageLine kPage3[] = {
    {5, "Kan een speler geen kaart leggen, dan moet hij een kaart kopen uit"},
    {6, "de pot: de gedekte kaarten op tafel. Kan hij daarna nog steeds"},
    {7, "niet leggen, dan gaat zijn beurt voorbij."},
    {8, "Een speler mag altijd een kaart uit de pot kopen, ook als hij een"},
    {9, "kaart heeft die hij zou kunnen leggen. Daarna mag hij de beurt ook"},
    {10, "laten voorbijgaan. Per beurt koopt hij niet meer dan één kaart."},
    {12, "De boer is een bijzondere kaart. Wie een boer legt, mag zelf"},
    {13, "bepalen of de volgende kaart harten, ruiten, schoppen of klaveren"},
    {14, "moet zijn."},
    {15, "Een boer mag op elke kaart worden gelegd, ook op een kaart van een"},
    {16, "heel andere kleur en waarde."},
    {18, "Voorbeeld: ligt de hartennegen open en heeft U de klaverboer in de"},
    {19, "hand, dan mag U de boer leggen en bepalen dat de volgende kaart een"},
    {20, "schoppenkaart moet zijn."},
};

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
    {17, "een joker legt, enzovoort."},
    {19, "Na het pakken is een speler gewoon aan de beurt. Kan hij niet"},
    {20, "bekennen, dan moet hij ook in dit geval een extra kaart kopen."},
};

constexpr PageLine kPage5[] = {
    {6, "Wie een 7 of een 8 legt, is meteen nog een keer aan de beurt en"},
    {7, "mag dus nog een kaart leggen."},
    {8, "Heeft een speler meerdere zevens of achten die op elkaar aansluiten,"},
    {9, "dan kan hij zo in één beurt een hele reeks kaarten leggen."},
    {11, "Bij het delen wordt altijd één kaart open op tafel gelegd. De"},
    {12, "eerste kaart die wordt gelegd, moet daarop passen."},
    {14, "In het eerste spel begint U zelf, en niet de computer. Bij elk"},
    {15, "volgend spel begint degene die het vorige spel heeft verloren."},
    {16, "Zo krijgt de verliezer telkens de kans om als eerste van zijn"},
    {17, "kaarten af te komen."},
};

constexpr PageLine kPage6[] = {
    {5, "BEDIENING COMPUTER"},
    {6, "══════════════════"},
    {7, "Uw kaarten liggen open onderaan het scherm, die van de computer"},
    {8, "liggen gedekt bovenaan."},
    {9, "Bent U aan de beurt, dan knippert Uw eerste kaart. Met de"},
    {10, "pijltjestoetsen laat U een andere kaart knipperen, en met Enter"},
    {11, "legt U de knipperende kaart op tafel."},
    {13, "Heeft U meer dan 9 kaarten, dan passen ze niet allemaal op het"},
    {14, "scherm. Met de pijltjestoets gaat U dan verder naar rechts; aan de"},
    {15, "rand van het scherm schuiven alle kaarten vanzelf op, zodat U ook"},
    {16, "de overige kaarten te zien krijgt."},
    {18, "Nadat U een boer heeft gelegd, verschijnt een venster met de vier"},
    {19, "kleuren. Kies daarin met de pijltjestoetsen een kleur en druk dan"},
    {20, "op Enter."},
};

constexpr PageLine kPage7[] = {
    {5, "Een kaart kopen, een aantal kaarten pakken en de beurt overslaan"},
    {6, "doet U allemaal met de spatiebalk. Onderaan het scherm ziet U wat"},
    {7, "de spatiebalk op dat moment doet. Omdat er steeds maar één van deze"},
    {8, "mogelijkheden kan gelden, heeft de spatiebalk op elk moment maar"},
    {9, "één functie."},
    {11, "Laat U of de computer de beurt voorbijgaan, dan ziet U dat aan een"},
    {12, "balk die van boven naar beneden over de kaarten van die speler"},
    {13, "schuift."},
    {15, "Na afloop van een spel drukt U op een willekeurige toets; daarna"},
    {16, "begint het volgende spel vanzelf."},
    {18, "Met Escape kunt U het spel op elk moment afbreken."},
    {20, "Wij wensen U veel plezier met TORVEL."},
};

constexpr std::array<std::span<const PageLine>, 7> kPages = {kPage1, kPage2, kPage3, kPage4,
                                                             kPage5, kPage6, kPage7};

constexpr int kFirstPage = 1;
constexpr int kLastPage = 7;

constexpr const char* kFooter =
    " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ";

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
  con.PrintLine(" INSTRUKTIES TORVEL" + Repeat(" ", 52));
  con.Locate(22, 5);
  con.HideCursor();
  con.Print(kFooter);
}

void ClearPageArea(Game& g) {
  const std::string blanks = Repeat(" ", 71);
  for (int row = 4; row <= 21; ++row) PrintAt(g, row, 5, blanks);
}

// The mouse turns pages: a click anywhere is PgDn, the wheel PgDn and PgUp.
MouseAction PageMouse(const MouseEvent& event) {
  static const ClickTarget kAnywhere[] = {{{1, 1, kRows, kColumns}, {kKeyPgDn}}};
  return ActionForMouse(event, kAnywhere, kKeyPgUp, kKeyPgDn);
}

// Waits for a key that means something on `page`: PgUp or PgDn where there is a page to turn
// to, or Esc. Every other key clicks.
std::string WaitForPageKey(Game& g, int page) {
  return WaitForKey(
      g,
      [page](const std::string& key) {
        return (page > kFirstPage && key == kKeyPgUp) || (page < kLastPage && key == kKeyPgDn) ||
               key == kKeyEsc;
      },
      PageMouse);
}

}  // namespace

void ShowInstructions(Game& g) {
  DrawFramedScreen(g);
  DrawBars(g);
  SetSchemeOrWhite(g, 2);
  int page = kFirstPage;
  for (;;) {
    ClearPageArea(g);
    InstructionPage(g, page);
    // Keys typed while the page was drawn are dropped, so a held PgDn turns one page at a time.
    g.con.FlushKeys();
    const std::string key = WaitForPageKey(g, page);
    if (key == kKeyEsc) return;
    page += key == kKeyPgDn ? 1 : -1;
  }
}

void InstructionPage(Game& g, int page) {
  TORVEL_ASSERT(page >= kFirstPage && page <= kLastPage);
  for (const PageLine& line : kPages[static_cast<std::size_t>(page - 1)]) {
    g.con.Locate(line.row, 7);
    g.con.HideCursor();
    g.con.PrintLine(line.text);
  }
}

}  // namespace torvel
