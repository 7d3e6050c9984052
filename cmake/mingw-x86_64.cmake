# Cross-build for 64-bit Windows, for the tests on a machine that cannot
# start 32-bit programs: the same sources as the 32-bit deliverables, run
# under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(mingw_triple x86_64-w64-mingw32)
set(wine_arch win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-posix.cmake)
