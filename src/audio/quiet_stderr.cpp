/*
 * Swaps descriptor 2 for the null device and back: the constructor keeps a duplicate of the old
 * stderr, and the device and inode it records let the destructor recognise its own redirection.
 */
#include "quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace torvel {

QuietStderr::QuietStderr() {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0 || null == STDERR_FILENO) {
    return;  // no /dev/null, or stderr was closed and is now /dev/null anyway
  }
  // Counting from 3 keeps the duplicate clear of stdin and stdout.
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (saved_ >= 0 && (dup2(null, STDERR_FILENO) < 0 || fstat(STDERR_FILENO, &quiet_) != 0)) {
    close(saved_);
    saved_ = -1;
  }
  close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) {
    return;
  }
  struct stat now {};
  if (fstat(STDERR_FILENO, &now) == 0 && now.st_dev == quiet_.st_dev &&
      now.st_ino == quiet_.st_ino) {
    dup2(saved_, STDERR_FILENO);
  }
  close(saved_);
}

}  // namespace torvel
