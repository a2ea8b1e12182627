# Debian packages the project links; tools/setup.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
if(HOST_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()


# Start-up: every shared object costs each start of a program the loader's mapping, relocations
# and symbol look-ups. The libraries whose Debian package also ships a static archive (all of
# them under permissive licences) are therefore linked from that archive; the others stay
# shared. HOST_STATIC_DEPENDENCIES=OFF links every one shared, and so does a program whose
# property HOST_SHARED_DEPENDENCIES is on: the test programs, whose shared library of the
# project's code takes these libraries from the program, would otherwise export some of their
# functions to the libraries opened later (libcurl's OpenSSL would call into a second copy).
# The sanitizer build links them shared: with them static, LeakSanitizer's scan at exit crashed
# in a luarun that had drawn through the GL driver (bindings_drawn_batches).
if(HOST_SANITIZE)
  set(_static_default OFF)
else()
  set(_static_default ON)
endif()
option(HOST_STATIC_DEPENDENCIES "Link the dependencies that ship a static archive from that archive"
  ${_static_default})
define_property(TARGET PROPERTY HOST_SHARED_DEPENDENCIES
  BRIEF_DOCS "Link this program's dependencies shared, even when they ship static archives")

# host_dependency(<name> SHARED <libraries> [ARCHIVES <lib*.a>] [WITH <libraries>] [INCLUDE <dirs>])
# makes host::<name>: the archives, and the libraries they need (WITH), when static dependencies
# are on and every archive is installed; else the shared libraries.
function(host_dependency name)
  cmake_parse_arguments(PARSE_ARGV 1 D "" "" "SHARED;ARCHIVES;WITH;INCLUDE")
  set(_archives)
  if(HOST_STATIC_DEPENDENCIES AND D_ARCHIVES)
    foreach(_archive IN LISTS D_ARCHIVES)
      string(MAKE_C_IDENTIFIER "HOST_ARCHIVE_${_archive}" _var)
      find_library(${_var} NAMES ${_archive})
      if(NOT ${_var})
        set(_archives)
        break()
      endif()
      list(APPEND _archives ${${_var}})
    endforeach()
  endif()
  add_library(host_dependency_${name} INTERFACE)
  target_include_directories(host_dependency_${name} SYSTEM INTERFACE ${D_INCLUDE})
  add_library(host::${name} ALIAS host_dependency_${name})
  if(NOT _archives)
    target_link_libraries(host_dependency_${name} INTERFACE ${D_SHARED})
    set(HOST_DEPENDENCY_${name}_STATIC OFF PARENT_SCOPE)
    return()
  endif()
  set(_shared "$<BOOL:$<TARGET_PROPERTY:HOST_SHARED_DEPENDENCIES>>")
  foreach(_lib IN LISTS D_SHARED)
    target_link_libraries(host_dependency_${name} INTERFACE "$<${_shared}:${_lib}>")
  endforeach()
  foreach(_lib IN LISTS _archives D_WITH)
    target_link_libraries(host_dependency_${name} INTERFACE "$<$<NOT:${_shared}>:${_lib}>")
  endforeach()
  set(HOST_DEPENDENCY_${name}_STATIC ON PARENT_SCOPE)
endfunction()

host_dependency(zlib SHARED ZLIB::ZLIB ARCHIVES libz.a INCLUDE ${ZLIB_INCLUDE_DIRS})

# LuaJIT is the one Lua core. Nothing else may bring in liblua5.1.
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
host_dependency(luajit SHARED PkgConfig::LUAJIT ARCHIVES libluajit-5.1.a WITH m ${CMAKE_DL_LIBS}
  INCLUDE ${LUAJIT_INCLUDE_DIRS})
if(HOST_DEPENDENCY_luajit_STATIC)
  # Lua C modules that scripts load from package.cpath find the Lua API in the program.
  target_link_options(host_dependency_luajit INTERFACE
    "$<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:HOST_SHARED_DEPENDENCIES>>>>:LINKER:--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/lua_c_api.list>")
  set_property(TARGET host_dependency_luajit PROPERTY INTERFACE_LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/lua_c_api.list)
endif()
find_program(LUAJIT_EXECUTABLE NAMES luajit REQUIRED)

# minizip reads zips of script chunks (the engine stand-in's ZipFile); the tests also write zips with it.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
host_dependency(minizip SHARED PkgConfig::MINIZIP ARCHIVES libminizip.a WITH host::zlib
  INCLUDE ${MINIZIP_INCLUDE_DIRS})

# Property lists and TMX tile maps are read with tinyxml2; images are decoded and written with stb.
find_package(tinyxml2 CONFIG REQUIRED)
find_library(STB_LIBRARY NAMES stb REQUIRED)
host_dependency(stb SHARED ${STB_LIBRARY} ARCHIVES libstb.a WITH m)

# The desktop window's menu bar and boxes are drawn with Dear ImGui (an archive only), over stb.
pkg_check_modules(IMGUI REQUIRED imgui)
find_library(IMGUI_LIBRARY NAMES imgui REQUIRED)
host_dependency(imgui SHARED ${IMGUI_LIBRARY} host::stb INCLUDE ${IMGUI_INCLUDE_DIRS})

# The physics world runs on Chipmunk 7.
find_library(CHIPMUNK_LIBRARY NAMES chipmunk REQUIRED)
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
host_dependency(chipmunk SHARED ${CHIPMUNK_LIBRARY} ARCHIVES libchipmunk.a WITH m Threads::Threads
  INCLUDE ${CHIPMUNK_INCLUDE_DIR})

# User defaults and the SQLite binding.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
host_dependency(sqlite3 SHARED PkgConfig::SQLITE3 ARCHIVES libsqlite3.a WITH m ${CMAKE_DL_LIBS} Threads::Threads
  INCLUDE ${SQLITE3_INCLUDE_DIRS})

# OpenGL through GLEW on the GL vendor-neutral dispatch (EGL for the headless context). A static
# GLEW finds its functions through GLX. None of GLX, EGL and OpenGL is linked: the engine's stand-in
# opens each on first use (stand-in/engine/platform/GlxOnFirstUse.cpp, EglOnFirstUse.cpp,
# OpenGLOnFirstUse.cpp).
find_package(GLEW REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL GLX)
host_dependency(glew SHARED GLEW::GLEW ARCHIVES libGLEW.a INCLUDE ${GLEW_INCLUDE_DIRS})

# TLS (the assets managers' digests, wss) and web sockets.
find_package(OpenSSL REQUIRED)
host_dependency(openssl SHARED OpenSSL::SSL OpenSSL::Crypto ARCHIVES libssl.a libcrypto.a
  WITH ${CMAKE_DL_LIBS} Threads::Threads INCLUDE ${OPENSSL_INCLUDE_DIR})
pkg_check_modules(WEBSOCKETS REQUIRED IMPORTED_TARGET libwebsockets)
host_dependency(websockets SHARED PkgConfig::WEBSOCKETS ARCHIVES libwebsockets.a libcap.a
  WITH host::openssl host::zlib ${CMAKE_DL_LIBS} Threads::Threads INCLUDE ${WEBSOCKETS_INCLUDE_DIRS})

# Labels: glyphs through FreeType, system font names through fontconfig.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
host_dependency(freetype SHARED PkgConfig::FREETYPE ARCHIVES libfreetype.a libpng16.a libbrotlidec.a
  libbrotlicommon.a WITH host::zlib m INCLUDE ${FREETYPE_INCLUDE_DIRS})
host_dependency(fontconfig SHARED PkgConfig::FONTCONFIG ARCHIVES libfontconfig.a libexpat.a
  WITH host::freetype Threads::Threads INCLUDE ${FONTCONFIG_INCLUDE_DIRS})
