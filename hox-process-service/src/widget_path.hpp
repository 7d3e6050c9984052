#pragma once
// Where the widget program lies: beside the host application's executable,
// under resources\libs\dockling.

#include <string>

#include "wisp/error.hpp"

namespace hoxprocessservice {

// The folder of `executable` joined with "resources", "libs", "dockling" and
// "dockling.exe"; fails when the path has no folder.
wisp::Result<std::wstring> widget_path_beside(const std::wstring& executable);

// The full path of the process's main executable.
wisp::Result<std::wstring> main_executable_path();

}  // namespace hoxprocessservice
