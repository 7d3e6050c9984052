#pragma once
// Jobs that keep test programs from outliving their test.

#include <windows.h>

namespace testing_win32 {

// A job that ends every process in it when its last handle closes, even when
// the test dies; null when the system refuses one.
HANDLE kill_on_close_job();

}  // namespace testing_win32
