# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread model, for
# std::thread). ORVANE_WINDOWS_PREFIX names the folder that holds Qt, PCRE2 and GoogleTest
# built for Windows (scripts/windows-deps); libraries and packages are looked up there only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW}-windres)

if(NOT ORVANE_WINDOWS_PREFIX AND DEFINED ENV{ORVANE_WINDOWS_PREFIX})
  set(ORVANE_WINDOWS_PREFIX $ENV{ORVANE_WINDOWS_PREFIX})
endif()
# Try-compile projects get a fresh cache: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW} ${ORVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
