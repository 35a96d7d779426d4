// Whole-screen comparison that reports the rows that differ as text, as a person compares two
// screens, instead of 2000 numbers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "console/screen.h"

namespace torvel::testing {

// One row of cells: its glyphs as UTF-8, and beneath them its attributes as two hex digits each.
inline std::string RowReport(const std::array<std::uint16_t, kCells>& cells, int row) {
  std::string glyphs;
  std::string attributes;
  for (int column = 1; column <= kColumns; ++column) {
    const auto cell = cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    glyphs += EncodeUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(cell & 0xFF)));
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", cell >> 8);
    attributes += hex;
  }
  return "|" + glyphs + "|\n      " + attributes;
}

// Success when both screens hold the same cells; otherwise every row that differs, both ways.
inline ::testing::AssertionResult SameScreen(const std::array<std::uint16_t, kCells>& expected,
                                             const std::array<std::uint16_t, kCells>& actual) {
  std::string report;
  for (int row = 1; row <= kRows; ++row) {
    bool same = true;
    for (int column = 1; column <= kColumns; ++column) {
      const auto i = static_cast<std::size_t>((row - 1) * kColumns + column - 1);
      same = same && expected[i] == actual[i];
    }
    if (same) continue;
    report += "row " + std::to_string(row) + "\n  expected " + RowReport(expected, row) +
              "\n  actual   " + RowReport(actual, row) + "\n";
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screens differ:\n" << report;
}

}  // namespace torvel::testing
