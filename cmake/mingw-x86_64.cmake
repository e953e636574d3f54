# Cross toolchain for the 64-bit build of the same sources: it keeps compiling beside the
# product, and its tests run where a machine runs no 32-bit code at all. Programs run through
# scripts/in-wine, as in mingw-i686.cmake. The shipped hitscope.exe is always the i686 build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
get_filename_component(HITSCOPE_IN_WINE ${CMAKE_CURRENT_LIST_DIR}/../scripts/in-wine ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HITSCOPE_IN_WINE})
