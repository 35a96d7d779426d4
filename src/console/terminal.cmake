# The terminal back end over ncurses: built into the program, not into the tests of the game.
