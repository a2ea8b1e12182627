# One switch puts the whole build, tests included, under ASan and UBSan.
if(HOST_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang's checks reach further into pointer arithmetic than g++'s: the fuzzers' list of outside
    # code those checks skip holds here too. clang's set also catches float-to-int conversions out
    # of range (g++'s leaves them out), so script numbers such as NaN or 1e300 are checked there.
    list(APPEND _san -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tools/fuzz/ignorelist.txt)
  endif()
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# The other switch puts it under ThreadSanitizer (which cannot share a build with ASan). The
# programs are then position-independent and take the C++ runtime shared, as in the build above.
# Reports from libraries outside the tree are suppressed in tools/tsan.supp, which every test
# reads (see cmake/Testing.cmake).
if(HOST_SANITIZE_THREAD)
  if(HOST_SANITIZE)
    message(FATAL_ERROR "HOST_SANITIZE and HOST_SANITIZE_THREAD cannot be on together")
  endif()
  set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_tsan})
  add_link_options(${_tsan})
endif()
