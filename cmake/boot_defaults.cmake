# Writes the defaults declaration files of a new data set from the settings
# catalogue: <xx>/<xx>_DEFS.DEF for every module, one line per setting in the
# form  name(Type)initial value![mnemonic]  (the mnemonic is the name). A module
# without settings gets a file of comments only. Files are rewritten only when
# their text changed.
# Run as: cmake -DINPUT=<settings.def> -DOUTPUT_DIR=<dir> -DMODULES=<ids> -P boot_defaults.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\\\\" "<backslash>" text "${text}")
string(REPLACE "\\\"" "<quote>" text "${text}")
# The lines' continuation marks, which would escape CMake's list separator.
string(REPLACE "\\" "<continue>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

string(REPLACE "," ";" modules "${MODULES}")
foreach(id IN LISTS modules)
  set(file_${id} "! Defaults of module ${id}, from the settings catalogue.\n")
endforeach()

foreach(line IN LISTS lines)
  if(line MATCHES "^  S\\(([a-z][a-z]), ([A-Za-z0-9_]+), ([A-Za-z0-9]+), \"[^\"]*\", \"([^\"]*)\", [A-Za-z]+\\)")
    set(id "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_4}")
    string(REPLACE "<backslash>" "\\" value "${value}")
    string(REPLACE "<quote>" "\"" value "${value}")
    string(REPLACE "<semicolon>" ";" value "${value}")
    string(APPEND file_${id} "${CMAKE_MATCH_2}(${CMAKE_MATCH_3})${value}![${CMAKE_MATCH_2}]\n")
  endif()
endforeach()

foreach(id IN LISTS modules)
  set(out "${OUTPUT_DIR}/${id}/${id}_DEFS.DEF")
  file(WRITE "${out}.new" "${file_${id}}")
  file(COPY_FILE "${out}.new" "${out}" ONLY_IF_DIFFERENT)
  file(REMOVE "${out}.new")
endforeach()
