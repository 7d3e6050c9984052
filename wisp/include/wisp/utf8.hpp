#pragma once

#include <string>
#include <string_view>

namespace wisp::utf8 {

bool valid(std::string_view bytes);

// Every maximal ill-formed subsequence replaced by one U+FFFD.
std::string lossy(std::string_view bytes);

}  // namespace wisp::utf8
