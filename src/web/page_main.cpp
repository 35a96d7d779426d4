// The page's program: the query string's options (as page.js turns them into the command line),
// then the game until choice 9, again and again for as long as the page is open.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "display/game.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "web/web_backend.h"

EM_JS(void, torvel_page_show_text, (const char* text, int error),
      { torvelPage.showText(UTF8ToString(text), !!error); });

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
      // The statistics live in a file of the player's, which a page has none of.
      torvel_page_show_text("torvel: de pagina houdt geen statistieken bij.", 1);
      return torvel::kUsageErrorStatus;
    case torvel::CommandLine::Action::kError:
      torvel_page_show_text(line.error.c_str(), 1);
      return torvel::kUsageErrorStatus;
    case torvel::CommandLine::Action::kRun:
      break;
  }
  const torvel::StartOptions options = torvel::GameOptions(line, nullptr);
  torvel::WebBackend web(line.mute, !line.no_mouse);
  for (;;) {
    {
      torvel::Console console(web, web);
      torvel::Game game(console, options);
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
