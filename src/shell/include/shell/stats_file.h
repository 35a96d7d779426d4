// The statistics on disk: $XDG_STATE_HOME/torvel/stats, or ~/.local/state/torvel/stats.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "shell/stats.h"

namespace torvel {

// The folder of the statistics: XDG_STATE_HOME's torvel/ where that variable is an absolute
// path, else HOME's .local/state/torvel/ where HOME is one; "" when there is neither.
std::string StatsDirectory(const char* xdg_state_home, const char* home);

// How long an update waits for another game's lock before it is skipped.
inline constexpr std::chrono::milliseconds kStatsLockWait{2000};

// Each update locks stats.lock in the folder (flock, for at most kStatsLockWait), reads stats,
// writes the new text to stats.tmp in the same folder, flushes it to disk, renames it over stats
// and flushes the folder: a kill at any moment leaves the old text or the new one, whole. A damaged
// text is renamed to stats.beschadigd-DATE-TIME (with -2, -3, ... if that name is taken).
class StatsFile final : public StatsStorage {
 public:
  explicit StatsFile(std::string directory) : directory_(std::move(directory)) {}
  ~StatsFile() override { End(); }
  StatsFile(const StatsFile&) = delete;
  StatsFile& operator=(const StatsFile&) = delete;

  bool Begin(std::optional<std::string>& text, std::string& error) override;
  bool SetAside(std::string& kept_as, std::string& error) override;
  bool Commit(const std::string& text, std::string& error) override;
  void End() override;
  std::string Where() const override { return Path("stats"); }

  // Reads the text without the lock, creating nothing: a rename never shows half a text.
  bool Peek(std::optional<std::string>& text, std::string& error) const;

 private:
  std::string Path(const char* name) const { return directory_ + "/" + name; }
  bool FlushDirectory(std::string& error) const;

  std::string directory_;
  int lock_fd_ = -1;
};

}  // namespace torvel
