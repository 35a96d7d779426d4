// A check of a programming error that stays on in every build but Release, NDEBUG or not. A
// failed check gives the terminal back, prints what failed and ends the program by SIGABRT.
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
