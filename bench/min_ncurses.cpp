// The yardstick for start-up time: a program that takes over the terminal with ncurses and
// gives it back at once.
#include <curses.h>

int main() {
  initscr();
  endwin();
  return 0;
}
