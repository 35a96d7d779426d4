// Prints the tones in a raw file of 32-bit float mono samples, one line each: the sound it
// belongs to (sounds are parted by 10 ms or more of silence), its frequency and its length.
//   torvel_wave_tones FILE RATE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/wave.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE RATE\n", argv[0]);
    return 2;
  }
  const int rate = std::atoi(argv[2]);
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float),
              reinterpret_cast<char*>(samples.data()));

  const std::size_t parting = static_cast<std::size_t>(rate / 100);
  std::size_t sound = 0;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) {
      ++i;
    }
    const std::size_t from = i;
    std::size_t quiet = 0;
    while (i < samples.size() && quiet < parting) {
      quiet = samples[i] == 0 ? quiet + 1 : 0;
      ++i;
    }
    if (from == samples.size()) {
      break;
    }
    ++sound;
    const std::span<const float> part(samples.data() + from, i - from);
    for (const auto& tone : torvel::wave::Measure(part, rate).tones) {
      std::printf("%zu %.2f %.2f\n", sound, tone.hz, tone.length * 1000.0 / rate);
    }
  }
  return 0;
}
