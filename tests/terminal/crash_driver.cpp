// Takes the terminal over as the game does, shows a line and dies the way its argument says:
// "check" by a failed TORVEL_ASSERT, "segv" by a real invalid memory access. For the end-to-end
// test of deaths that no signal from outside can cause.
#include <string>

#include "console/check.h"
#include "console/screen.h"
#include "terminal/terminal.h"

// No tone sink: the sound is the console's business, and no console runs here. (The check below
// stands on line 23, where tests/e2e/deaths_test.sh looks for its message.)
int main(int argc, char** argv) {
  const std::string how = argc > 1 ? argv[1] : "";
  std::string error;
  auto terminal = torvel::TerminalBackend::Open(error, true);
  if (!terminal) return 1;
  torvel::Screen screen;
  screen.Locate(12, 30);
  screen.PutCodes("KLAAR VOOR DE VAL");
  terminal->Present(screen);
  while (terminal->PollKey().empty()) terminal->Wait(50, torvel::WaitKind::kKey);
  if (how == "check") {
    TORVEL_ASSERT(how == "een andere");
  } else if (how == "segv") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  terminal->Restore();
  return 0;
}
