// The card's height from the taskbar's: logical units, truncated, saturated.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/event_handler.hpp"

namespace dockling {
namespace {

TEST(LogicalHeight, TruncatesAtEachScaleFactor) {
  EXPECT_EQ(logical_height(40, 1.0), 40);
  EXPECT_EQ(logical_height(40, 1.25), 32);
  EXPECT_EQ(logical_height(40, 1.5), 26);  // 26.67, not 27
  EXPECT_EQ(logical_height(48, 1.5), 32);
  EXPECT_EQ(logical_height(-41, 2.0), -20);  // toward zero
  EXPECT_EQ(logical_height(0, 1.75), 0);
}

// A quotient outside int32 saturates: max / 0.5 gives max. Division by zero gives infinity, which
// clamps to max or min by sign. 0 / 0 and NaN give 0.
TEST(LogicalHeight, SaturatesAndMapsNotANumberToZero) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(logical_height(max, 0.5), max);
  EXPECT_EQ(logical_height(min, 0.5), min);
  EXPECT_EQ(logical_height(40, 0.0), max);
  EXPECT_EQ(logical_height(-40, 0.0), min);
  EXPECT_EQ(logical_height(0, 0.0), 0);
  EXPECT_EQ(logical_height(40, std::nan("")), 0);
}

}  // namespace
}  // namespace dockling
