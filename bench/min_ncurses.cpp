// The yardstick for start-up time: a program that takes over the terminal with ncurses, sends
// its first (blank) screen and gives the terminal back at once.
#include <curses.h>

int main() {
  initscr();
  refresh();
  endwin();
  return 0;
}
