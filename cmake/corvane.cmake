# Build helpers: every runtime area and every module is declared by one call here.

# Everything each object library and test sees: the repository root as include
# root ("runtime/core/text.h", "modules/zx/zx.h") and the third-party libraries.
add_library(corvane_deps INTERFACE)
target_include_directories(corvane_deps INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(corvane_deps INTERFACE -Wall -Wextra
  $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
if(CORVANE_TSAN)
  # -Wno-tsan: Boost.Asio uses fences that ThreadSanitizer cannot model; it warns, never fails.
  target_compile_options(corvane_deps INTERFACE -fsanitize=thread -Wno-tsan)
  target_link_options(corvane_deps INTERFACE -fsanitize=thread)
endif()
if(CORVANE_UBSAN)
  # Every report ends the program, so a test run fails on it.
  target_compile_options(corvane_deps INTERFACE -fsanitize=undefined -fno-sanitize-recover=all)
  target_link_options(corvane_deps INTERFACE -fsanitize=undefined)
endif()

# Link with mold or lld where present: one large shared library links many times a day.
find_program(CORVANE_MOLD mold)
find_program(CORVANE_LLD ld.lld)
if(CORVANE_MOLD)
  target_link_options(corvane_deps INTERFACE -fuse-ld=mold)
elseif(CORVANE_LLD)
  target_link_options(corvane_deps INTERFACE -fuse-ld=lld)
endif()

find_program(CORVANE_CCACHE ccache)
if(CORVANE_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CORVANE_CCACHE})
endif()

set(CORVANE_OBJECT_SOURCES "" CACHE INTERNAL "")
set(CORVANE_TEST_AREAS "" CACHE INTERNAL "")

# corvane_area(<name> [LIBS <libs>...] [EXTRA <generated sources>...])
# An object library from every .cpp under the current folder but tests/; the
# folder's tests/*.cpp become the test program test_<name>.
function(corvane_area name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  list(APPEND sources ${ARG_EXTRA})
  if(NOT sources)
    return()
  endif()
  add_library(obj_${name} OBJECT ${sources})
  target_link_libraries(obj_${name} PUBLIC corvane_deps ${ARG_LIBS})
  target_link_libraries(corvane_deps INTERFACE ${ARG_LIBS})
  set(CORVANE_OBJECT_SOURCES ${CORVANE_OBJECT_SOURCES} $<TARGET_OBJECTS:obj_${name}> CACHE INTERNAL "")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    set(CORVANE_TEST_AREAS ${CORVANE_TEST_AREAS} "${name}|${CMAKE_CURRENT_SOURCE_DIR}/tests" CACHE INTERNAL "")
  endif()
endfunction()

# One test program per area, linked against libcorvane; declared after the library exists.
function(corvane_add_tests)
  foreach(entry ${CORVANE_TEST_AREAS})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 dir)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(test_${name} ${tests})
    target_link_libraries(test_${name} PRIVATE corvane GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(test_${name} WORKING_DIRECTORY ${dir} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
