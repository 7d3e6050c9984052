#pragma once
// The names a DLL exports, as the Windows loader sees them.

#include <string>
#include <vector>

#include "wisp/error.hpp"

namespace testing_win32 {

// Maps `dll` without running its code and lists its export names in the
// table's (sorted) order.
wisp::Result<std::vector<std::string>> exported_names(const std::wstring& dll);

}  // namespace testing_win32
