#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format lld
  libluajit-5.1-dev luajit
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  lua-cjson-dev lua-zlib-dev lua-filesystem-dev lua-socket-dev
  rapidjson-dev libglew-dev libstb-dev libpng-dev libtinyxml2-dev
  libegl-dev libegl-mesa0 libgl1-mesa-dri
  libwebsockets-dev libcap-dev libchipmunk-dev fonts-dejavu-core libfreetype-dev libbrotli-dev
  libfontconfig-dev libexpat1-dev
  libmpg123-dev libvorbis-dev libopenal-dev
  libglfw3-dev libimgui-dev xvfb xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
