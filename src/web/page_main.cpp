// The page's program: the query string's options (as page.js turns them into the command line),
// then the game until choice 9, again and again for as long as the page is open, its rounds and
// matches counted in local storage.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "display/game.h"
#include "page_stats.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/stats.h"
#include "web/web_backend.h"

EM_JS(void, torvel_page_show_text, (const char* text, int error),
      { torvelPage.showText(UTF8ToString(text), !!error); });
EM_JS(void, torvel_page_notice, (const char* text), { torvelPage.notice(UTF8ToString(text)); });

namespace {

// ?stats: the table, or the line that says why there is none, as the terminal program prints it.
int ShowStats() {
  std::optional<std::string> text;
  std::string error;
  const torvel::PageStats storage;
  if (!storage.Peek(text, error)) {
    torvel_page_show_text(("torvel: de statistieken zijn niet te lezen: " + error).c_str(), 1);
    return 1;
  }
  bool damaged = false;
  const std::string report = torvel::StatsReport(text, storage.Where(), damaged);
  torvel_page_show_text(report.c_str(), damaged ? 1 : 0);
  return damaged ? 1 : 0;
}

// Records each round and match, and shows a line the keeper has for the player as soon as it has
// one: a page has no screen to give back first, and may be closed without choice 9.
void KeepStatistics(torvel::Game& game, torvel::StatsKeeper& keeper, std::size_t& shown) {
  torvel::KeepStatistics(game, keeper);
  auto show_new = [&keeper, &shown] {
    const std::vector<std::string> notices = keeper.Notices();
    for (; shown < notices.size(); ++shown) torvel_page_notice(notices[shown].c_str());
  };
  game.on_round_end = [round_end = game.on_round_end, show_new](bool human_won) {
    round_end(human_won);
    show_new();
  };
  game.on_match_end = [match_end = game.on_match_end, show_new] {
    match_end();
    show_new();
  };
}

}  // namespace

int main(int argc, char** argv) {
  const auto line = torvel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case torvel::CommandLine::Action::kHelp:
      torvel_page_show_text(torvel::UsageText().c_str(), 0);
      return 0;
    case torvel::CommandLine::Action::kVersion:
      torvel_page_show_text(torvel::VersionText().c_str(), 0);
      return 0;
    case torvel::CommandLine::Action::kStats:
      return ShowStats();
    case torvel::CommandLine::Action::kError:
      torvel_page_show_text(line.error.c_str(), 1);
      return torvel::kUsageErrorStatus;
    case torvel::CommandLine::Action::kRun:
      break;
  }
  const torvel::StartOptions options = torvel::GameOptions(line, nullptr);
  torvel::WebBackend web(line.mute, !line.no_mouse);
  // One keeper for as long as the page is open, so each of its lines is shown once.
  torvel::PageStats storage;
  torvel::StatsKeeper stats(storage, std::string(torvel::LevelName(options.level)),
                            torvel::StatsNow);
  std::size_t notices_shown = 0;
  for (;;) {
    {
      torvel::Console console(web, web);
      torvel::Game game(console, options);
      if (!line.no_stats) KeepStatistics(game, stats, notices_shown);
      torvel::ProgramEntry(game);
      console.Present();
    }
    web.AwaitRestart();
  }
}

// The character a CP437 code shows, for the page's copy of the screen as text.
extern "C" EMSCRIPTEN_KEEPALIVE int torvel_glyph(int code) {
  return static_cast<int>(torvel::ShownGlyph(static_cast<std::uint8_t>(code)));
}
