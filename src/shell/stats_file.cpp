#include "shell/stats_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace torvel {
namespace {

std::string Failure(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// Makes the folder and every missing folder above it, for the owner alone, as the XDG rules
// ask of the state folder.
bool MakeDirectories(const std::string& directory, std::string& error) {
  for (std::size_t at = 1; at <= directory.size(); ++at) {
    if (at != directory.size() && directory[at] != '/') continue;
    const std::string part = directory.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Failure(part, errno);
      return false;
    }
  }
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = Failure(directory, stat(directory.c_str(), &info) != 0 ? errno : ENOTDIR);
    return false;
  }
  return true;
}

// The whole of `path`, or as much of it as just passes `limit`; nothing when it does not exist.
bool ReadText(const std::string& path, std::optional<std::string>& text, std::string& error) {
  text.reset();
  // Non-blocking, so that a fifo in its place cannot hold the game up.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = Failure(path, errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = Failure(path, errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    error = path + ": geen gewoon bestand";
    return false;
  }
  std::string read_so_far;
  char buffer[8192];
  while (read_so_far.size() <= kStatsMaxBytes) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Failure(path, errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    read_so_far.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  text = std::move(read_so_far);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string StatsDirectory(const char* xdg_state_home, const char* home) {
  if (IsAbsolute(xdg_state_home)) return std::string(xdg_state_home) + "/torvel";
  if (IsAbsolute(home)) return std::string(home) + "/.local/state/torvel";
  return {};
}

bool StatsFile::Begin(std::optional<std::string>& text, std::string& error) {
  End();
  if (directory_.empty()) {
    error = "er is geen thuismap (HOME is niet gezet, en XDG_STATE_HOME ook niet)";
    return false;
  }
  if (!MakeDirectories(directory_, error)) return false;
  const std::string lock = Path("stats.lock");
  lock_fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) {
    error = Failure(lock, errno);
    return false;
  }
  // A game stopped from outside (Ctrl-Z, SIGSTOP) in its update keeps the lock: a bounded wait,
  // so that this game plays on and only this update goes unrecorded.
  const auto give_up = std::chrono::steady_clock::now() + kStatsLockWait;
  while (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error = Failure(lock, errno);
      End();
      return false;
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      error = lock + ": een ander spel hield het slot te lang vast";
      End();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadText(Path("stats"), text, error);
}

bool StatsFile::SetAside(std::string& kept_as, std::string& error) {
  const std::string base = std::string("stats") + DamagedSuffix();
  const std::string from = Path("stats");
  for (int n = 1; n <= 100; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    const std::string to = Path(name.c_str());
    // Never over another kept text: the rename refuses a name that is taken.
    int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without that rename: a second name, then the first one goes.
      result = link(from.c_str(), to.c_str());
      if (result == 0 && unlink(from.c_str()) != 0) {
        error = Failure(from, errno);
        return false;
      }
    }
    if (result == 0) {
      kept_as = to;
      return FlushDirectory(error);
    }
    if (errno != EEXIST) {
      error = Failure(to, errno);
      return false;
    }
  }
  error = Failure(Path(base.c_str()), EEXIST);
  return false;
}

bool StatsFile::Commit(const std::string& text, std::string& error) {
  const std::string temporary = Path("stats.tmp");
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Failure(temporary, errno);
    return false;
  }
  bool written = WriteAll(fd, text) && fsync(fd) == 0;
  int e = errno;
  if (close(fd) != 0 && written) {
    written = false;
    e = errno;
  }
  if (!written || rename(temporary.c_str(), Path("stats").c_str()) != 0) {
    if (written) e = errno;
    error = Failure(temporary, e == 0 ? EIO : e);
    unlink(temporary.c_str());
    return false;
  }
  return FlushDirectory(error);
}

bool StatsFile::FlushDirectory(std::string& error) const {
  const int fd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Failure(directory_, errno);
    return false;
  }
  // Some file systems cannot flush a folder (EINVAL): their renames are then as safe as they get.
  const bool flushed = fsync(fd) == 0 || errno == EINVAL;
  const int e = errno;
  close(fd);
  if (!flushed) error = Failure(directory_, e);
  return flushed;
}

void StatsFile::End() {
  if (lock_fd_ >= 0) close(lock_fd_);
  lock_fd_ = -1;
}

bool StatsFile::Peek(std::optional<std::string>& text, std::string& error) const {
  if (directory_.empty()) {
    error = "er is geen thuismap (HOME is niet gezet, en XDG_STATE_HOME ook niet)";
    return false;
  }
  return ReadText(Path("stats"), text, error);
}

}  // namespace torvel
