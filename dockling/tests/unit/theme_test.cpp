// The system theme lookup against the registry of the test prefix.

#include <gtest/gtest.h>

#include "support/theme_registry.hpp"
#include "theme/theme.hpp"

namespace dockling {
namespace {

// The answer is light only when the value is a DWORD equal to 1; a missing value, 0, 2, a QWORD or
// a string all mean not light. Each call reads the registry again, as the switch between calls
// shows.
TEST(SystemTheme, LightOnlyForTheDwordOne) {
  // The theme value below is set, changed and removed through this helper.
  testing::ThemeRegistry registry;
  EXPECT_FALSE(system_uses_light_theme()) << "absent";
  registry.set_dword(1);
  EXPECT_TRUE(system_uses_light_theme());
  registry.set_dword(0);
  EXPECT_FALSE(system_uses_light_theme()) << "switched between two calls";
  registry.set_dword(2);
  EXPECT_FALSE(system_uses_light_theme());
  registry.set_qword(1);
  EXPECT_FALSE(system_uses_light_theme()) << "a QWORD is no answer";
  registry.set_text(L"1");
  EXPECT_FALSE(system_uses_light_theme()) << "a text is no answer";
  registry.remove();
  EXPECT_FALSE(system_uses_light_theme()) << "removed";
}

}  // namespace
}  // namespace dockling
