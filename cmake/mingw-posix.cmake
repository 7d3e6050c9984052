# What both Windows cross-builds share, for the MinGW-w64 target `mingw_triple`
# and the Wine `wine_arch` that runs its programs: the posix thread model
# (the win32 model lacks std::thread, which Asio's thread pool needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEARCH=${wine_arch} ${CMAKE_CURRENT_LIST_DIR}/../testing/wine-run)
