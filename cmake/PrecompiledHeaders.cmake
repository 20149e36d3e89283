# Most of a unit's compile time goes to the same standard library, JSON and test framework
# headers. With RHYMES_PRECOMPILED_HEADERS they are compiled once per build folder and group
# of targets, and every target of the group uses that result. Off by default outside CI,
# where ccache keeps rebuilds fast and a source that forgets an include still fails.
if(NOT RHYMES_PRECOMPILED_HEADERS)
  return()
endif()

set(rhymes_common_headers
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view>
  <thread> <utility> <vector> <nlohmann/json.hpp>)
set(rhymes_test_headers ${rhymes_common_headers} <gtest/gtest.h> <gmock/gmock.h>)

# GCC before 13 drops a header's "#pragma GCC diagnostic" when it precompiles it, and
# libstdc++ silences its false alarms about its own string copies that way. Builds without
# precompiled headers keep these warnings.
set(rhymes_pch_warning_options "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(rhymes_pch_warning_options -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# The targets that compile sources in the given folders.
function(rhymes_compiled_targets out)
  set(found "")
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        list(APPEND found ${target})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The compile options and definitions a target gets from the libraries it links, directly
# or not (pkg-config's -D_REENTRANT, -D_XOPEN_SOURCE=600 and the like): a precompiled
# header serves only units compiled with the same ones.
function(rhymes_inherited_flags target out)
  set(seen "")
  set(flags "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]+,(.*)>$" "\\1" current "${current}")
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    get_target_property(imported ${current} IMPORTED)
    set(properties INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS INTERFACE_LINK_LIBRARIES)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties COMPILE_OPTIONS COMPILE_DEFINITIONS LINK_LIBRARIES)
    endif()
    foreach(property ${properties})
      get_target_property(values ${current} ${property})
      if(NOT values)
        continue()
      endif()
      if(property MATCHES "LINK_LIBRARIES$")
        list(APPEND pending ${values})
      else()
        list(APPEND flags ${values})
      endif()
    endforeach()
  endwhile()
  # Paths handed to the tests name no header macro.
  list(FILTER flags EXCLUDE REGEX "^RHYMES_(SOURCE|BINARY)_DIR=")
  list(REMOVE_DUPLICATES flags)
  list(SORT flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# The first target of each group of equal flags compiles the headers; the others use its
# result (GCC says with -Winvalid-pch when a unit cannot). A target alone in its group
# compiles them as usual: a precompiled header costs more than the unit it would serve.
function(rhymes_precompile_headers kind)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;TARGETS")
  set(keys "")
  foreach(target ${arg_TARGETS})
    rhymes_inherited_flags(${target} flags)
    string(MD5 key "${kind};${flags}")
    list(APPEND keys ${key})
    list(APPEND group_${key} ${target})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key ${keys})
    list(LENGTH group_${key} size)
    if(size LESS 2)
      continue()
    endif()
    list(POP_FRONT group_${key} owner)
    target_precompile_headers(${owner} PRIVATE ${arg_HEADERS})
    target_compile_options(${owner} PRIVATE ${rhymes_pch_warning_options})
    foreach(target ${group_${key}})
      target_precompile_headers(${target} REUSE_FROM ${owner})
      target_compile_options(${target} PRIVATE ${rhymes_pch_warning_options})
    endforeach()
  endforeach()
endfunction()

set(rhymes_library_dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools/testservers)
if(RHYMES_BENCHMARKS)
  list(APPEND rhymes_library_dirs ${CMAKE_SOURCE_DIR}/bench)
endif()
rhymes_compiled_targets(rhymes_library_targets ${rhymes_library_dirs})
rhymes_precompile_headers(library HEADERS ${rhymes_common_headers} TARGETS ${rhymes_library_targets})
rhymes_compiled_targets(rhymes_test_targets ${CMAKE_SOURCE_DIR}/tests)
rhymes_precompile_headers(test HEADERS ${rhymes_test_headers} TARGETS ${rhymes_test_targets})
