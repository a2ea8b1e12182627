# Warning flags for the project's own targets: call host_warnings(target).
function(host_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
