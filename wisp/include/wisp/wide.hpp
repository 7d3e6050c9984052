#pragma once
// UTF-8 <-> UTF-16 for the Windows API's wide-character functions.

#include <string>
#include <string_view>

namespace wisp {

// c_str() is ready for the W functions; invalid bytes become U+FFFD.
std::wstring widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

}  // namespace wisp
