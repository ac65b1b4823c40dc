# The fuzz targets (cmake/fuzz/, built with clang) and their runs as tests: each
# runs for a bounded time from the corpus kept beside its source, and writes
# what it finds new into the build folder, never into the kept corpus.
find_program(CORVANE_CLANGXX NAMES clang++ clang++-14)
if(NOT CORVANE_CLANGXX)
  message(WARNING "clang++ not found: the fuzz targets are not built (scripts/setup.sh installs it)")
  return()
endif()

set(CORVANE_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs as a test")

include(ExternalProject)
set(fuzz_dir ${PROJECT_BINARY_DIR}/fuzz)
ExternalProject_Add(corvane_fuzz
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/fuzz
  BINARY_DIR ${fuzz_dir}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${CORVANE_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CORVANE_CCACHE}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

# name and the folder whose tests/fuzz/ holds its source and its corpus
foreach(entry picture_reader:runtime/core browser_protocol:runtime/web)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 folder)
  file(MAKE_DIRECTORY ${fuzz_dir}/${name}_found)
  add_test(NAME fuzz_${name}
    COMMAND ${fuzz_dir}/fuzz_${name} -max_total_time=${CORVANE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${fuzz_dir}/${name}_ ${fuzz_dir}/${name}_found
            ${PROJECT_SOURCE_DIR}/${folder}/tests/fuzz/${name}_corpus)
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
endforeach()
