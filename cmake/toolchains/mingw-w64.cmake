# What the two mingw-w64 toolchain files share; they set SHEETOUT_MINGW_TRIPLE and the
# processor. The posix-thread compilers, so that std::mutex and std::thread work.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${SHEETOUT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SHEETOUT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SHEETOUT_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SHEETOUT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs through Wine (cmake/windows.cmake gives it its prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
