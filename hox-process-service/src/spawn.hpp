#pragma once
// Starting the widget program as a child of the host application.

#include <windows.h>

#include <string>

#include "wisp/error.hpp"

namespace hoxprocessservice {

// A started process: its handle and its main thread's, both open.
struct ChildProcess {
  HANDLE process;
  HANDLE thread;
};

void close_handles(const ChildProcess& child);

// Starts `program` with `argument` as its only argument, without a console
// window, with the host's environment, folder and standard handles. Does not
// wait for it. The error's text is the system's message and "(os error N)".
wisp::Result<ChildProcess> spawn(const std::wstring& program, const std::wstring& argument);

}  // namespace hoxprocessservice
