// Runs each file of the fuzz corpus through the fuzz target's entry point. The target stops
// the program on a broken round invariant or a foreign screen cell, so a file that once made
// it crash fails this test for as long as the fault is back.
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

TEST(FuzzReplay, EveryCorpusInputPlaysThroughCleanly) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TORVEL_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto bytes = ReadAll(entry.path());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    ++files;
  }
  EXPECT_GE(files, 6) << "the corpus at " << TORVEL_FUZZ_CORPUS << " is missing";
}

}  // namespace
