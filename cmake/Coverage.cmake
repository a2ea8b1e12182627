# Source-based coverage (clang): every target of the tree is instrumented, the libraries the project
# links from Debian are not. Each process writes the profile LLVM_PROFILE_FILE names;
# tools/coverage.sh merges them and writes the report.
if(HOST_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HOST_COVERAGE needs clang (-DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  # ccache's base_dir would hand the compiler relative paths, which the coverage mapping keeps as
  # build-cov/../<file> beside the same file named from the unity sources: the compiler is given
  # the sources' own paths.
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    foreach(lang C CXX)
      set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_BASEDIR= ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endforeach()
  endif()
  set(_coverage -fprofile-instr-generate -fcoverage-mapping)
  add_compile_options(${_coverage})
  add_link_options(${_coverage})
endif()
