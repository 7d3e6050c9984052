/*
 * Fixture helpers around one Page. SetUp creates the page with callbacks that record each native
 * call, console line and render, then registers the Host module whose request method the card
 * calls. Tests load the card, feed it host messages, then drain the recorded requests or search
 * the layout for placed elements.
 */
#include "card_page.hpp"

#include <cmath>

#include "card_template.hpp"

namespace tamsel_page_tests {

using namespace tamsel_page;

void CardPage::SetUp() {
  auto made = Page::create({
      [this](const NativeCall& call) {
        calls.push_back(call);
        return NativeResult{0.0};
      },
      [this](const std::string& line) { console.push_back(line); },
      [this] { ++renders; },
  });
  ASSERT_TRUE(made) << made.error().report();
  page = std::move(*made);
  auto registered = page->register_module("Host", {"request"});
  ASSERT_TRUE(registered) << registered.error().report();
}

void CardPage::load_card(Viewport viewport) {
  page->set_viewport(viewport);
  auto loaded = page->load(card_template()[0].bytes);
  ASSERT_TRUE(loaded) << loaded.error().report();
}

void CardPage::host_message(const std::string& payload) {
  // The payload is wrapped in brackets because emit takes its arguments as a JSON array.
  auto sent = page->emit("host_message", "[" + payload + "]");
  ASSERT_TRUE(sent) << sent.error().report();
}

std::vector<std::string> CardPage::take_requests() {
  std::vector<std::string> texts;
  // Every recorded call must be Host.request with one argument. The list is then cleared, so each
  // check sees only the calls made since the last one.
  for (const auto& call : calls) {
    EXPECT_EQ(call.module, "Host");
    EXPECT_EQ(call.method, "request");
    EXPECT_EQ(call.arguments.size(), 1u);
    if (!call.arguments.empty()) texts.push_back(call.arguments[0]);
  }
  calls.clear();
  return texts;
}

const Placed* CardPage::placed_where(const std::function<bool(const Element&)>& test) {
  for (const auto& placed : page->layout()) {
    if (test(*placed.element)) return &placed;
  }
  return nullptr;
}

const Placed& CardPage::control(const std::string& tag) {
  const Placed* found = placed_where([&](const Element& e) {
    auto it = e.dataset.find("tag");
    return it != e.dataset.end() && it->second == tag;
  });
  // Throwing instead of returning null lets tests write control(tag).box directly and check that a
  // control exists with EXPECT_NO_THROW.
  if (!found) throw std::runtime_error("no control " + tag);
  return *found;
}

POINT CardPage::middle_of(const Placed& placed) {
  // Boxes are in card pixels, so the middle is scaled and floored: a box at 240, 28 wide, at scale
  // 1.5 gives x 381.
  double scale = page->viewport().scale;
  return {static_cast<LONG>(std::floor((placed.box.x + placed.box.width / 2) * scale)),
          static_cast<LONG>(std::floor((placed.box.y + placed.box.height / 2) * scale))};
}

std::vector<std::string> CardPage::visible_lines() {
  std::vector<std::string> lines;
  for (const auto& placed : page->layout()) {
    if (placed.element->tag == "raw-text" && !placed.box.intersect(placed.clip).empty()) {
      lines.emplace_back(placed.element->attribute("text"));
    }
  }
  return lines;
}

}  // namespace tamsel_page_tests
