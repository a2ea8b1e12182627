# The script key and tag of enciphered chunks, as build settings (README: "Script key and tag").
# They are written into a generated header as byte escapes, so any text survives.
set(HOST_SCRIPT_KEY "battle-script-key" CACHE STRING "Default script key for enciphered chunks (HOST_SCRIPT_KEY overrides it at run time)")
set(HOST_SCRIPT_TAG "1510-Rwjj-@-OQINS" CACHE STRING "Tag that marks an enciphered chunk (HOST_SCRIPT_TAG overrides it at run time)")

function(_host_c_string_literal text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${out} "\"${escaped}\"" PARENT_SCOPE)
endfunction()

_host_c_string_literal("${HOST_SCRIPT_KEY}" HOST_SCRIPT_KEY_LITERAL)
_host_c_string_literal("${HOST_SCRIPT_TAG}" HOST_SCRIPT_TAG_LITERAL)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ScriptCipherDefaults.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/host/engine/ScriptCipherDefaults.h @ONLY)
target_include_directories(script_host PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
