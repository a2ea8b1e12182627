# Test helpers shared by every folder.
#
# host_add_gtest(NAME SOURCES src... [LIBS lib...])
#   A GoogleTest program registered with ctest (one ctest entry per program).
# host_add_lua_test(NAME [GL] FILE script.lua [STACK_KB kb] [ARGS arg...])
#   A Lua script run by build/bin/luarun; it fails the test by raising an error. Scripts share
#   tests/support/lua/harness.lua through require("harness"). GL: the script draws through the GL
#   driver, whose own leaks LeakSanitizer is told to ignore (HOST_GL_DRIVER_LEAKS, for any test).
#
# Every test program reuses one precompiled header of GoogleTest and the standard library (parsing
# them took about half of each test file's compile time). The header is built once, by the
# program below, whose flags every test program shares. Test code itself is compiled without
# optimisation in every build (the code under test keeps its build's flags): a fifth less compile
# time per test file of the release build, nothing lost at run time. Test programs compile as unity
# builds too (cmake/Unity.cmake): a test source whose file-local names clash with those of the
# sources joined with it is compiled alone by setting SKIP_UNITY_BUILD_INCLUSION on it in its folder.
add_executable(test_precompiled_header EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/test_precompiled_header.cpp)
target_link_libraries(test_precompiled_header PRIVATE GTest::gtest GTest::gmock)
host_warnings(test_precompiled_header)
target_compile_options(test_precompiled_header PRIVATE -O0)
target_precompile_headers(test_precompiled_header PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <sstream> <string> <utility> <vector>)

function(host_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM test_precompiled_header)
  target_compile_options(${name} PRIVATE -Winvalid-pch -O0)
  host_warnings(${name})
  host_unity(${name})
  # A program reads only the symbols of the shared library it links (host_tested): a change inside
  # that library relinks it alone, not every test program.
  set_target_properties(${name} PROPERTIES LINK_DEPENDS_NO_SHARED ON)
  if(HOST_SHARED_TESTS)
    set_target_properties(${name} PROPERTIES HOST_SHARED_DEPENDENCIES ON)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  host_test_tmpdir(${name})
endfunction()

# Files a test writes to the temporary folder (std::filesystem::temp_directory_path, the engine's
# default writable path, GoogleTest's testing::TempDir) go to a folder of its own in this build
# tree: two runs of the tests at once (another build tree, a clean clone) never share them, and
# /tmp keeps none of them. TempDir reads TEST_TMPDIR only.
function(host_test_tmpdir name)
  set(_tmp ${CMAKE_BINARY_DIR}/test-tmp/${name})
  file(MAKE_DIRECTORY ${_tmp})
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TMPDIR=${_tmp}" "TEST_TMPDIR=${_tmp}")
  if(HOST_SANITIZE_THREAD)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "${HOST_TSAN_OPTIONS}")
  endif()
endfunction()

# The thread-sanitized build: reports from libraries outside the tree are suppressed, and a test
# with a report fails.
set(HOST_TSAN_OPTIONS "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp halt_on_error=0 exitcode=66 second_deadlock_stack=1")

set(HOST_GL_DRIVER_LEAKS "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/stand-in/gl_driver.supp")

function(host_add_lua_test name)
  # STACK_KB: the native stack the script runs with (the main thread's, set by ulimit -s).
  cmake_parse_arguments(T "GL" "FILE;STACK_KB" "ARGS" ${ARGN})
  set(_command $<TARGET_FILE:luarun> ${CMAKE_CURRENT_SOURCE_DIR}/${T_FILE} ${T_ARGS})
  if(T_STACK_KB)
    set(_command sh -c "ulimit -s ${T_STACK_KB} && exec \"$@\"" sh ${_command})
  endif()
  add_test(NAME ${name} COMMAND ${_command} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  # A script that hangs fails in five minutes, not ctest's default 25; a test may set its own.
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
                       ENVIRONMENT "LUA_PATH=${PROJECT_SOURCE_DIR}/tests/support/lua/?.lua\\;\\;")
  if(T_GL)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "${HOST_GL_DRIVER_LEAKS}")
  endif()
  host_test_tmpdir(${name})
endfunction()

# Gives each test of the calling folder without a temporary folder of its own one (the tests that
# add_test registers there itself); called at the end of the folder's list.
function(host_folder_test_tmpdirs)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  foreach(_test IN LISTS _tests)
    get_test_property(${_test} ENVIRONMENT _env)
    if(NOT "${_env}" MATCHES "(^|;)TMPDIR=")
      host_test_tmpdir(${_test})
    endif()
    if(HOST_SANITIZE_THREAD AND NOT "${_env}" MATCHES "(^|;)TSAN_OPTIONS=")
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "${HOST_TSAN_OPTIONS}")
    endif()
  endforeach()
endfunction()
