// The floor of a blink: a program that does only what a blink needs of the system, a timed poll
// for a key and one write per phase. It shows the menu's text, waits for a key, shows the turn's
// text, then writes BYTES bytes every MS milliseconds, each phase beginning with one of the two
// corners the game's blink alternates, so that bench/pty_probe counts its phases as the game's:
//   poll_write BYTES MS
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) std::exit(1);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const auto bytes = static_cast<std::size_t>(std::atoi(argv[1]));
  const double ms = std::atof(argv[2]);
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  WriteAll("Kies een mogelijkheid");
  char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) return 1;
  WriteAll("Kies een kaart");
  const std::string corners[2] = {"\xE2\x95\x94", "\xE2\x94\x8C"};
  std::string phases[2];
  for (int k = 0; k < 2; ++k) {
    phases[k] = corners[k];
    phases[k].resize(std::max(bytes, corners[k].size()), 'x');
  }
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  for (int phase = 0;; phase ^= 1) {
    next += std::chrono::microseconds(static_cast<long long>(ms * 1000));
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(std::max<long long>(left, 0) + 1)) > 0) return 0;
    WriteAll(phases[phase]);
  }
}
