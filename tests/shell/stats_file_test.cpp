// The statistics file on disk: where it lives, damaged files kept aside, places that cannot be
// written, and whole processes of headless rounds that play at once or are killed mid-write.
#include "shell/stats_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace torvel {
namespace {

std::string Moment() {
  return "2026-12-19T07:10:20Z";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder standing for XDG_STATE_HOME; the statistics go to its torvel/.
class StatsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    pattern += "/torvel-stats-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    dir_ = home_ + "/torvel";
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    ASSERT_EQ(std::system(("rm -rf '" + home_ + "'").c_str()), 0);
  }
  std::string Stats() const { return ReadFile(dir_ + "/stats"); }
  LevelStats Counts() const {
    std::string reason;
    auto record = ParseStats(Stats(), reason);
    EXPECT_TRUE(record) << reason;
    return record ? record->levels["normal"] : LevelStats{};
  }
  void Store(const std::string& text) {
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
    WriteFile(dir_ + "/stats", text);
  }

  struct Exit {
    int status = -1;  // the exit status, or 128 + the signal
    std::string out;
    std::string err;
  };
  // Runs the driver with XDG_STATE_HOME (and HOME) set to the folder, after `prepare` in the
  // child, and waits for it.
  Exit Drive(const std::string& rounds, const std::function<void()>& prepare = {},
             bool with_home = true) const {
    int out[2];
    int err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      if (with_home) {
        setenv("XDG_STATE_HOME", home_.c_str(), 1);
      } else {
        unsetenv("XDG_STATE_HOME");
        unsetenv("HOME");
      }
      if (prepare) prepare();
      execl(TORVEL_STATS_DRIVER, "stats_driver", rounds.c_str(), "1", nullptr);
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Exit exit;
    exit.out = ReadAll(out[0]);
    exit.err = ReadAll(err[0]);
    exit.status = Reap(pid);
    return exit;
  }
  static std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
  }
  static int Reap(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string home_;
  std::string dir_;
};

TEST(StatsDirectory, XdgStateHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string directory;
  };
  const Case cases[] = {
      {"/s", "/h", "/s/torvel"},
      {nullptr, "/h", "/h/.local/state/torvel"},
      {"", "/h", "/h/.local/state/torvel"},
      {"state", "/h", "/h/.local/state/torvel"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      {"rel", "also/relative", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatsDirectory(c.xdg, c.home), c.directory)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST_F(StatsFolder, TheFirstRoundMakesTheFolderAndAWholeFile) {
  StatsFile file(dir_);
  StatsKeeper keeper(file, "normal", Moment);
  keeper.RoundFinished(true);
  keeper.MatchFinished();
  EXPECT_EQ(Stats(),
            "torvel-stats 1\nsince 2026-12-19T07:10:20Z\n"
            "level normal won 1 lost 0 matches 1 longest 1 run 1\nend\n");
  EXPECT_TRUE(keeper.Notices().empty());
  // The lock stays; no temporary file is left behind.
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"stats", "stats.lock"}));
  struct stat info {};
  ASSERT_EQ(stat(dir_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
}

// Every kind of damaged file is kept byte for byte under a new name, counting starts afresh,
// and one line says so; a second damaged file in the same second gets a name of its own.
TEST_F(StatsFolder, DamagedFilesAreKeptAsideAndCountingStartsAfresh) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string head = "torvel-stats 1\nsince 2026-12-01T10:00:00Z\n";
  const Case cases[] = {
      {"empty", ""},
      {"truncated", head + "level normal won 12 lost 8 mat"},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0\xff\xfe",
                             13)},
      {"huge", head + std::string(4 * 1024 * 1024, 'x') + "\nend\n"},
      {"newer", "torvel-stats 2\nlevel normal won 12\nend\n"},
      {"negative", head + "level normal won -3 lost 8 matches 3 longest 4 run 2\nend\n"},
      {"absurd", head + "level normal won 9999999999999 lost 8 matches 3 longest 4 run 2\nend\n"},
  };
  ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  std::vector<std::string> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ + "/stats", c.text);
    StatsFile file(dir_);
    StatsKeeper keeper(file, "normal", Moment);
    keeper.RoundFinished(false);
    EXPECT_EQ(Counts(), (LevelStats{0, 1, 0, 0, 0}));
    const auto notices = keeper.Notices();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_NE(notices[0].find(dir_ + "/stats was beschadigd"), std::string::npos) << notices[0];
    // The new name is in the line, and holds the damaged text as it was.
    std::vector<std::string> now;
    for (const std::string& name : FilesIn(dir_))
      if (name.starts_with("stats.beschadigd-")) now.push_back(name);
    ASSERT_EQ(now.size(), kept.size() + 1);
    std::string added;
    for (const std::string& name : now)
      if (std::find(kept.begin(), kept.end(), name) == kept.end()) added = name;
    EXPECT_EQ(ReadFile(dir_ + "/" + added), c.text);
    EXPECT_NE(notices[0].find(dir_ + "/" + added), std::string::npos) << notices[0];
    kept = now;
  }
}

TEST_F(StatsFolder, NoHomeFolderPlaysOnAndSaysSoInOneLine) {
  const Exit exit = Drive("3", {}, false);
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.out, "r\nr\nr\n");
  EXPECT_EQ(exit.err,
            "torvel: de statistieken konden niet worden bijgehouden: er is geen thuismap (HOME is "
            "niet gezet, en XDG_STATE_HOME ook niet).\n");
}

// A folder the player may not write to: as root the driver runs as nobody, as anyone else the
// folder loses its write permission. The file stays as it was.
TEST_F(StatsFolder, AReadOnlyFolderPlaysOnAndLeavesTheFile) {
  const std::string good =
      "torvel-stats 1\nsince 2026-12-01T10:00:00Z\n"
      "level normal won 2 lost 1 matches 1 longest 2 run 0\nend\n";
  Store(good);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chmod(home_.c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir_ + "/stats").c_str(), 0644), 0);
  } else {
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
  }
  const Exit exit = Drive("3", [root] {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  });
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.out, "r\nr\nr\n");
  EXPECT_NE(exit.err.find("torvel: de statistieken konden niet worden bijgehouden: " + dir_ +
                          "/stats.lock: "),
            std::string::npos)
      << exit.err;
  EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1);
  EXPECT_EQ(Stats(), good);
}

// A disk that takes no more bytes, as a file size limit makes it: the write of the new text
// fails, the old file stays whole and no temporary file is left.
TEST_F(StatsFolder, AFullDiskPlaysOnAndLeavesTheFile) {
  const std::string good =
      "torvel-stats 1\nsince 2026-12-01T10:00:00Z\n"
      "level normal won 2 lost 1 matches 1 longest 2 run 0\nend\n";
  Store(good);
  const Exit exit = Drive("2", [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_NE(exit.err.find("niet worden bijgehouden: " + dir_ + "/stats.tmp: "), std::string::npos)
      << exit.err;
  EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1);
  EXPECT_EQ(Stats(), good);
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"stats", "stats.lock"}));
}

// A game stopped in its update keeps the lock: another game waits only a while for it at each
// update, plays on, leaves the file as it was and says once at the end that it could not record.
TEST_F(StatsFolder, ALockHeldByAStoppedGameSkipsTheUpdate) {
  const std::string good =
      "torvel-stats 1\nsince 2026-12-01T10:00:00Z\n"
      "level normal won 2 lost 1 matches 1 longest 2 run 0\nend\n";
  Store(good);
  const int held = open((dir_ + "/stats.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const Exit exit = Drive("1");
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.out, "r\n");
  EXPECT_EQ(exit.err, "torvel: de statistieken konden niet worden bijgehouden: " + dir_ +
                          "/stats.lock: een ander spel hield het slot te lang vast.\n");
  EXPECT_EQ(Stats(), good);
  // Once the lock is free again, the next game counts.
  close(held);
  EXPECT_EQ(Drive("1").err, "");
  EXPECT_EQ(Counts().won + Counts().lost, 4U);
}

// Two games at once, 100 rounds each: every round of both is counted.
TEST_F(StatsFolder, TwoProcessesAtOnceBothCount) {
  Exit first;
  std::thread other([&] { first = Drive("100"); });
  const Exit second = Drive("100");
  other.join();
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(first.err + second.err, "");
  const LevelStats counts = Counts();
  EXPECT_EQ(counts.won + counts.lost, 200U);
  EXPECT_EQ(counts.matches, 2U);
}

// A writer killed at a random moment, a thousand times over: the file always parses and holds
// at least every round whose update had ended before the kill, and at most one more. Every
// other writer is killed only after its first round, so that many kills find rounds going on
// however slowly the machine starts a process.
TEST_F(StatsFolder, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  std::mt19937 random(20261219);
  std::uint64_t counted = 0;
  int waited_for_a_round = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      setenv("XDG_STATE_HOME", home_.c_str(), 1);
      execl(TORVEL_STATS_DRIVER, "stats_driver", "0", std::to_string(attempt).c_str(), nullptr);
      _exit(127);
    }
    close(out[1]);
    std::string reported;
    if (attempt % 2 == 1) {
      char first[2];
      ASSERT_EQ(read(out[0], first, 2), 2) << "the driver ended before its first round";
      reported.assign(first, 2);
      ++waited_for_a_round;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
    kill(pid, SIGKILL);
    reported += ReadAll(out[0]);
    ASSERT_EQ(Reap(pid), 128 + SIGKILL);
    const auto ended =
        static_cast<std::uint64_t>(std::count(reported.begin(), reported.end(), 'r'));
    std::optional<std::string> text;
    std::string error;
    ASSERT_TRUE(StatsFile(dir_).Peek(text, error)) << error;
    if (!text) {
      ASSERT_EQ(counted + ended, 0U) << "kill " << attempt << ": the file is gone";
      continue;
    }
    std::string reason;
    const auto record = ParseStats(*text, reason);
    ASSERT_TRUE(record) << "kill " << attempt << ": " << reason << "\n" << *text;
    const LevelStats level =
        record->levels.contains("normal") ? record->levels.at("normal") : LevelStats{};
    const std::uint64_t now = level.won + level.lost;
    ASSERT_GE(now, counted + ended) << "kill " << attempt;
    ASSERT_LE(now, counted + ended + 1) << "kill " << attempt;
    ASSERT_EQ(level.matches, 0U);
    counted = now;
  }
  EXPECT_GE(counted, static_cast<std::uint64_t>(waited_for_a_round));
}

}  // namespace
}  // namespace torvel
