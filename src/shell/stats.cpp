/*
 * Keeps per-level counts of rounds won and lost and matches played in a small line-based text, and
 * turns that text into a table for the player. Game events reach StatsKeeper::Update, which reads
 * the stored text, changes one level and writes the whole text back, all between the storage's
 * Begin and End. FormatStats and ParseStats are two halves of one format, so a change to one needs
 * the same change in the other. A text that does not parse is set aside and counting starts
 * afresh. Failures end up as notices, not as exceptions in the game.
 */
#include "shell/stats.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace torvel {
namespace {

constexpr std::string_view kMagic = "torvel-stats ";
constexpr std::size_t kMaxLevels = 16;
constexpr std::size_t kMaxLevelName = 16;

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a  b" split at
// spaces gives "a", "" and "b", so a doubled space changes the word count and ParseLevel refuses
// the line.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count as the format writes it: decimal digits, no sign, no leading zero.
std::optional<std::uint64_t> ParseCount(std::string_view text, std::string& reason) {
  if (!AllDigits(text) || (text.size() > 1 && text.front() == '0')) {
    reason = "ongeldig getal '" + std::string(text.substr(0, 20)) + "'";
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too big for 64 bits shows in `ec`; one that fits but passes the format's own limit is
  // caught by the last test.
  if (ec != std::errc() || ptr != text.data() + text.size() || value > kStatsMaxCount) {
    reason = "onmogelijk groot getal";
    return std::nullopt;
  }
  return value;
}

// "YYYY-MM-DDTHH:MM:SSZ" with its fields in range.
bool IsMoment(std::string_view text) {
  if (text.size() != 20) return false;
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape stands for any digit, every other character for itself. The fields below
    // rely on this: they do arithmetic on the characters without looking at them again.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  // Month, day, hour, minute and second sit at fixed offsets. A second of 60 is let through for
  // leap seconds.
  return field(5) >= 1 && field(5) <= 12 && field(8) >= 1 && field(8) <= 31 && field(11) <= 23 &&
         field(14) <= 59 && field(17) <= 60;
}

bool IsLevelName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxLevelName &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// "level NAME won A lost B matches C longest D run E" into `record`.
bool ParseLevel(std::string_view line, StatsRecord& record, std::string& reason) {
  const auto words = Split(line, ' ');
  constexpr std::string_view kKeys[] = {"won", "lost", "matches", "longest", "run"};
  // The word "level", the name and five pairs make 12 words. The exact count is tested first, so
  // the indexing below stays within `words`.
  if (words.size() != 2 + 2 * std::size(kKeys) || words[0] != "level") {
    reason = "onbekende regel";
    return false;
  }
  const std::string name(words[1]);
  if (!IsLevelName(name)) {
    reason = "ongeldige naam van een niveau";
    return false;
  }
  if (record.levels.contains(name)) {
    reason = "niveau " + name + " staat er twee keer in";
    return false;
  }
  std::uint64_t counts[std::size(kKeys)];
  // Pair k has its key at word 2 + 2k and its count right after it: "lost" (k = 1) is word 4 and
  // its number word 5.
  for (std::size_t k = 0; k < std::size(kKeys); ++k) {
    if (words[2 + 2 * k] != kKeys[k]) {
      reason = "onbekende regel";
      return false;
    }
    const auto count = ParseCount(words[3 + 2 * k], reason);
    if (!count) return false;
    counts[k] = *count;
  }
  // Filled by position, so the order of kKeys must stay that of the fields of LevelStats.
  const LevelStats level{counts[0], counts[1], counts[2], counts[3], counts[4]};
  // A run consists of won rounds and the longest run is at least the current one, so run <=
  // longest <= won. RoundFinished keeps this order, also when counts reach their limit.
  if (level.longest_run > level.won || level.run > level.longest_run) {
    reason = "tegenstrijdige aantallen bij niveau " + name;
    return false;
  }
  record.levels.emplace(name, level);
  return true;
}

// Stops at the highest count ParseCount accepts; one more would make the next read treat the whole
// text as damaged.
std::uint64_t Plus(std::uint64_t count) {
  return std::min(count + 1, kStatsMaxCount);
}

std::string Padded(const std::string& text, std::size_t width, bool right) {
  // The test comes before the subtraction because sizes are unsigned: a text wider than `width`
  // would otherwise ask for a huge fill.
  const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
  return right ? fill + text : text + fill;
}

// Ends a storage's update however the update ends.
class UpdateEnd {
 public:
  explicit UpdateEnd(StatsStorage& storage) : storage_(storage) {}
  UpdateEnd(const UpdateEnd&) = delete;
  UpdateEnd& operator=(const UpdateEnd&) = delete;
  ~UpdateEnd() { storage_.End(); }

 private:
  StatsStorage& storage_;
};

}  // namespace

std::string FormatStats(const StatsRecord& record) {
  std::string text = std::string(kMagic) + std::to_string(kStatsVersion) + "\n";
  text += "since " + record.since + "\n";
  for (const auto& [name, level] : record.levels) {
    text += "level " + name + " won " + std::to_string(level.won) + " lost " +
            std::to_string(level.lost) + " matches " + std::to_string(level.matches) + " longest " +
            std::to_string(level.longest_run) + " run " + std::to_string(level.run) + "\n";
  }
  // The closing line lets ParseStats tell a complete text from one cut off after a whole line.
  return text + "end\n";
}

std::optional<StatsRecord> ParseStats(std::string_view text, std::string& reason) {
  if (text.empty()) {
    reason = "leeg";
    return std::nullopt;
  }
  if (text.size() > kStatsMaxBytes) {
    reason = "te groot";
    return std::nullopt;
  }
  const std::string_view first = text.substr(0, text.find('\n'));
  // The prefix test must come first, since substr throws when the line is shorter than the magic.
  // AllDigits also refuses an empty version, so version.front() below has a character to read.
  if (!first.starts_with(kMagic) || !AllDigits(first.substr(kMagic.size()))) {
    reason = "geen statistiekbestand van Torvel";
    return std::nullopt;
  }
  const std::string_view version = first.substr(kMagic.size());
  if (version != std::to_string(kStatsVersion)) {
    // Holds while kStatsVersion is a single digit: more digits, or a higher one, count as newer.
    const bool newer = version.size() > 1 || version.front() > '0' + kStatsVersion;
    reason = newer ? "van een nieuwere versie" : "van een onbekende versie";
    return std::nullopt;
  }
  // Comes after the version test, so that a newer format with other characters is still reported
  // as newer. From here on a reason that quotes the text holds only printable ASCII.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return c != '\n' && (c < ' ' || c > '~'); })) {
    reason = "geen tekst";
    return std::nullopt;
  }
  if (text.back() != '\n') {
    reason = "onvolledig";
    return std::nullopt;
  }
  // The last newline is dropped first, or Split would add an empty line after "end".
  const auto lines = Split(text.substr(0, text.size() - 1), '\n');
  if (lines.size() < 3 || lines.back() != "end") {
    reason = "onvolledig";
    return std::nullopt;
  }
  StatsRecord record;
  if (!lines[1].starts_with("since ") || !IsMoment(lines[1].substr(6))) {
    reason = "ongeldige begindatum";
    return std::nullopt;
  }
  record.since = std::string(lines[1].substr(6));
  // Three lines are not levels: the header, the "since" line and "end". The size test above keeps
  // this unsigned subtraction from wrapping.
  if (lines.size() - 3 > kMaxLevels) {
    reason = "te veel niveaus";
    return std::nullopt;
  }
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    if (!ParseLevel(lines[i], record, reason)) return std::nullopt;
  }
  return record;
}

std::string StatsTable(const StatsRecord& record) {
  const std::string headers[] = {"niveau", "rondes gewonnen", "rondes verloren", "partijen",
                                 "langste reeks"};
  std::vector<std::vector<std::string>> rows;
  for (const auto& [name, level] : record.levels) {
    rows.push_back({name, std::to_string(level.won), std::to_string(level.lost),
                    std::to_string(level.matches), std::to_string(level.longest_run)});
  }
  std::size_t widths[std::size(headers)];
  for (std::size_t c = 0; c < std::size(headers); ++c) {
    // A column is as wide as its header or its longest value, whichever is wider.
    widths[c] = headers[c].size();
    for (const auto& row : rows) widths[c] = std::max(widths[c], row[c].size());
  }
  auto line = [&](const std::string* cells) {
    std::string out = Padded(cells[0], widths[0], false);
    for (std::size_t c = 1; c < std::size(headers); ++c)
      out += "  " + Padded(cells[c], widths[c], true);
    return out + "\n";
  };
  // The day counting began, as the Dutch write it.
  const std::string& s = record.since;
  // Takes the date apart by position, YYYY-MM-DD into DD-MM-YYYY, so `since` must have the form
  // IsMoment checks; substr throws on a text too short for it.
  std::string table = "Statistieken van Torvel sinds " + s.substr(8, 2) + "-" + s.substr(5, 2) +
                      "-" + s.substr(0, 4) + "\n\n" + line(headers);
  for (const auto& row : rows) table += line(row.data());
  return table;
}

std::string StatsReport(const std::optional<std::string>& text, const std::string& where,
                        bool& damaged) {
  damaged = false;
  // No text at all means nothing was recorded yet, which is not damage; an empty text is, because
  // ParseStats refuses it.
  if (!text) return "Nog geen statistieken: er is nog geen ronde gespeeld.\n";
  std::string reason;
  const auto record = ParseStats(*text, reason);
  if (record) return StatsTable(*record);
  damaged = true;
  return "torvel: " + where + " is beschadigd (" + reason +
         "); het volgende spel bewaart het apart en begint opnieuw te tellen.";
}

StatsKeeper::StatsKeeper(StatsStorage& storage, std::string level, std::string (*now)())
    : storage_(storage), level_(std::move(level)), now_(now) {}

template <typename Change>
void StatsKeeper::Update(const Change& change) noexcept {
  std::string error;
  // Failures return rather than throw: the page's build has no exceptions to catch.
  auto update = [&]() -> bool {
    // Made before Begin, so End also runs when Begin fails halfway or something below throws.
    UpdateEnd end(storage_);
    std::optional<std::string> text;
    if (!storage_.Begin(text, error)) return false;
    StatsRecord record;
    std::optional<StatsRecord> stored;
    std::string reason;
    if (text) stored = ParseStats(*text, reason);
    if (stored) {
      record = std::move(*stored);
    } else {
      std::string kept_as;
      // A text that cannot be read is never written over: it is kept, or nothing is recorded.
      if (text && !storage_.SetAside(kept_as, error)) return false;
      if (text && damaged_notice_.empty()) {
        damaged_notice_ = "torvel: " + storage_.Where() + " was beschadigd (" + reason +
                          "); het is bewaard als " + kept_as + " en de telling begint opnieuw.";
      }
      record.since = now_();
    }
    // A level not seen before starts here with a new entry. Its name must be one IsLevelName
    // accepts, or the next read refuses the text written now.
    change(record.levels[level_]);
    return storage_.Commit(FormatStats(record), error);
  };
  bool done = false;
  // The function is noexcept: an exception that got past this point would end the program.
  try {
    done = update();
  } catch (...) {
    done = false;
  }
  if (done) return;
  if (error.empty()) error = "onverwachte fout";
  // Only the first failure is kept, so a storage that fails at every round gives one notice.
  if (failure_notice_.empty()) {
    failure_notice_ = "torvel: de statistieken konden niet worden bijgehouden: " + error + ".";
  }
}

void StatsKeeper::RoundFinished(bool human_won) noexcept {
  Update([human_won](LevelStats& level) {
    if (human_won) {
      level.won = Plus(level.won);
      level.run = Plus(level.run);
      // Must follow the raising of `run`, or the longest run would lag one round behind.
      level.longest_run = std::max(level.longest_run, level.run);
    } else {
      level.lost = Plus(level.lost);
      level.run = 0;
    }
  });
}

void StatsKeeper::MatchFinished() noexcept {
  Update([](LevelStats& level) { level.matches = Plus(level.matches); });
}

std::vector<std::string> StatsKeeper::Notices() const {
  std::vector<std::string> notices;
  for (const std::string* notice : {&damaged_notice_, &failure_notice_}) {
    if (!notice->empty()) notices.push_back(*notice);
  }
  return notices;
}

void KeepStatistics(Game& g, StatsKeeper& keeper) {
  // The callbacks hold the keeper by reference, so it must live as long as `g` can still call
  // them.
  g.on_round_end = [&keeper](bool human_won) { keeper.RoundFinished(human_won); };
  g.on_match_end = [&keeper] { keeper.MatchFinished(); };
}

std::string DamagedSuffix() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Stays "0" when the local time cannot be had, so the suffix is still usable in a file name.
  char when[32] = "0";
  if (localtime_r(&now, &local) != nullptr)
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  return std::string(".beschadigd-") + when;
}

std::string StatsNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The fallback and the format below both have the form IsMoment demands, since this text is
  // stored as `since` and parsed at the next update.
  char text[32] = "1970-01-01T00:00:00Z";
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace torvel
