#pragma once
// The current user's "SystemUsesLightTheme" for a test, removed again when
// the test ends (a fresh prefix has none). Tests that touch it hold the
// "theme" resource lock.

#include <cstdint>
#include <string>

namespace dockling::testing {

class ThemeRegistry {
 public:
  ThemeRegistry() { remove(); }
  ~ThemeRegistry() { remove(); }
  ThemeRegistry(const ThemeRegistry&) = delete;
  ThemeRegistry& operator=(const ThemeRegistry&) = delete;

  void set_dword(std::uint32_t value) const;
  void set_qword(std::uint64_t value) const;
  void set_text(const std::wstring& value) const;
  void remove() const;
};

}  // namespace dockling::testing
