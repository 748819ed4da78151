/*
 * Compares the two sizes first and then every pixel in row order, and turns a mismatch into a
 * gtest failure that gives both sizes, or the number of wrong pixels and where the first ones lie.
 */
#pragma once
// Pictures compared pixel for pixel, with the first differences named.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include <rot3d/platform/Pixmap.h>

namespace rot3d::testing {

inline ::testing::AssertionResult SamePixels(const platform::TPixmap& actual, const platform::TPixmap& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << ", expected "
                                         << expected.Width() << "x" << expected.Height();
  int wrong = 0;
  std::ostringstream list;
  list << std::hex;
  // The counter rises at every mismatch but text is added only for the first eight, so ten wrong
  // pixels report 10 and list 8.
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x)
      if (actual.At(x, y) != expected.At(x, y) && ++wrong <= 8)
        list << " (" << std::dec << x << "," << y << std::hex << ") 0x" << actual.At(x, y) << " not 0x"
             << expected.At(x, y);
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << list.str();
}

}  // namespace rot3d::testing
