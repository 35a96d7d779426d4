// How the whole-program fuzz target reads its input: the first two bytes choose the deal, the
// rest are the player's keys. Kept apart from the harness's checks: this is the only code of the
// target where bytes of the input meet comparisons, so the fuzz build traces comparisons here
// and nowhere else (see fuzz/CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/headless.h"

namespace torvel {

struct ProgramStart {
  std::uint64_t seed = 1;
  bool monochrome = false;
};

// Types the keys of `data` into `backend`, each when the program next waits for a key, and
// returns the deal and the screens they choose.
ProgramStart TypeProgramKeys(const std::uint8_t* data, std::size_t size, HeadlessBackend& backend);

}  // namespace torvel
