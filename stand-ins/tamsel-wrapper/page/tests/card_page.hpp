#pragma once
// A page host running the real packed card, with what it sends out recorded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tamsel_page/page.hpp"

namespace tamsel_page_tests {

class CardPage : public ::testing::Test {
 protected:
  void SetUp() override;
  void load_card(tamsel_page::Viewport viewport);

  // Emits "host_message" with the payload (JSON object text) as its one element.
  void host_message(const std::string& payload);

  // The texts the card passed to NativeModules.Host.request, taken out.
  std::vector<std::string> take_requests();

  const tamsel_page::Placed* placed_where(const std::function<bool(const tamsel_page::Element&)>& test);
  const tamsel_page::Placed& control(const std::string& tag);
  // The device point at the middle of an element's box.
  POINT middle_of(const tamsel_page::Placed& placed);
  // The texts of the lyric lines that can be seen through their clips.
  std::vector<std::string> visible_lines();

  std::unique_ptr<tamsel_page::Page> page;
  std::vector<tamsel_page::NativeCall> calls;
  std::vector<std::string> console;
  int renders = 0;
};

}  // namespace tamsel_page_tests
