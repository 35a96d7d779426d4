// A check of a programming error that stays on in every build but Release, NDEBUG or not. A
// failed check gives the terminal back, prints what failed and ends the program by SIGABRT. And
// the marking of code a fuzz build leaves uninstrumented.
#pragma once

#include "console/fatal.h"

#if defined(TORVEL_CHECKED)
#define TORVEL_ASSERT(condition)                             \
  do {                                                       \
    if (!(condition)) {                                      \
      ::torvel::CheckFailed(__FILE__, __LINE__, #condition); \
    }                                                        \
  } while (false)
#else
#define TORVEL_ASSERT(condition) ((void)0)
#endif

// On the small inline functions every call passes through (the screen model's writes, the
// record's range checks): a fuzz build learns nothing about the game from their branches.
#if defined(__clang__)
#define TORVEL_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define TORVEL_NO_COVERAGE
#endif
