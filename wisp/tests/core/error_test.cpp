/*
 * Checks that adding context to an error puts the new text first in the chain and in the report,
 * keeps the OS code of the inner error, and that a default Result<void> is ok.
 */
#include "wisp/error.hpp"

#include <gtest/gtest.h>

namespace {

wisp::Result<int> parse_port(bool ok) {
  if (!ok) return wisp::Error("pipe closed", 109);
  return 7;
}

wisp::Result<int> open_bus(bool ok) {
  auto port = parse_port(ok);
  // The moved-out error becomes the cause under the new text, so the report lists both.
  if (!port) return std::move(port).error().context("cannot open the bus");
  return *port + 1;
}

TEST(Error, ChainReportsOutermostFirstAndKeepsTheOsCode) {
  auto r = open_bus(false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "cannot open the bus");
  EXPECT_EQ(r.error().chain(), (std::vector<std::string>{"cannot open the bus", "pipe closed"}));
  EXPECT_EQ(r.error().os_code(), 109);
  EXPECT_EQ(r.error().report(), "cannot open the bus\n\nCaused by:\n    pipe closed");
}

TEST(Error, SingleErrorReportsItsTextAlone) {
  EXPECT_EQ(wisp::Error("boom").report(), "boom");
  EXPECT_EQ(*open_bus(true), 8);
}

TEST(Error, VoidResult) {
  wisp::Result<void> fine;
  wisp::Result<void> bad = wisp::Error("no");
  EXPECT_TRUE(fine.ok());
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text(), "no");
}

}  // namespace
