/*
 * Pins the module containing keep_loaded, so it stays loaded until the process ends whatever
 * FreeLibrary calls follow.
 */
#include "wisp/keep_loaded.hpp"

#include <windows.h>

#include "wisp/os_error.hpp"

namespace wisp {

Result<void> keep_loaded() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                          reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&keep_loaded)), &self))
    return last_os_error();
  return {};
}

}  // namespace wisp
