/*
 * Writes SystemUsesLightTheme under the current user's Personalize key, with the registry type
 * each setter names, or deletes it.
 */
#include "support/theme_registry.hpp"

#include <windows.h>

namespace dockling::testing {
namespace {

constexpr const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* name = L"SystemUsesLightTheme";

void set(DWORD type, const void* data, DWORD size) {
  // The call's result is not checked.
  RegSetKeyValueW(HKEY_CURRENT_USER, key, name, type, data, size);
}

}  // namespace

void ThemeRegistry::set_dword(std::uint32_t value) const { set(REG_DWORD, &value, sizeof value); }
void ThemeRegistry::set_qword(std::uint64_t value) const { set(REG_QWORD, &value, sizeof value); }
// The size counts the terminating null: "dark" takes (4 + 1) × 2 = 10 bytes.
void ThemeRegistry::set_text(const std::wstring& value) const {
  set(REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}
void ThemeRegistry::remove() const { RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name); }

}  // namespace dockling::testing
