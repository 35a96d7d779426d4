// Measures rendered speaker sound: where it starts and ends, its wave edges, and the run of
// tones it consists of, told apart by their half periods; and checks it against the tones queued.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "audio/audio_synth.h"

namespace torvel::wave {

struct MeasuredTone {
  double hz;
  double start;   // in samples
  double length;  // in samples
  double shortest_half;
  double longest_half;
};

struct Measurement {
  std::size_t first = 0;  // first sample that is not silent
  std::size_t end = 0;    // one past the last sample that is not silent
  std::vector<double> edges;
  std::vector<MeasuredTone> tones;
};

// Zero crossings between sample centres, interpolated linearly; a zero counts as high.
inline std::vector<double> Edges(std::span<const float> s, std::size_t from, std::size_t to) {
  std::vector<double> edges;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((s[i - 1] >= 0) != (s[i] >= 0)) {
      edges.push_back(static_cast<double>(i) - 0.5 + s[i - 1] / (s[i - 1] - s[i]));
    }
  }
  return edges;
}

// One sound (from the first to the last sample that is not silent), split into tones wherever
// the half period changes by more than 5%.
inline Measurement Measure(std::span<const float> s, int rate) {
  Measurement m;
  while (m.first < s.size() && s[m.first] == 0) {
    ++m.first;
  }
  m.end = s.size();
  while (m.end > m.first && s[m.end - 1] == 0) {
    --m.end;
  }
  if (m.first == m.end) {
    return m;
  }
  m.edges = Edges(s, m.first, m.end);
  std::vector<double> marks{static_cast<double>(m.first)};
  marks.insert(marks.end(), m.edges.begin(), m.edges.end());
  marks.push_back(static_cast<double>(m.end));
  std::size_t begin = 0;
  // Interval k runs from marks[k - 1] to marks[k]; a tone closes when the next interval differs.
  for (std::size_t k = 1; k < marks.size(); ++k) {
    const double first_half = marks[begin + 1] - marks[begin];
    const bool last = k + 1 == marks.size();
    const bool changes =
        !last && std::abs(marks[k + 1] - marks[k] - first_half) > 0.05 * first_half;
    if (changes || last) {
      MeasuredTone tone{};
      tone.start = marks[begin];
      tone.length = marks[k] - marks[begin];
      tone.hz = static_cast<double>(k - begin) / (2.0 * tone.length) * rate;
      tone.shortest_half = tone.length;
      tone.longest_half = 0;
      for (std::size_t j = begin + 1; j <= k; ++j) {
        tone.shortest_half = std::min(tone.shortest_half, marks[j] - marks[j - 1]);
        tone.longest_half = std::max(tone.longest_half, marks[j] - marks[j - 1]);
      }
      m.tones.push_back(tone);
      begin = k;
    }
  }
  return m;
}

inline double TicksMs(double ticks) {
  return ticks * 1000.0 / kTicksPerSecond;
}

// Each tone in order, its frequency within 1% and its length within 5 ms; every half period of
// it whole, also next to the joins, so there is neither a runt pulse nor a gap.
inline void ExpectTones(const Measurement& m, const std::vector<ToneRequest>& expected, int rate) {
  ASSERT_EQ(m.tones.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MeasuredTone& got = m.tones[i];
    const ToneRequest& want = expected[i];
    EXPECT_NEAR(got.hz, want.hz, 0.01 * want.hz) << "tone " << i;
    EXPECT_NEAR(got.length * 1000.0 / rate, TicksMs(want.ticks), 5.0) << "tone " << i;
    const double half = rate / (2.0 * want.hz);
    EXPECT_NEAR(got.shortest_half, half, 1.0) << "tone " << i;
    EXPECT_NEAR(got.longest_half, half, 1.0) << "tone " << i;
  }
}

// No sample may step further than one edge of the square wave does.
inline double LargestStep(std::span<const float> s) {
  double largest = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    largest = std::max(largest, std::abs(static_cast<double>(s[i]) - s[i - 1]));
  }
  return largest;
}

}  // namespace torvel::wave
