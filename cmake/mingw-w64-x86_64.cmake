# Cross-builds the Windows programs, the window ConvertFromZentu.exe and the companion
# convert-from-zentu.exe, with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The run time is linked statically, so each .exe runs alone. The test programs run under
# Wine (wine64), which CTest puts in front of every test command.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZENTU_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENTU_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENTU_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENTU_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZENTU_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian keeps the 64-bit runner off PATH, in /usr/lib/wine.
find_program(ZENTU_WINE NAMES wine64 wine HINTS /usr/lib/wine
             DOC "Wine runner for the Windows test programs")
if(ZENTU_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZENTU_WINE})
endif()
