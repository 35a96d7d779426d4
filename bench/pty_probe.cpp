// Runs a program on a pseudo-terminal of 80x25 and measures what a player's terminal sees:
//   pty_probe startexit RUNS PROGRAM [ARGS...]  ms from the start until the main menu's text shows,
//                                              and from the key "9" (0.2 s later, while an idle
//                                              sound output is still open) until the program has
//                                              ended, with the bytes it wrote meanwhile (medians)
//   pty_probe exit RUNS PROGRAM [ARGS...]      the same (bench/sound_cost.sh reads its exit)
//   pty_probe blink SECONDS PROGRAM [ARGS...]  while the first card blinks: bytes and phases per
//                                              second, CPU in ns per second of every thread
//   pty_probe syscalls SECONDS PROGRAM [ARGS...] system calls per blink phase (strace -c)
//   pty_probe burst RUNS game|echo PROGRAM [ARGS...] ms from a key to the end of the output it
//                                              brings (the cursor keys in the turn, or a raw
//                                              echo's answer), median and range
//   pty_probe memory PROGRAM [ARGS...]         peak RSS and PSS in kB 1.5 s after the menu's text
//   pty_probe wakeups SECONDS PROGRAM [ARGS...] wake-ups per second of the whole process (every
//                                               thread's sleeps that ended) in the main menu,
//                                               then while the first card blinks, with the
//                                               blink's own changes of look per second and the
//                                               preemptions the scheduler made meanwhile
// A program other than the game shows the menu's text when it is ready (bench/min_ncurses,
// bench/poll_write, bench/raw_echo). Each line of the output is "name value". The environment
// (TERM, LANG) is passed on as it is.
#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kMenuText = "Kies een mogelijkheid";
constexpr std::string_view kTurnText = "Kies een kaart";
constexpr std::string_view kDoubleCorner = "\xE2\x95\x94";  // the selection frame's corner
constexpr std::string_view kSingleCorner = "\xE2\x94\x8C";  // a card's own corner
constexpr std::string_view kCursorRight = "\x1b[C";
constexpr std::string_view kCursorLeft = "\x1b[D";

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "pty_probe: %s\n", why.c_str());
  std::exit(1);
}

class Child {
 public:
  explicit Child(char** argv) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    start_ = Clock::now();
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ < 0) Die("forkpty failed");
    if (pid_ == 0) {
      execvp(argv[0], argv);
      std::perror("exec");
      _exit(127);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (!ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(fd_);
  }

  Clock::time_point Started() const { return start_; }

  // Reads what arrives within `ms` (or until the first chunk, when `first_only`); returns the
  // bytes read. A closed terminal ends the wait.
  std::size_t Read(double ms, bool first_only = false) {
    const auto until = Clock::now() + std::chrono::duration<double, std::milli>(ms);
    std::size_t total = 0;
    for (;;) {
      const double left = std::chrono::duration<double, std::milli>(until - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      seen_.append(buffer, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
      last_byte_ = Clock::now();
      if (first_only) break;
    }
    return total;
  }

  // Waits until `text` has arrived after the mark; the mark then moves past it.
  bool WaitFor(std::string_view text, double timeout_ms) {
    const auto start = Clock::now();
    for (;;) {
      const auto at = seen_.find(text, mark_);
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      if (closed_ || MsSince(start) > timeout_ms) return false;
      Read(5, true);
    }
  }

  // Forgets what arrived so far.
  void Mark() { mark_ = seen_.size(); }
  void Send(std::string_view keys) {
    if (write(fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      Die("write to the terminal failed");
  }
  // Waits up to `timeout_ms` for the program to end; true when it did. A descriptor of the
  // process, readable once it has ended, is polled beside the terminal, so the end is seen when
  // it comes: a sleep between two looks would add up to its length to whichever side it hit,
  // the program or the floor, when the terminal closes just before the process is reaped.
  bool WaitExit(double timeout_ms) {
    const int end_fd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    const auto start = Clock::now();
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        break;
      }
      const double left = timeout_ms - MsSince(start);
      if (left <= 0) break;
      if (end_fd < 0) {
        // No such descriptor (an older kernel): look again shortly, without spinning, which
        // would take the processor from the ending program.
        if (closed_) {
          poll(nullptr, 0, 1);
        } else {
          Read(2);
        }
        continue;
      }
      pollfd fds[2] = {{end_fd, POLLIN, 0}, {closed_ ? -1 : fd_, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left) + 1) > 0 && fds[1].revents != 0) Read(1, true);
    }
    if (end_fd >= 0) close(end_fd);
    return ended_;
  }
  // Reads until nothing has come for `quiet_ms`; returns when the last byte came.
  Clock::time_point ReadUntilQuiet(double quiet_ms) {
    for (;;) {
      const std::size_t before = seen_.size();
      Read(quiet_ms, true);
      if (seen_.size() == before) return last_byte_;
    }
  }
  pid_t Pid() const { return pid_; }
  const std::string& Seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
  bool closed_ = false;
  std::string seen_;
  std::size_t mark_ = 0;
  Clock::time_point start_;
  Clock::time_point last_byte_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void StartExit(int runs, char** argv) {
  std::vector<double> starts;
  std::vector<double> exits;
  std::vector<double> bytes;
  for (int i = 0; i < runs; ++i) {
    Child child(argv);
    if (!child.WaitFor(kMenuText, 10000)) Die("the main menu did not show");
    starts.push_back(MsSince(child.Started()));
    // What the start sends after the menu's text comes first; the key goes while an idle sound
    // output is still open.
    child.Read(200);
    child.Mark();
    const std::size_t from = child.Seen().size();
    const auto sent = Clock::now();
    child.Send("9");
    if (!child.WaitExit(5000)) Die("the program did not end after its key");
    exits.push_back(MsSince(sent));
    child.Read(20);  // what the kernel still holds of the output
    bytes.push_back(static_cast<double>(child.Seen().size() - from));
  }
  std::printf("startup_ms %.3f\n", Median(starts));
  std::printf("exit_ms %.3f\n", Median(exits));
  std::printf("exit_bytes %.0f\n", Median(bytes));
}

// Starts a match and waits for the human's first prompt.
void ToFirstTurn(Child& child) {
  if (!child.WaitFor(kMenuText, 10000)) Die("the main menu did not show");
  child.Send("1");
  if (!child.WaitFor(kTurnText, 10000)) Die("the human's turn did not come");
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

long long CpuNs(pid_t pid);

void Blink(double seconds, char** argv) {
  Child child(argv);
  ToFirstTurn(child);
  child.Read(500);
  const std::size_t from = child.Seen().size();
  const long long cpu_before = CpuNs(child.Pid());
  const auto start = Clock::now();
  const std::size_t bytes = child.Read(seconds * 1000);
  const double ms = MsSince(start);
  const long long cpu = CpuNs(child.Pid()) - cpu_before;
  // Only the selected card changes meanwhile: each phase draws one of its two top-left corners.
  const std::string shown = child.Seen().substr(from);
  const std::size_t phases = Count(shown, kDoubleCorner) + Count(shown, kSingleCorner);
  std::printf("blink_bytes_per_s %.1f\n", static_cast<double>(bytes) * 1000.0 / ms);
  std::printf("blink_phases_per_s %.2f\n", static_cast<double>(phases) * 1000.0 / ms);
  std::printf("blink_cpu_ns_per_s %.0f\n", static_cast<double>(cpu) * 1000.0 / ms);
  if (phases > 0)
    std::printf("blink_bytes_per_phase %.1f\n",
                static_cast<double>(bytes) / static_cast<double>(phases));
}

// System calls of every thread per blink phase, counted by strace attached meanwhile.
void Syscalls(double seconds, char** argv) {
  Child child(argv);
  ToFirstTurn(child);
  child.Read(500);
  char file[] = "/tmp/pty_probe_strace_XXXXXX";
  const int fd = mkstemp(file);
  if (fd < 0) Die("no temporary file");
  close(fd);
  const std::string pid = std::to_string(child.Pid());
  const pid_t tracer = fork();
  if (tracer == 0) {
    execlp("strace", "strace", "-c", "-f", "-q", "-o", file, "-p", pid.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  child.Read(300);  // strace attaches
  const std::size_t from = child.Seen().size();
  child.Read(seconds * 1000);
  kill(tracer, SIGINT);
  int status = 0;
  waitpid(tracer, &status, 0);
  const std::string shown = child.Seen().substr(from);
  // The phases strace saw: from its attach to its detach, about the window read here.
  const std::size_t phases = Count(shown, kDoubleCorner) + Count(shown, kSingleCorner);
  std::ifstream report(file);
  std::string line;
  long calls = -1;
  while (std::getline(report, line)) {
    if (line.find("total") == std::string::npos) continue;
    // "100.00    0.001130          10       108           total": the calls are the 4th field.
    char* at = line.data();
    for (int field = 0; field < 3; ++field) std::strtod(at, &at);
    calls = std::strtol(at, nullptr, 10);
  }
  unlink(file);
  if (calls < 0 || phases == 0) Die("strace counted nothing");
  std::printf("syscalls_per_phase %.2f\n",
              static_cast<double>(calls) / static_cast<double>(phases));
}

// Sends a cursor key right after the selected card showed its double frame, so that the next
// change of the blink itself is still far off, and times the end of what it brings: the
// selection's move, read until the terminal has been quiet for a while. A raw echo gets the same
// key, as soon as it has been quiet.
void Burst(int runs, bool game, char** argv) {
  constexpr double kQuietMs = 25;
  Child child(argv);
  if (game) {
    ToFirstTurn(child);
  } else if (!child.WaitFor(kMenuText, 10000)) {
    Die("the echo did not start");
  }
  child.Read(300);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    if (game) {
      child.Mark();
      if (!child.WaitFor(kDoubleCorner, 3000)) Die("the selected card does not blink");
    }
    child.ReadUntilQuiet(3);
    const std::size_t before = child.Seen().size();
    const auto sent = Clock::now();
    child.Send(i % 2 == 0 ? kCursorRight : kCursorLeft);
    const auto last = child.ReadUntilQuiet(kQuietMs);
    if (child.Seen().size() == before) Die("nothing came after a key");
    times.push_back(std::chrono::duration<double, std::milli>(last - sent).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("burst_ms %.3f\n", Median(times));
  std::printf("burst_range %.3f-%.3f\n", times[times.size() / 10],
              times[times.size() - 1 - times.size() / 10]);
}

// Peak resident memory and proportional set size, in kB.
void Memory(char** argv) {
  Child child(argv);
  if (!child.WaitFor(kMenuText, 10000)) Die("the menu's text did not show");
  child.Read(1500);  // the sound, when there is any, opens meanwhile
  const std::string proc = "/proc/" + std::to_string(child.Pid());
  const auto field = [](const std::string& path, std::string_view name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with(name)) return std::atol(line.c_str() + name.size());
    }
    return -1L;
  };
  std::printf("peak_rss_kb %ld\n", field(proc + "/status", "VmHWM:"));
  std::printf("pss_kb %ld\n", field(proc + "/smaps_rollup", "Pss:"));
}

// Context switches of every thread of process `pid` so far: the voluntary ones, each a sleep the
// program asked for and so one wake-up when it ends, or with `involuntary` the preemptions, where
// the scheduler gave the core to another task while the program could have gone on running.
long ContextSwitches(pid_t pid, bool involuntary = false) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) Die("cannot read " + tasks);
  const std::string_view field =
      involuntary ? "nonvoluntary_ctxt_switches:" : "voluntary_ctxt_switches:";
  long total = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with(field)) total += std::atol(line.c_str() + field.size());
    }
  }
  closedir(dir);
  return total;
}

// CPU time of every thread of process `pid` so far, in ns: the first field of each task's
// schedstat, the time it ran.
long long CpuNs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) Die("cannot read " + tasks);
  long long total = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    long long ns = 0;
    if (schedstat >> ns) total += ns;
  }
  closedir(dir);
  return total;
}

// Wake-ups per second over `seconds`, reading (and returning in `shown`) what the screen gets;
// `cpu` gets the share of one core used meanwhile, in percent (a spinning loop wakes no one), and
// `preemptions` the involuntary switches per second: not wake-ups, since the program was running,
// but the scheduler's choice, which follows where it wakes the terminal's reader.
double WakeupsPerSecond(Child& child, double seconds, std::string& shown, double& cpu,
                        double& preemptions) {
  const std::size_t from = child.Seen().size();
  const long before = ContextSwitches(child.Pid());
  const long preempted_before = ContextSwitches(child.Pid(), true);
  const long long cpu_before = CpuNs(child.Pid());
  const auto start = Clock::now();
  child.Read(seconds * 1000);
  const long after = ContextSwitches(child.Pid());
  const long preempted_after = ContextSwitches(child.Pid(), true);
  const double ms = MsSince(start);
  preemptions = static_cast<double>(preempted_after - preempted_before) * 1000.0 / ms;
  cpu = 100.0 * static_cast<double>(CpuNs(child.Pid()) - cpu_before) / (ms * 1e6);
  shown = child.Seen().substr(from);
  return static_cast<double>(after - before) * 1000.0 / ms;
}

void Wakeups(double seconds, char** argv) {
  Child child(argv);
  if (!child.WaitFor(kMenuText, 10000)) Die("the main menu did not show");
  child.Read(1000);  // the sound, when there is any, opens meanwhile
  std::string shown;
  double cpu = 0;
  double preemptions = 0;
  const double menu = WakeupsPerSecond(child, seconds, shown, cpu, preemptions);
  std::printf("menu_wakeups_per_s %.1f\n", menu);
  std::printf("menu_preemptions_per_s %.1f\n", preemptions);
  std::printf("menu_cpu_percent %.2f\n", cpu);
  child.Send("1");
  if (!child.WaitFor(kTurnText, 10000)) Die("the human's turn did not come");
  child.Read(500);
  const double blink = WakeupsPerSecond(child, seconds, shown, cpu, preemptions);
  // Each blink shows the double frame once and the single one once: two changes of look.
  const double changes = 2.0 * static_cast<double>(Count(shown, kDoubleCorner)) / seconds;
  std::printf("blink_wakeups_per_s %.1f\n", blink);
  std::printf("blink_preemptions_per_s %.1f\n", preemptions);
  std::printf("blink_changes_per_s %.1f\n", changes);
  std::printf("blink_cpu_percent %.2f\n", cpu);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s startexit|exit|blink|syscalls|burst|memory|wakeups [N] [game|echo] "
                 "PROGRAM [ARGS...]\n",
                 argv[0]);
    return 2;
  }
  const std::string_view mode = argv[1];
  if (mode == "memory") {
    Memory(argv + 2);
    return 0;
  }
  if (argc < 4) Die("no program given");
  const double n = std::atof(argv[2]);
  char** program = argv + 3;
  if (mode == "startexit" || mode == "exit") {
    StartExit(static_cast<int>(n), program);
  } else if (mode == "blink") {
    Blink(n, program);
  } else if (mode == "syscalls") {
    Syscalls(n, program);
  } else if (mode == "wakeups") {
    Wakeups(n, program);
  } else if (mode == "burst" && argc >= 5) {
    Burst(static_cast<int>(n), std::string_view(argv[3]) == "game", argv + 4);
  } else {
    Die("unknown mode " + std::string(mode));
  }
  return 0;
}
