// A check of a programming error that stays on in every build but Release, NDEBUG or not.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(TORVEL_CHECKED)
#define TORVEL_ASSERT(condition)                                                         \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
#else
#define TORVEL_ASSERT(condition) ((void)0)
#endif
