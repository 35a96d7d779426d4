// Plays whole headless rounds through the program's entry with the statistics kept in the
// user's file, as the program keeps them: `stats_driver ROUNDS SEED`. After each round's update
// it writes "r\n" to standard output, so a test knows what was recorded before it kills it; the
// notices go to standard error at the end. ROUNDS 0 plays until killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "display/game.h"
#include "shell/menu.h"
#include "shell/stats.h"
#include "shell/stats_file.h"
#include "support/round_player.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: stats_driver ROUNDS SEED\n", stderr);
    return 2;
  }
  using namespace torvel;
  testing::RoundPlayer player(std::strtol(argv[1], nullptr, 10));
  player.SetIdleLimitMs(60 * 1000);
  Console con(player);
  Game game(con, StartOptions{false, std::strtoull(argv[2], nullptr, 10)});
  player.Attach(game);
  StatsFile file(StatsDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  StatsKeeper keeper(file, "normal", StatsNow);
  KeepStatistics(game, keeper);
  const auto round_end = game.on_round_end;
  game.on_round_end = [&](bool human_won) {
    round_end(human_won);
    player.RoundEnded();
    if (write(STDOUT_FILENO, "r\n", 2) != 2) std::_Exit(3);
  };
  ProgramEntry(game);
  for (const std::string& notice : keeper.Notices()) std::fprintf(stderr, "%s\n", notice.c_str());
  return 0;
}
