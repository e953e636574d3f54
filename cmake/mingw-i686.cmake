# Cross toolchain: 32-bit Windows executables from Linux with mingw-w64 (posix threads),
# run by Wine wherever CMake or CTest needs to execute one: through scripts/in-wine, which
# starts them with the Wine the scripts chose for the run (plain wine outside the scripts).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
get_filename_component(HITSCOPE_IN_WINE ${CMAKE_CURRENT_LIST_DIR}/../scripts/in-wine ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HITSCOPE_IN_WINE})
