// Takes the terminal over as the game does, shows a line and dies the way its argument says:
// "check" by a failed TORVEL_ASSERT, "segv" by a real invalid memory access, "overflow" by running
// out of stack, "given-back" by a call after the terminal is given back, "term-after" by a
// SIGTERM after it; "slow-end" ends with 0 by a SIGTERM's orderly exit that takes longer than the
// exit's deadline once the terminal is given back. For the deaths tests.
#include <signal.h>
#include <unistd.h>

#include <string>

#include "console/check.h"
#include "console/screen.h"
#include "terminal/terminal.h"

// No tone sink: the sound is the console's business, and no console runs here. (The check below
// stands on line 38, where tests/e2e/deaths_test.sh looks for its message.)
int main(int argc, char** argv) {
  const std::string how = argc > 1 ? argv[1] : "";
  std::string error;
  auto terminal = torvel::TerminalBackend::Open(error, {});
  if (!terminal) return 1;
  torvel::Screen screen;
  screen.Locate(12, 30);
  screen.PutCodes("KLAAR VOOR DE VAL");
  terminal->Present(screen);
  while (!terminal->PollKey()) terminal->Wait(50, torvel::WaitKind::kKey);
  if (how == "slow-end") {
    kill(getpid(), SIGTERM);
    try {
      for (;;) terminal->Wait(50, torvel::WaitKind::kKey);
    } catch (const torvel::TerminalExit&) {
    }
    terminal->Restore();
    usleep(700000);
    return 0;
  }
  if (how == "check") {
    TORVEL_ASSERT(how == "een andere");
  } else if (how == "segv") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (how == "overflow") {
    int Deeper(int depth);
    return Deeper(0);
  }
  terminal->Restore();
  if (how == "term-after") {
    raise(SIGTERM);
    return 3;
  }
  if (how == "given-back") {
    // The terminal is the shell's again: each call must end the program as a lost terminal does,
    // and draw nothing on the shell's screen.
    screen.Locate(13, 30);
    screen.PutCodes("NA HET TERUGGEVEN");
    int ended = 0;
    try {
      terminal->Present(screen);
    } catch (const torvel::TerminalExit&) {
      ++ended;
    }
    try {
      terminal->PollKey();
    } catch (const torvel::TerminalExit&) {
      ++ended;
    }
    try {
      terminal->Wait(50, torvel::WaitKind::kKey);
    } catch (const torvel::TerminalExit&) {
      ++ended;
    }
    return ended == 3 ? 0 : 2;
  }
  return 0;
}

// Never set: it keeps the compiler from seeing the recursion below as endless.
volatile bool g_bottom = false;

// Each call keeps a frame of its own until the stack runs out.
int Deeper(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (g_bottom) return frame[0];
  return Deeper(depth + 1) + frame[0];
}
