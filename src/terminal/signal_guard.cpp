#include "signal_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/check.h"
#include "console/fatal.h"
#include "terminal/emergency_reset.h"

namespace torvel {
namespace {

// Signal handlers can reach only process-wide state: these flags, the write end of the pipe
// that wakes the idle wait, the bytes and modes that give the terminal back in an emergency, and
// the handlers that were in place before the terminal was taken. Lock-free atomics, because the
// flags are read by the main loop while a handler may write them.
std::atomic<int> g_exit_signal{0};
std::atomic<bool> g_resized{false};
std::atomic<bool> g_suspend{false};
std::atomic<bool> g_continued{false};
std::atomic<int> g_wake_write{-1};
int g_wake_read = -1;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// The terminal is ours (taken and not suspended): an emergency restore has work to do.
std::atomic<bool> g_taken{false};
// The terminal is given back for good: each handler passes its signal on to the action before.
std::atomic<bool> g_released{false};
termios g_shell_modes{};
bool g_have_shell_modes = false;
// What gives the terminal back (EmergencyResetBytes). Filled before the terminal is taken.
char g_reset_bytes[kEmergencyResetCapacity];
std::size_t g_reset_size = 0;

// How the program answers a signal.
enum class SignalKind {
  kExit,     // the main loop gives the terminal back and ends by the same signal
  kFault,    // the handler gives the terminal back and the signal goes on to its old action
  kSuspend,  // Ctrl-Z
  kContinue,
  kResize,
};

struct HandledSignal {
  int number;
  SignalKind kind;
};

constexpr std::array<HandledSignal, 20> kHandledSignals = {{
    {SIGINT, SignalKind::kExit},      {SIGTERM, SignalKind::kExit},
    {SIGHUP, SignalKind::kExit},      {SIGQUIT, SignalKind::kExit},
    {SIGPIPE, SignalKind::kExit},     {SIGUSR1, SignalKind::kExit},
    {SIGUSR2, SignalKind::kExit},     {SIGALRM, SignalKind::kExit},
    {SIGVTALRM, SignalKind::kExit},   {SIGPROF, SignalKind::kExit},
    {SIGXCPU, SignalKind::kExit},     {SIGXFSZ, SignalKind::kExit},
    {SIGSEGV, SignalKind::kFault},    {SIGBUS, SignalKind::kFault},
    {SIGFPE, SignalKind::kFault},     {SIGILL, SignalKind::kFault},
    {SIGABRT, SignalKind::kFault},    {SIGTSTP, SignalKind::kSuspend},
    {SIGCONT, SignalKind::kContinue}, {SIGWINCH, SignalKind::kResize},
}};
std::array<struct sigaction, kHandledSignals.size()> g_previous{};

// A fault handler runs on a stack of its own: a fault by stack overflow leaves the thread's own
// stack no room for it.
constexpr std::size_t kHandlerStackBytes = 64 * 1024;
alignas(16) char g_handler_stack[kHandlerStackBytes];
stack_t g_previous_stack{};
bool g_have_previous_stack = false;
std::array<bool, kHandledSignals.size()> g_installed{};

// How long an exit may take in all before the handler gives the terminal back itself: a
// terminal that stopped reading cannot keep the program alive.
constexpr int kExitDeadlineMs = 500;

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const auto& handled : kHandledSignals) sigaddset(&set, handled.number);
  return set;
}

std::size_t IndexOf(int signal_number) {
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    if (kHandledSignals[i].number == signal_number) return i;
  }
  return kHandledSignals.size();
}

// Async-signal-safe: gives the terminal back without waiting on it. The bytes go out only as
// far as the terminal takes them at once; the modes are set without waiting for the output.
void EmergencyRestore() {
  if (!g_taken.exchange(false)) return;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  while (done < g_reset_size) {
    const ssize_t n = write(STDOUT_FILENO, g_reset_bytes + done, g_reset_size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
}

// Lets `signal_number` take the action it had before ours (its default where it was ignored).
void PassOn(int signal_number) {
  const std::size_t i = IndexOf(signal_number);
  struct sigaction action {};
  if (i < kHandledSignals.size() && g_installed[i] && g_previous[i].sa_handler != SIG_IGN) {
    action = g_previous[i];
  } else {
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
  }
  sigaction(signal_number, &action, nullptr);
}

void ArmExitDeadline() {
  itimerval timer{};
  timer.it_value.tv_sec = kExitDeadlineMs / 1000;
  timer.it_value.tv_usec = (kExitDeadlineMs % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void DisarmExitDeadline() {
  itimerval timer{};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

extern "C" void OnSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const std::size_t i = IndexOf(signal_number);
  const SignalKind kind = i < kHandledSignals.size() ? kHandledSignals[i].kind : SignalKind::kExit;
  if (g_released.load()) {
    // As if the old action had been put back: a fault the processor raised comes again by
    // itself; any other signal is sent again, blocked until this handler returns.
    PassOn(signal_number);
    if (kind != SignalKind::kFault || info == nullptr || info->si_code <= 0) raise(signal_number);
    errno = saved_errno;
    return;
  }
  switch (kind) {
    case SignalKind::kFault:
      EmergencyRestore();
      PassOn(signal_number);
      // A fault the processor raised comes again when the instruction runs again; one that was
      // sent is sent again. It is blocked until this handler returns.
      if (info == nullptr || info->si_code <= 0) raise(signal_number);
      errno = saved_errno;
      return;
    case SignalKind::kResize:
      g_resized = true;
      break;
    case SignalKind::kSuspend:
      g_suspend = true;
      break;
    case SignalKind::kContinue:
      g_continued = true;
      break;
    case SignalKind::kExit: {
      int none = 0;
      if (g_exit_signal.compare_exchange_strong(none, signal_number)) {
        ArmExitDeadline();
      } else if (signal_number == SIGALRM) {
        // The orderly exit did not finish in time: give the terminal back from here and end.
        EmergencyRestore();
        const int first = g_exit_signal.load();
        PassOn(first);
        raise(first);
      }
      break;
    }
  }
  const int wake = g_wake_write.load();
  if (wake >= 0) {
    const char byte = 0;
    if (write(wake, &byte, 1) < 0) {
      // A full pipe already holds a wake-up.
    }
  }
  errno = saved_errno;
}

bool InstallSignals() {
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  g_released = false;
  g_exit_signal = 0;
  g_resized = false;
  g_suspend = false;
  g_continued = false;
  // One already in place (a sanitizer's) serves as well.
  g_have_previous_stack = false;
  if (sigaltstack(nullptr, &g_previous_stack) == 0 &&
      (g_previous_stack.ss_flags & SS_DISABLE) != 0) {
    stack_t handler_stack{};
    handler_stack.ss_sp = g_handler_stack;
    handler_stack.ss_size = sizeof g_handler_stack;
    g_have_previous_stack = sigaltstack(&handler_stack, nullptr) == 0;
  }
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  // No handler interrupts another, so an emergency restore runs whole.
  action.sa_mask = HandledSet();
  // Each handler goes in by the same call that reads the one before. Meanwhile the signals wait:
  // one that comes for a signal ignored from the start is dropped when it is ignored again.
  const sigset_t handled = HandledSet();
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    const auto [number, kind] = kHandledSignals[i];
    // A request to end interrupts a write that waits on a terminal that stopped reading.
    action.sa_flags = SA_SIGINFO | (kind == SignalKind::kExit ? 0 : SA_RESTART) |
                      (kind == SignalKind::kFault ? SA_ONSTACK : 0);
    sigaction(number, &action, &g_previous[i]);
    // A signal ignored from the start (a run under nohup, a shell without job control) stays
    // ignored; SIGALRM is the exit deadline's own timer, and a fault is never really ignored.
    g_installed[i] =
        g_previous[i].sa_handler != SIG_IGN || number == SIGALRM || kind == SignalKind::kFault;
    if (!g_installed[i]) sigaction(number, &g_previous[i], nullptr);
  }
  // A parent may have left some of them blocked; the program answers them all.
  pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
  SetDeathHook(&EmergencyRestore);
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer's report ends the process without a signal.
  __sanitizer_set_death_callback(&EmergencyRestore);
#endif
  return true;
}

// Only the main thread answers the handled signals (every other thread blocks them), and it
// blocks them here while the handlers and the pipe go away: no handler can run meanwhile.
void RestoreSignals() {
  const sigset_t handled = HandledSet();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  DisarmExitDeadline();
  SetDeathHook(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  g_taken = false;
  g_released = false;
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    if (g_installed[i]) sigaction(kHandledSignals[i].number, &g_previous[i], nullptr);
    g_installed[i] = false;
  }
  if (g_have_previous_stack) sigaltstack(&g_previous_stack, nullptr);
  g_have_previous_stack = false;
  const int wake = g_wake_write.exchange(-1);
  close(g_wake_read);
  close(wake);
  g_wake_read = -1;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

SignalGuard::SignalGuard() : installed_(InstallSignals()) {}

SignalGuard::~SignalGuard() {
  if (installed_) RestoreSignals();
}

int SignalGuard::ExitSignal() const {
  return g_exit_signal.load();
}

bool SignalGuard::TakeSuspend() {
  return g_suspend.exchange(false);
}

bool SignalGuard::TakeContinue() {
  return g_continued.exchange(false);
}

bool SignalGuard::TakeResize() {
  return g_resized.exchange(false);
}

int SignalGuard::WakeFd() const {
  return g_wake_read;
}

void SignalGuard::DrainWakeups() {
  char buffer[64];
  while (read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

void SignalGuard::SetEmergencyReset(std::string_view bytes) {
  // A handler never sees half of the old bytes and half of the new.
  sigset_t all{};
  sigset_t before{};
  sigfillset(&all);
  // The caller fits its sequences whole: a cut here would leave one half sent.
  TORVEL_ASSERT(bytes.size() <= sizeof g_reset_bytes);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  g_reset_size = std::min(bytes.size(), sizeof g_reset_bytes);
  std::memcpy(g_reset_bytes, bytes.data(), g_reset_size);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void SignalGuard::SetTaken(bool taken) {
  g_taken = taken;
}

void SignalGuard::Release() {
  g_taken = false;
  g_released = true;
  // A request to end that came before armed the exit's deadline: the exit is done.
  if (g_exit_signal.load() != 0) DisarmExitDeadline();
}

}  // namespace torvel
