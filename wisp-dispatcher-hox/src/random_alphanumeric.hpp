#pragma once
// Random letters and digits for the hub's pipe name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "wisp/error.hpp"

namespace wispdispatcherhox {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Appends `count` characters of the alphabet, one 32-bit word each: a word
// above 0xF7FFFFFF (62 * 2^26 and up) is discarded for the next, so that
// the top six bits pick each of the 62 characters equally often.
void append_alphanumeric(std::string& text, std::size_t count, const std::function<std::uint32_t()>& next_word);

// The same, drawing from the calling thread's generator; fails only when
// that generator cannot be seeded.
wisp::Result<void> random_alphanumeric(std::string& text, std::size_t count);

}  // namespace wispdispatcherhox
