# Test helpers shared by every folder.
#
# host_add_gtest(NAME SOURCES src... [LIBS lib...])
#   A GoogleTest program registered with ctest (one ctest entry per program).
# host_add_lua_test(NAME FILE script.lua [ARGS arg...])
#   A Lua script run by build/bin/luarun; it fails the test by raising an error.
function(host_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  host_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(host_add_lua_test name)
  cmake_parse_arguments(T "" "FILE" "ARGS" ${ARGN})
  add_test(NAME ${name}
           COMMAND $<TARGET_FILE:luarun> ${CMAKE_CURRENT_SOURCE_DIR}/${T_FILE} ${T_ARGS}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
