# Debian packages the project links; tools/setup.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
if(HOST_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# LuaJIT is the one Lua core. Nothing else may bring in liblua5.1.
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
add_library(host::luajit ALIAS PkgConfig::LUAJIT)
find_program(LUAJIT_EXECUTABLE NAMES luajit REQUIRED)

# minizip reads zips of script chunks (the engine stand-in's ZipFile); the tests also write zips with it.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)

# Property lists and TMX tile maps are read with tinyxml2; images are decoded and written with stb.
find_package(tinyxml2 CONFIG REQUIRED)
find_library(STB_LIBRARY NAMES stb REQUIRED)

# The physics world runs on Chipmunk 7.
find_library(CHIPMUNK_LIBRARY NAMES chipmunk REQUIRED)
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
