// Runs a program on a pseudo-terminal of 80x25 and measures what a player's terminal sees:
//   pty_probe startup RUNS PROGRAM [ARGS...]   ms until the main menu shows (median)
//   pty_probe lifetime RUNS PROGRAM [ARGS...]  ms until the program has ended by itself (median)
//   pty_probe blink SECONDS PROGRAM [ARGS...]  bytes per second while the first card blinks
//   pty_probe latency RUNS PROGRAM [ARGS...]   ms from a key to the screen changing (medians)
//   pty_probe exit RUNS PROGRAM [ARGS...]      ms from the key 9 to the program's end, and the
//                                               bytes it wrote meanwhile (medians); the key goes
//                                               0.2 s after the main menu showed (while an idle
//                                               sound output is still open), or after the first
//                                               output of a program without the menu
//   pty_probe wakeups SECONDS PROGRAM [ARGS...] wake-ups per second of the whole process (every
//                                               thread's sleeps that ended) in the main menu,
//                                               then while the first card blinks, with the
//                                               blink's own changes of look per second and the
//                                               preemptions the scheduler made meanwhile
// Each line of the output is "name value". The environment (TERM, LANG) is passed on as it is.
#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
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
constexpr std::string_view kConfirmText = "Spel afbreken?";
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
  // Waits up to `timeout_ms` for the program to end; true when it did.
  bool WaitExit(double timeout_ms) {
    const auto start = Clock::now();
    while (MsSince(start) < timeout_ms) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return true;
      }
      // A closed terminal has nothing more to read: wait without spinning, which would take
      // the processor from the ending program.
      if (closed_) {
        poll(nullptr, 0, 1);
      } else {
        Read(2);
      }
    }
    return false;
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
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void Startup(int runs, char** argv) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Child child(argv);
    if (!child.WaitFor(kMenuText, 10000)) Die("the main menu did not show");
    times.push_back(MsSince(child.Started()));
    child.Send("9");
    child.WaitExit(5000);
  }
  std::printf("startup_ms %.2f\n", Median(times));
}

void Lifetime(int runs, char** argv) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Child child(argv);
    if (!child.WaitExit(10000)) Die("the program did not end by itself");
    times.push_back(MsSince(child.Started()));
  }
  std::printf("lifetime_ms %.2f\n", Median(times));
}

void Exit(int runs, char** argv) {
  std::vector<double> times;
  std::vector<double> bytes;
  for (int i = 0; i < runs; ++i) {
    Child child(argv);
    if (!child.WaitFor(kMenuText, 3000) && child.Seen().empty()) Die("the program showed nothing");
    child.Read(200);
    const std::size_t before = child.Seen().size();
    const auto sent = Clock::now();
    child.Send("9");
    if (!child.WaitExit(10000)) Die("the program did not end on 9");
    times.push_back(MsSince(sent));
    child.Read(20);  // what the kernel still holds of the output
    bytes.push_back(static_cast<double>(child.Seen().size() - before));
  }
  std::printf("exit_ms %.2f\n", Median(times));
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

void Blink(double seconds, char** argv) {
  Child child(argv);
  ToFirstTurn(child);
  child.Read(500);
  const std::size_t from = child.Seen().size();
  const auto start = Clock::now();
  const std::size_t bytes = child.Read(seconds * 1000);
  std::printf("blink_bytes_per_s %.1f\n", static_cast<double>(bytes) * 1000.0 / MsSince(start));
  // Only the selected card changes meanwhile: each phase draws one of its two top-left corners.
  const std::string shown = child.Seen().substr(from);
  const std::size_t phases = Count(shown, kDoubleCorner) + Count(shown, kSingleCorner);
  if (phases > 0)
    std::printf("blink_bytes_per_phase %.1f\n",
                static_cast<double>(bytes) / static_cast<double>(phases));
}

// Sends `keys` right after the selected card showed its double frame, so that the next change
// of the blink itself is still far off, and times the arrival of the card's single frame: the
// selection leaving it.
double KeyToChange(Child& child, std::string_view keys) {
  child.Mark();
  if (!child.WaitFor(kDoubleCorner, 3000)) Die("the selected card does not blink");
  child.Read(3);  // the rest of the frame's burst
  child.Mark();
  const auto sent = Clock::now();
  child.Send(keys);
  if (!child.WaitFor(kSingleCorner, 500)) Die("no change on the screen after a key");
  return MsSince(sent);
}

void Latency(int runs, char** argv) {
  Child child(argv);
  ToFirstTurn(child);
  child.Read(300);
  std::vector<double> arrows;
  for (int i = 0; i < runs; ++i)
    arrows.push_back(KeyToChange(child, i % 2 == 0 ? kCursorRight : kCursorLeft));
  std::vector<double> escapes;
  for (int i = 0; i < runs; ++i) {
    child.Read(150);
    child.Mark();
    const auto sent = Clock::now();
    child.Send("\x1b");
    if (!child.WaitFor(kConfirmText, 3000)) Die("Esc did not open the confirmation");
    escapes.push_back(MsSince(sent));
    child.Read(50);
    child.Send("n");
    child.Read(150);
  }
  std::printf("right_left_ms %.2f\n", Median(arrows));
  std::printf("esc_confirm_ms %.2f\n", Median(escapes));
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

// CPU time of process `pid` so far, in clock ticks (user and system, every thread).
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) Die("cannot read the program's CPU time");
  // After the name: state, then fields 4 to 13; utime and stime are fields 14 and 15.
  std::vector<std::string> fields;
  std::size_t at = close + 2;
  while (at < text.size() && fields.size() < 13) {
    const auto end = text.find(' ', at);
    fields.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  if (fields.size() < 13) Die("cannot read the program's CPU time");
  return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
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
  const long cpu_before = CpuTicks(child.Pid());
  const auto start = Clock::now();
  child.Read(seconds * 1000);
  const long after = ContextSwitches(child.Pid());
  const long preempted_after = ContextSwitches(child.Pid(), true);
  const double ms = MsSince(start);
  preemptions = static_cast<double>(preempted_after - preempted_before) * 1000.0 / ms;
  cpu = 100.0 * static_cast<double>(CpuTicks(child.Pid()) - cpu_before) /
        static_cast<double>(sysconf(_SC_CLK_TCK)) / (ms / 1000.0);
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
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s startup|lifetime|blink|latency|wakeups|exit N PROGRAM [ARGS...]\n",
                 argv[0]);
    return 2;
  }
  const std::string_view mode = argv[1];
  const double n = std::atof(argv[2]);
  char** program = argv + 3;
  if (mode == "startup") {
    Startup(static_cast<int>(n), program);
  } else if (mode == "lifetime") {
    Lifetime(static_cast<int>(n), program);
  } else if (mode == "blink") {
    Blink(n, program);
  } else if (mode == "wakeups") {
    Wakeups(n, program);
  } else if (mode == "exit") {
    Exit(static_cast<int>(n), program);
  } else if (mode == "latency") {
    Latency(static_cast<int>(n), program);
  } else {
    Die("unknown mode " + std::string(mode));
  }
  return 0;
}
