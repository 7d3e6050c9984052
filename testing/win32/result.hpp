#pragma once
// Checks a wisp::Result in a test and shows the error's report when it failed:
//   ASSERT_TRUE(succeeded(host->init("hub")));

#include <gtest/gtest.h>

#include "wisp/error.hpp"

namespace testing_win32 {

template <class T>
::testing::AssertionResult succeeded(const wisp::Result<T>& result) {
  if (result.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().report();
}

}  // namespace testing_win32
