/*
 * Gets a last message out when a check fails: the death hook runs, the text goes to the kept error
 * descriptor, and the program aborts. The shared state is lock-free atomics, which a signal
 * handler may also touch.
 */
#include "console/fatal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace torvel {
namespace {

std::atomic<int> g_error_fd{-1};
std::atomic<void (*)()> g_death_hook{nullptr};
std::atomic<bool> g_hook_ran{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<void (*)()>::is_always_lock_free);

}  // namespace

// Fills closed descriptors among 0 to 2, so that no file opened later lands there and receives
// output. Bit fd of the result marks one found closed: 5 means 0 and 2.
unsigned OpenStandardDescriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1U << fd;
    // The lowest free number is this one: the lower ones are open by now.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return closed;
}

void KeepErrorOutput() {
  if (g_error_fd.load() >= 0) return;
  // A copy numbered 3 or above outlives a later redirect of descriptor 2; if this fails, -1 stays
  // and WriteError uses STDERR_FILENO.
  g_error_fd.store(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
}

bool WriteError(std::string_view text) {
  const int kept = g_error_fd.load();
  const int fd = kept >= 0 ? kept : STDERR_FILENO;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void SetDeathHook(void (*hook)()) {
  g_death_hook.store(hook);
  g_hook_ran.store(false);
}

void RunDeathHook() {
  // The exchange admits one caller until SetDeathHook re-arms it, so a check failing inside the
  // hook cannot recurse.
  if (g_hook_ran.exchange(true)) return;
  if (auto* hook = g_death_hook.load()) hook();
}

void CheckFailed(const char* file, int line, const char* condition) {
  static char message[1024];
  const int n =
      std::snprintf(message, sizeof message, "%s:%d: check failed: %s\n", file, line, condition);
  // The terminal first: on the game's screen the message would vanish with it.
  RunDeathHook();
  // snprintf returns the uncut length: for 2000, only the 1023 bytes stored are written.
  if (n > 0) WriteError(std::string_view(message, std::min<std::size_t>(n, sizeof message - 1)));
  std::abort();
}

}  // namespace torvel
