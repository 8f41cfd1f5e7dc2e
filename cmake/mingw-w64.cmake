# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64). The posix
# thread model gives std::thread and std::mutex; programs link their runtimes statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GFX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GFX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GFX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GFX_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GFX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
