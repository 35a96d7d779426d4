// The player's statistics: rounds won and lost, matches played and the longest run of rounds
// won, per computer level, since the day counting began. The record is kept as a small text
// through a storage (a file on disk, or the browser's local storage), one update at a time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/game.h"

namespace torvel {

// The counts of one computer level.
struct LevelStats {
  std::uint64_t won = 0;
  std::uint64_t lost = 0;
  std::uint64_t matches = 0;
  std::uint64_t longest_run = 0;  // the most rounds won one after another
  std::uint64_t run = 0;          // rounds won since the last round lost, across matches and runs
  bool operator==(const LevelStats&) const = default;
};

struct StatsRecord {
  std::string since;  // when counting began, as "YYYY-MM-DDTHH:MM:SSZ"
  std::map<std::string, LevelStats> levels;
  bool operator==(const StatsRecord&) const = default;
};

// The text format's version, on its first line.
inline constexpr int kStatsVersion = 1;
// A stored text larger than this is damaged: the record of a few levels takes a few hundred bytes.
inline constexpr std::size_t kStatsMaxBytes = 64 * 1024;
// A count above this is absurd (a round every second for 30,000 years).
inline constexpr std::uint64_t kStatsMaxCount = 1'000'000'000'000;

// The record as the text the storage keeps:
//   torvel-stats 1
//   since 2026-12-19T07:10:20Z
//   level normal won 12 lost 8 matches 3 longest 4 run 2
//   end
// One line per level, names in lower case. The last line tells a whole text from a cut one.
std::string FormatStats(const StatsRecord& record);

// The record the text holds, or nothing with `reason` saying in Dutch what is wrong with it.
// Strict: any byte, line, number or count the format does not allow makes the text damaged.
std::optional<StatsRecord> ParseStats(std::string_view text, std::string& reason);

// The small Dutch table `torvel --stats` prints.
std::string StatsTable(const StatsRecord& record);

// What `torvel --stats` says of the stored text (nothing: none yet) kept at `where`: the table,
// that no round was played yet, or, with `damaged` set, the line that says why it cannot be read.
std::string StatsReport(const std::optional<std::string>& text, const std::string& where,
                        bool& damaged);

// Where the record is kept. One update runs Begin, then SetAside and Commit as needed, then
// End, and no other update of any process runs in between. Every call but End returns false
// with `error` set to a Dutch reason when it fails, and then the stored text is as it was.
class StatsStorage {
 public:
  virtual ~StatsStorage() = default;
  // Takes the lock and reads the stored text: nothing when none is stored yet. A text longer
  // than kStatsMaxBytes may be cut just beyond that length.
  virtual bool Begin(std::optional<std::string>& text, std::string& error) = 0;
  // Keeps the stored text under a new name that no other text has, given in `kept_as`.
  virtual bool SetAside(std::string& kept_as, std::string& error) = 0;
  // Replaces the stored text whole: afterwards it is the old text or the new one, never a mix.
  virtual bool Commit(const std::string& text, std::string& error) = 0;
  // Releases the lock; also after a failed call.
  virtual void End() = 0;
  // Where the text is, as the player's messages name it.
  virtual std::string Where() const = 0;
};

// Keeps the statistics of one level up to date as the match loop reports rounds and matches.
// Its calls never throw: a storage that fails leaves the game playing on, and says so once.
class StatsKeeper {
 public:
  // `now` gives the moment counting begins, in the record's "since" form.
  StatsKeeper(StatsStorage& storage, std::string level, std::string (*now)());

  void RoundFinished(bool human_won) noexcept;
  void MatchFinished() noexcept;

  // The lines for the player once the screen is restored: a damaged text that was set aside,
  // and that something could not be recorded. At most one of each.
  std::vector<std::string> Notices() const;

 private:
  template <typename Change>
  void Update(const Change& change) noexcept;

  StatsStorage& storage_;
  std::string level_;
  std::string (*now_)();
  std::string damaged_notice_;
  std::string failure_notice_;
};

// Hooks the keeper to the game's match loop.
void KeepStatistics(Game& g, StatsKeeper& keeper);

// ".beschadigd-20261219-071020": the name's end for a damaged text kept aside, from the local
// time now.
std::string DamagedSuffix();

// The moment now in the record's "since" form, from the system's clock.
std::string StatsNow();

}  // namespace torvel
