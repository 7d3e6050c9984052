// Quoting of the widget's argument: whatever the value, the standard parser
// gives it back as exactly one argument.

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.hpp"

using hoxprocessservice::command_line;
using hoxprocessservice::quote_argument;

namespace {

// Splits a line as the standard Windows parser does, so quoting is checked against the real parser
// and not only against the expected strings.
std::vector<std::wstring> parse(const std::wstring& line) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> out(args, args + count);
  LocalFree(args);
  return out;
}

}  // namespace

TEST(QuoteArgument, PlainValuesStayAsTheyAre) {
  // None of these holds a blank, tab or quote, so every backslash passes through untouched, even a
  // trailing one.
  const std::wstring plain[] = {L"\\\\.\\pipe\\wisp-AbCdEfGhIjKlMnOpQrStUvWxYz012345", L"a\\b\\", L"x"};
  for (const auto& value : plain) EXPECT_EQ(quote_argument(value), value);
}

TEST(QuoteArgument, EveryValueComesBackAsOneArgument) {
  struct Case {
    std::wstring value;
    std::wstring quoted;
  };
  // For a\"b, the one backslash before the quote gets two more, giving a\\\"b. The parser then
  // reads the first pair as one backslash and the third backslash as escaping the quote.
  const Case cases[] = {
      {L"", L"\"\""},
      {L"two words", L"\"two words\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"\"", L"\\\""},
      {L"ends with\\", L"\"ends with\\\\\""},
      {L"ends with\\\\", L"\"ends with\\\\\\\\\""},
      {L"a\\\"b", L"a\\\\\\\"b"},
      {L"\\\\.\\pipe\\x\" --evil \"y", L"\"\\\\.\\pipe\\x\\\" --evil \\\"y\""},
      {L"\" \"", L"\"\\\" \\\"\""},
      {L"ünï \x4e2d", L"\"ünï \x4e2d\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_argument(c.value), c.quoted);
    // The program path holds a blank, so each case also checks that the quoted program name stays
    // exactly the first argument.
    auto args = parse(command_line(L"C:\\Program Files\\Player\\resources\\libs\\dockling\\dockling.exe", c.value));
    ASSERT_EQ(args.size(), 2u) << c.quoted;
    EXPECT_EQ(args[0], L"C:\\Program Files\\Player\\resources\\libs\\dockling\\dockling.exe");
    EXPECT_EQ(args[1], c.value);
  }
}
