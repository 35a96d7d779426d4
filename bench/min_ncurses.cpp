// The yardstick for start-up and exit: a program that takes over the terminal with ncurses,
// shows the text the game's main menu ends with, and gives the terminal back at the first key,
// so that both are timed between the same points (an argument, as bench/sound_cost.sh gives `key`,
// changes nothing).
#include <curses.h>

int main() {
  initscr();
  cbreak();
  noecho();
  // In reverse, so that ncurses sends the spaces too rather than moving over them.
  attron(A_REVERSE);
  mvaddstr(19, 18, "Kies een mogelijkheid");
  refresh();
  getch();
  endwin();
  return 0;
}
