/*
 * Reads the current user's light-theme flag from the registry.
 */
#include "theme/theme.hpp"

#include <cstdint>

#include <windows.h>

namespace dockling {

bool system_uses_light_theme() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  std::uint32_t value = 0;
  // The size goes in as the buffer's length and comes back as the value's length, so a shorter
  // value fails the final size check.
  DWORD size = sizeof value;
  LSTATUS status = RegQueryValueExW(key, L"SystemUsesLightTheme", nullptr, &type,
                                    reinterpret_cast<BYTE*>(&value), &size);
  // The key is closed before the result is checked, so it is closed on every path once it has been
  // opened.
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value == 1;
}

}  // namespace dockling
