#pragma once
// The page runtime's scripts, built in: template.js, style.js and page.js.

#include <span>

#include "tamsel_page/embedded_file.hpp"

namespace tamsel_page {

std::span<const EmbeddedFile> runtime_scripts();

}  // namespace tamsel_page
