# One switch puts the whole build, tests included, under ASan and UBSan.
if(HOST_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang checks more than g++ (pointer arithmetic on null, among others): the fuzzers' list of
    # outside code those checks skip holds here too.
    list(APPEND _san -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tools/fuzz/ignorelist.txt)
  endif()
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
