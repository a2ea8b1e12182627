# Warning flags for the project's own targets: call host_warnings(target).
function(host_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # Clang warns of every comparison of rapidjson's member iterators under C++20: the library
  # declares their == and != for const iterators only, so each has a reversed candidate too.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Wno-ambiguous-reversed-operator>)
endfunction()
