/*
 * Pins the library that holds this function in the process for good, by asking for the module that
 * contains its address with the pin flag. A failure is only reported.
 */
#include "keep_loaded.hpp"

#include <windows.h>

#include "report.hpp"
#include "wisp/os_error.hpp"

namespace wispdispatcherhox {

void keep_loaded() {
  HMODULE self = nullptr;
  // The pin flag keeps the module loaded until the process ends, whatever FreeLibrary calls
  // follow.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                          reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&keep_loaded)), &self))
    report("cannot keep the plug-in loaded: " + wisp::last_os_error().text());
}

}  // namespace wispdispatcherhox
