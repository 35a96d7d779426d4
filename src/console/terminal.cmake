# The terminal back end over ncurses (wide-character build): built into the program, not into
# the tests of the game.
set(CURSES_NEED_WIDE TRUE)
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses REQUIRED)

add_library(torvel_terminal terminal.cpp key_decoder.cpp)
target_include_directories(torvel_terminal PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_include_directories(torvel_terminal SYSTEM PRIVATE ${CURSES_INCLUDE_DIRS})
target_compile_definitions(torvel_terminal PRIVATE NCURSES_WIDECHAR=1 _XOPEN_SOURCE_EXTENDED=1
                                                   _DEFAULT_SOURCE)
target_link_libraries(torvel_terminal PUBLIC torvel_console torvel_audio
                      PRIVATE ${CURSES_LIBRARIES} torvel_warnings)
