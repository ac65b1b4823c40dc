# Splits the settings catalogue into one header per module (module_settings/<xx>.def,
# the module's CORVANE_SETTINGS_<xx> rows) and one for the setting types
# (module_settings/types.def). A header is rewritten only when its rows changed,
# so a changed catalogue row rebuilds only the code of the module that owns it.
# Run as: cmake -DINPUT=<settings.def> -DOUTPUT_DIR=<dir> -P split_settings.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
# Keep ";" and "\" (which escapes a list separator) out of CMake's list splitting.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\\" "<backslash>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(banner "// Generated from the settings catalogue (modules/vd/settings/settings.def) by\n// cmake/split_settings.cmake at build time: edit the catalogue, not this file.\n#pragma once\n\n")

# Each block opens with "#define CORVANE_SETTING_TYPES(T)" or
# "#define CORVANE_SETTINGS_<xx>(S)" and runs while its lines end in "\".
set(block "")
set(name "")
set(written "")
macro(flush)
  if(name)
    string(REPLACE "<semicolon>" ";" block "${block}")
    string(REPLACE "<backslash>" "\\" block "${block}")
    set(out "${OUTPUT_DIR}/module_settings/${name}.def")
    set(head "")
    if(name STREQUAL "types")
      set(head "${includes}\n")  # what the type list names (the type numbers)
    endif()
    file(WRITE "${out}.new" "${banner}${head}${block}")
    file(COPY_FILE "${out}.new" "${out}" ONLY_IF_DIFFERENT)
    file(REMOVE "${out}.new")
    list(APPEND written "${name}")
  endif()
  set(block "")
  set(name "")
endmacro()

# The catalogue's own includes go with the types list.
set(includes "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#include ")
    string(APPEND includes "${line}\n")
  endif()
endforeach()

foreach(line IN LISTS lines)
  if(name)
    string(APPEND block "${line}\n")
    if(NOT line MATCHES "<backslash>$")
      flush()
    endif()
  elseif(line MATCHES "^#define CORVANE_SETTING_TYPES\\(")
    set(name types)
    string(APPEND block "${line}\n")
    if(NOT line MATCHES "<backslash>$")
      flush()
    endif()
  elseif(line MATCHES "^#define CORVANE_SETTINGS_([a-z][a-z])\\(")
    set(name "${CMAKE_MATCH_1}")
    string(APPEND block "${line}\n")
    if(NOT line MATCHES "<backslash>$")
      flush()
    endif()
  endif()
endforeach()
flush()
if(NOT "types" IN_LIST written)
  message(FATAL_ERROR "${INPUT}: no CORVANE_SETTING_TYPES block")
endif()
