/*
 * Checks how command-line arguments become an action and settings, and how those settings become
 * the game's options. ParseCommandLine returns a CommandLine whose action says whether to run,
 * show something or report an error; on an error its message is checked as well. WantsMonochrome
 * and GameOptions take that result plus a second string that may be null, and the tests pass that
 * string in directly, so the outcome does not depend on the environment they run in.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvel {
namespace {

using Action = CommandLine::Action;

// All options go in one call, which also shows that none of them swallows its neighbour: --seed
// takes 42 and leaves --fast to be read as an option.
TEST(CommandLineTest, AcceptsEveryOption) {
  const auto line = ParseCommandLine({"--mono", "--mute", "--no-mouse", "--terminal-colors",
                                      "--seed", "42", "--fast", "--four-color"});
  EXPECT_EQ(line.action, Action::kRun);
  EXPECT_TRUE(line.mono);
  EXPECT_TRUE(line.mute);
  EXPECT_TRUE(line.no_mouse);
  EXPECT_TRUE(line.terminal_colors);
  EXPECT_TRUE(line.fast);
  EXPECT_TRUE(line.four_color);
  ASSERT_TRUE(line.seed.has_value());
  EXPECT_EQ(*line.seed, 42u);

  const auto plain = ParseCommandLine({});
  EXPECT_EQ(plain.action, Action::kRun);
  EXPECT_FALSE(plain.mono || plain.mute || plain.no_mouse || plain.terminal_colors ||
               plain.seed.has_value() || plain.fast || plain.four_color);

  // An empty optional compares unequal to any value, so these lines prove both that a seed was
  // stored and which one.
  EXPECT_EQ(ParseCommandLine({"--seed=7"}).seed, 7u);
  // This is 2^64 - 1, the largest seed that fits in 64 bits; the number one higher is among the
  // refused cases below.
  EXPECT_EQ(ParseCommandLine({"--seed", "18446744073709551615"}).seed, 18446744073709551615u);
  // Zero is a real seed, distinct from giving none, so a check for a seed must ask has_value() and
  // not test the number.
  EXPECT_EQ(ParseCommandLine({"--seed", "0"}).seed, 0u);

  EXPECT_EQ(plain.level, Level::kNormal);
  EXPECT_EQ(ParseCommandLine({"--level", "easy"}).level, Level::kEasy);
  EXPECT_EQ(ParseCommandLine({"--level=hard"}).level, Level::kHard);
  // When an option is repeated, the last one counts.
  EXPECT_EQ(ParseCommandLine({"--level", "hard", "--level", "normal"}).level, Level::kNormal);
}

// The order of the arguments does not decide the action: help goes before version, version before
// stats, and an unknown argument turns the whole line into an error.
TEST(CommandLineTest, StatsIsAnActionAndNoStatsAnOption) {
  EXPECT_EQ(ParseCommandLine({"--stats"}).action, Action::kStats);
  EXPECT_EQ(ParseCommandLine({"--stats", "--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseCommandLine({"--version", "--stats"}).action, Action::kVersion);
  EXPECT_EQ(ParseCommandLine({"--stats", "--bogus"}).action, Action::kError);
  const auto line = ParseCommandLine({"--no-stats"});
  EXPECT_EQ(line.action, Action::kRun);
  EXPECT_TRUE(line.no_stats);
  EXPECT_FALSE(ParseCommandLine({}).no_stats);
  // Each level keys its own counts, by the name --level takes.
  for (const char* name : {"easy", "normal", "hard"}) {
    // The name must survive the round trip through the parser; a renamed level would otherwise no
    // longer match the counts stored under it.
    EXPECT_EQ(LevelName(ParseCommandLine({"--level", name}).level), name);
  }
}

TEST(CommandLineTest, HelpAndVersionWinOverARun) {
  EXPECT_EQ(ParseCommandLine({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseCommandLine({"-h"}).action, Action::kHelp);
  EXPECT_EQ(ParseCommandLine({"--mono", "--version"}).action, Action::kVersion);
  EXPECT_EQ(ParseCommandLine({"--version", "--help"}).action, Action::kHelp);
  EXPECT_NE(UsageText().find("--seed N"), std::string::npos);
  EXPECT_NE(UsageText().find("--no-mouse"), std::string::npos);
  EXPECT_NE(UsageText().find("--terminal-colors"), std::string::npos);
  EXPECT_NE(UsageText().find("--fast"), std::string::npos);
  EXPECT_NE(UsageText().find("--four-color"), std::string::npos);
  EXPECT_NE(UsageText().find("--level L"), std::string::npos);
  EXPECT_EQ(VersionText(), std::string("torvel ") + TORVEL_VERSION + "\n");
}

TEST(CommandLineTest, RefusesWhatItDoesNotKnowWithOneLineNamingIt) {
  struct Case {
    std::vector<std::string> args;
    // Text the message must contain: the argument or value in quotes, or the bare option name when
    // its value is missing.
    std::string named;
  };
  // Options without a value refuse one (--fast=1), level names are case-sensitive, and a seed must
  // be digits alone, without a sign. An empty value is still a value, so it is reported as '' and
  // not as missing.
  const std::vector<Case> cases = {
      {{"--colour"}, "'--colour'"},
      {{"--four-colour"}, "'--four-colour'"},
      {{"--fast=1"}, "'--fast=1'"},
      {{"-x"}, "'-x'"},
      {{"spel"}, "'spel'"},
      {{"--seed"}, "--seed"},
      {{"--seed", "abc"}, "'abc'"},
      {{"--seed", "-5"}, "'-5'"},
      {{"--seed", "+5"}, "'+5'"},
      {{"--seed", "4.5"}, "'4.5'"},
      {{"--seed", "12x"}, "'12x'"},
      {{"--seed", ""}, "''"},
      {{"--seed", "18446744073709551616"}, "'18446744073709551616'"},
      {{"--seed="}, "''"},
      {{"--help", "--bogus"}, "'--bogus'"},
      // Control characters never reach the terminal from the message.
      {{"--\x1b]0;x\x07"}, "'--?]0;x?'"},
      {{"--seed", "1\n2"}, "'1?2'"},
      {{"--level"}, "--level"},
      {{"--level", "Hard"}, "'Hard'"},
      {{"--level", "moeilijk"}, "'moeilijk'"},
      {{"--level="}, "''"},
      {{"--level", "\x1b[2J"}, "'?[2J'"},
  };
  for (const auto& c : cases) {
    const auto line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, Action::kError) << c.named;
    EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test of the prefix.
    EXPECT_EQ(line.error.rfind("torvel: ", 0), 0u) << line.error;
  }
  EXPECT_EQ(kUsageErrorStatus, 2);
  // A whole number beyond the seed's range is named as too large, not as no whole number.
  const auto large = ParseCommandLine({"--seed", "99999999999999999999999"});
  // The messages are in Dutch: "te groot" is too large, "geheel getal" is whole number. Rewording
  // either message means changing these checks too.
  EXPECT_NE(large.error.find("te groot"), std::string::npos) << large.error;
  EXPECT_EQ(large.error.find("geheel getal"), std::string::npos) << large.error;
  EXPECT_NE(ParseCommandLine({"--seed", "4.5"}).error.find("geheel getal"), std::string::npos);
}

// The second argument stands for the NO_COLOR variable: null when it is unset, and an empty string
// counts the same as unset.
TEST(CommandLineTest, MonochromeByOptionOrByANonEmptyNoColor) {
  const auto plain = ParseCommandLine({});
  const auto mono = ParseCommandLine({"--mono"});
  EXPECT_FALSE(WantsMonochrome(plain, nullptr));
  EXPECT_FALSE(WantsMonochrome(plain, ""));
  EXPECT_TRUE(WantsMonochrome(plain, "1"));
  EXPECT_TRUE(WantsMonochrome(mono, nullptr));
}

// The game's options come from one place for the terminal's program and the page's: what the
// command line asked for reaches the game, and nothing it did not ask for.
TEST(CommandLineTest, GameOptionsCarryWhatTheLineAskedFor) {
  const auto plain = GameOptions(ParseCommandLine({}), nullptr);
  EXPECT_FALSE(plain.monochrome);
  EXPECT_FALSE(plain.seed.has_value());
  EXPECT_FALSE(plain.fast);
  EXPECT_FALSE(plain.four_color);
  EXPECT_EQ(plain.level, Level::kNormal);
  const auto all = GameOptions(
      ParseCommandLine({"--mono", "--seed=42", "--fast", "--four-color", "--level=hard"}), nullptr);
  EXPECT_TRUE(all.monochrome);
  EXPECT_EQ(all.seed, std::optional<std::uint64_t>(42));
  EXPECT_TRUE(all.fast);
  EXPECT_TRUE(all.four_color);
  EXPECT_EQ(all.level, Level::kHard);
  // The variable alone is enough: no --mono is given, yet the game's options come out monochrome.
  EXPECT_TRUE(GameOptions(ParseCommandLine({}), "1").monochrome);
}

// A pasted or generated argument of any length gets a message of one short line.
TEST(CommandLineTest, ALongArgumentIsCutInTheMessage) {
  // The same long text is tried as an unknown option, as a bare word, and as a seed value given
  // both ways, since each could build its message separately.
  const std::string huge = "--" + std::string(100 * 1024, 'x');
  for (const auto& args : std::vector<std::vector<std::string>>{
           {huge}, {huge.substr(2)}, {"--seed", huge.substr(2)}, {"--seed=" + huge.substr(2)}}) {
    const auto line = ParseCommandLine(args);
    EXPECT_EQ(line.action, Action::kError);
    EXPECT_LT(line.error.size(), 160u) << line.error.substr(0, 200);
    // The cut is marked with dots inside the closing quote. The failure output is itself limited
    // to 200 characters, so a missing cut does not flood the log.
    EXPECT_NE(line.error.find("xxxx...'"), std::string::npos) << line.error.substr(0, 200);
  }
}

TEST(PrintableTest, ArgumentsInMessagesAreCleanedOfC1ControlsToo) {
  // The bytes c2 9b are the UTF-8 form of U+009B, a single control character that terminals may
  // read as the start of an escape sequence. Each byte becomes its own question mark, hence two in
  // the expected text. The literal is split because a hex escape takes in every hex digit that
  // follows, so 31 would otherwise become part of it.
  const auto line =
      ParseCommandLine({"--\xc2\x9b"
                        "31m"});
  EXPECT_EQ(line.error.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(line.error.find("'--??31m'"), std::string::npos) << line.error;
}

}  // namespace
}  // namespace torvel
