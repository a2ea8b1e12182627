# host_unity(target...): compiles the target's sources several to a translation unit, so the
# engine's headers are parsed once per batch instead of once per file (the stand-in and the
# bindings spend most of their compile time in them). HOST_UNITY=OFF compiles file by file.
option(HOST_UNITY "Compile the large libraries several sources per translation unit" ON)
set(HOST_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per translation unit of a unity build")

function(host_unity)
  if(HOST_UNITY)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HOST_UNITY_BATCH_SIZE})
  endif()
endfunction()
