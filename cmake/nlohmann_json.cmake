# nlohmann-json, header-only, as the interface target hitscope_json.
#
# Where the library is installed for the platform being built for (vcpkg with MSVC, MSYS2's
# mingw-w64-*-nlohmann-json, a cross toolchain's own root), its package config is used. A
# cross build on Linux finds Debian's nlohmann-json3-dev in /usr/include instead, a folder the
# cross compiler must not search (it holds the build machine's C library headers): the
# nlohmann folder alone is copied into the build tree and that copy is searched.
add_library(hitscope_json INTERFACE)

find_package(nlohmann_json 3.2 CONFIG QUIET)
if(nlohmann_json_FOUND AND NOT CMAKE_CROSSCOMPILING)
  target_link_libraries(hitscope_json INTERFACE nlohmann_json::nlohmann_json)
  return()
endif()

find_path(HITSCOPE_JSON_INCLUDE_DIR nlohmann/json.hpp)
if(NOT HITSCOPE_JSON_INCLUDE_DIR)
  find_path(HITSCOPE_JSON_HOST_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT HITSCOPE_JSON_HOST_DIR)
    message(FATAL_ERROR "nlohmann-json not found: install nlohmann-json3-dev (scripts/setup does), "
                        "or on Windows `vcpkg install nlohmann-json`")
  endif()
  set(copy ${CMAKE_BINARY_DIR}/nlohmann-json-include)
  file(COPY ${HITSCOPE_JSON_HOST_DIR}/nlohmann DESTINATION ${copy})
  set(HITSCOPE_JSON_INCLUDE_DIR ${copy})
endif()
target_include_directories(hitscope_json SYSTEM INTERFACE ${HITSCOPE_JSON_INCLUDE_DIR})
