// Keeps the sound libraries off stderr, the game's screen.
#pragma once

#include <sys/stat.h>

namespace torvel {

// Points stderr at /dev/null while the audio libraries start up: some of them report a missing
// server or card there, and stderr is the game's screen. Puts it back only if nobody else has
// pointed it elsewhere meanwhile.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
  struct stat quiet_ {};
};

}  // namespace torvel
