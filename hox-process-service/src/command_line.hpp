#pragma once
// Command lines for CreateProcessW, quoted by the usual Windows rules so that
// the started program's standard argument parsing gives back each argument
// unchanged and as exactly one argument.

#include <string>
#include <string_view>

namespace hoxprocessservice {

// `argument` as it must appear on a command line: as is when it holds no
// blank, tab or quote and is not empty; otherwise with its quotes escaped, the
// backslashes before them doubled, and in quotes when it holds blanks or tabs
// or is empty.
std::wstring quote_argument(std::wstring_view argument);

// The program in quotes, then one quoted argument.
std::wstring command_line(std::wstring_view program, std::wstring_view argument);

}  // namespace hoxprocessservice
