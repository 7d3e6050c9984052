#include "win32/exports.hpp"

#include <windows.h>

#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace testing_win32 {

wisp::Result<std::vector<std::string>> exported_names(const std::wstring& dll) {
  HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!module) return wisp::last_os_error().context("cannot map " + wisp::narrow(dll));
  auto base = reinterpret_cast<const unsigned char*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  if (directory.Size != 0) {
    auto table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    auto name_rvas = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
    for (DWORD i = 0; i < table->NumberOfNames; ++i)
      names.emplace_back(reinterpret_cast<const char*>(base + name_rvas[i]));
  }
  FreeLibrary(module);
  return names;
}

}  // namespace testing_win32
