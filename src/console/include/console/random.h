// The program's one random number generator (xoshiro256**, seeded through splitmix64), so a
// seed fixes every deal and every choice of the computer.
#pragma once

#include <cstdint>

namespace torvel {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // Uniform in [0, 1). Defined here, as NextInt is: the shuffle and the computer draw again and
  // again.
  double Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return static_cast<double>(result >> 11) * 0x1.0p-53;
  }
  // 1 + integer part of n x Next(): uniform over 1..n.
  int NextInt(int n) { return 1 + static_cast<int>(n * Next()); }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4]{};
};

}  // namespace torvel
