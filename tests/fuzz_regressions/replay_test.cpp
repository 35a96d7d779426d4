// Runs each file of a fuzz target's corpus through the target's entry point. The target stops
// the program when one of its checks fails, so a file that once made it crash fails this test for
// as long as the fault is back. Built once per target, with its corpus folder.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The suite is named after the target (a macro argument, expanded before TEST pastes it).
#define TORVEL_REPLAY_TEST(suite) TEST(suite, EveryCorpusInputPlaysThroughCleanly)

TORVEL_REPLAY_TEST(TORVEL_FUZZ_SUITE) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TORVEL_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto bytes = ReadAll(entry.path());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    ++files;
  }
  EXPECT_GE(files, TORVEL_FUZZ_CORPUS_FILES)
      << "the corpus at " << TORVEL_FUZZ_CORPUS << " is missing";
}

}  // namespace
