// The yardstick for start-up and exit: a program that takes over the terminal with ncurses, sends
// its first (blank) screen and gives the terminal back at once, or with the argument `key` once
// a key has come.
#include <curses.h>

#include <cstring>

int main(int argc, char** argv) {
  initscr();
  refresh();
  if (argc > 1 && std::strcmp(argv[1], "key") == 0) getch();
  endwin();
  return 0;
}
