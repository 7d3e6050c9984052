#pragma once
// The packed card that the widget embeds, built into the tests.

#include <span>

#include "tamsel_page/embedded_file.hpp"

namespace tamsel_page_tests {

std::span<const tamsel_page::EmbeddedFile> card_template();

}  // namespace tamsel_page_tests
