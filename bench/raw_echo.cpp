// The floor of key latency: a program in raw mode that writes back every byte it reads, after
// showing the menu's text so that bench/pty_probe knows it is ready.
#include <termios.h>
#include <unistd.h>

#include <cstddef>

int main() {
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  cfmakeraw(&modes);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  static const char kReady[] = "Kies een mogelijkheid";
  if (write(STDOUT_FILENO, kReady, sizeof kReady - 1) < 0) return 1;
  char buffer[256];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0 || write(STDOUT_FILENO, buffer, static_cast<size_t>(n)) != n) return 0;
  }
}
