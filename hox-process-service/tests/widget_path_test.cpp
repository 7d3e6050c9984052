// Where the launcher looks for the widget.

#include <gtest/gtest.h>

#include "widget_path.hpp"

using hoxprocessservice::widget_path_beside;

// Each case keeps the executable's folder, drops its file name and appends
// resources\libs\dockling\dockling.exe, whether the folder is nested, a drive root with no doubled
// backslash, or a network share.
TEST(WidgetPath, JoinsTheExecutablesFolderWithTheWidgetsPlace) {
  struct Case {
    std::wstring executable;
    std::wstring widget;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Player\\player.exe", L"C:\\Program Files\\Player\\resources\\libs\\dockling\\dockling.exe"},
      {L"C:\\player.exe", L"C:\\resources\\libs\\dockling\\dockling.exe"},
      {L"\\\\server\\share\\p.exe", L"\\\\server\\share\\resources\\libs\\dockling\\dockling.exe"},
  };
  for (const auto& c : cases) {
    auto widget = widget_path_beside(c.executable);
    // ASSERT stops the test at the first failing case, and the error's report goes into the
    // failure message.
    ASSERT_TRUE(widget.ok()) << widget.error().report();
    EXPECT_EQ(*widget, c.widget);
  }
}

// A bare file name gives no folder to join with, so the result is an error whose text names that
// path.
TEST(WidgetPath, AnExecutableWithoutFolderHasNoWidget) {
  auto widget = widget_path_beside(L"player.exe");
  ASSERT_FALSE(widget.ok());
  EXPECT_EQ(widget.error().text(), "the host application's path has no folder: player.exe");
}
