#include "command_line.hpp"

namespace hoxprocessservice {

std::wstring quote_argument(std::wstring_view argument) {
  bool quote = argument.empty() || argument.find_first_of(L" \t") != std::wstring_view::npos;
  std::wstring out;
  if (quote) out.push_back(L'"');
  // Backslashes count only before a quote (or the closing quote): then each
  // one is doubled and the quote itself escaped.
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
    } else {
      if (c == L'"') out.append(backslashes + 1, L'\\');
      backslashes = 0;
    }
    out.push_back(c);
  }
  if (quote) {
    out.append(backslashes, L'\\');
    out.push_back(L'"');
  }
  return out;
}

std::wstring command_line(std::wstring_view program, std::wstring_view argument) {
  // A Windows path holds no quotes, so quoting it is enough.
  std::wstring line = L"\"";
  line += program;
  line += L"\" ";
  line += quote_argument(argument);
  return line;
}

}  // namespace hoxprocessservice
