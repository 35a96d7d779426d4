// The program's one random number generator (xoshiro256**, seeded through splitmix64), so a
// seed fixes every deal and every choice of the computer.
#pragma once

#include <cstdint>

namespace torvel {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // Uniform in [0, 1).
  double Next();
  // 1 + integer part of n x Next(): uniform over 1..n.
  int NextInt(int n);

 private:
  std::uint64_t state_[4]{};
};

}  // namespace torvel
