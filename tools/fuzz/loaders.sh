#!/usr/bin/env bash
# Fuzzes every loader of outside input with clang's libFuzzer under ASan and UBSan, for a bounded
# time each: script chunks (plain and enciphered), zips of chunks, TMX maps, property lists, user
# defaults, the project configuration with the language table, the editor's JSON readers, fonts
# (FreeType faces and bitmap fonts), images, sound files, 3D models and 3D particle scripts, and
# what an assets update downloads (manifests and archives unpacked into the storage folder). The
# property-list target also decodes particle files' embedded images. Usage: loaders.sh
# SCRATCH_BUILD_ROOT [compile|fuzz]: "compile" builds the loaders' objects only, "fuzz" links and
# fuzzes with the objects a "compile" left; without it, both. LOADERS_FUZZ_SECONDS sets the time
# per target (default 15), LOADERS_FUZZ_TARGETS the targets to run (default all). Targets link and
# fuzz LOADERS_FUZZ_JOBS at a time (default: one per core). Exits non-zero on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: loaders.sh SCRATCH_BUILD_ROOT [compile|fuzz]}/loaders
step=${2:-all}
seconds=${LOADERS_FUZZ_SECONDS:-15}
targets=${LOADERS_FUZZ_TARGETS:-"script_chunk chunk_zip tmx_map property_list user_default project_config editor_json font image audio model_3d
  particle_script asset_update"}
cxx=$(command -v clang++-14 || command -v clang++)
launcher=$(command -v ccache || true)
jobs=${LOADERS_FUZZ_JOBS:-$(nproc)}

# The loaders' own code, built once with coverage for all targets: the engine stand-in's core (the
# folders the loaders reach; its other modules are never linked here), the script host without its
# start-up (which pulls in every binding), and the shell's settings readers.
flags=(-std=c++20 -g1 -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -Wno-ambiguous-reversed-operator
       -fsanitize-ignorelist="$root/tools/fuzz/ignorelist.txt" -I"$root"
       -I"$root/stand-in/engine" -I"$root/stand-in/win32"
       $(pkg-config --cflags luajit minizip freetype2 fontconfig libwebsockets glfw3 imgui) -isystem /usr/include/chipmunk)
engine_core=(stand-in/engine/{2d,3d,audio,base,math,physics,platform,renderer,standin})
# The editor readers reach the rest of the engine (widgets, components with sound, the 3D nodes),
# the assets update its extensions.
[[ " $targets " == *" editor_json "* || " $targets " == *" asset_update "* ]] && engine_core=(stand-in/engine)
mapfile -t sources < <(cd "$root" && find "${engine_core[@]}" stand-in/win32 host shell/settings shell/device -name '*.cpp' \
  -not -path 'host/luarun/*' -not -path 'host/startup/*' -not -name ScriptCipherSetting.cpp | sort)
# Several sources to a translation unit; those whose file-local names clash compile alone, as do
# the stand-ins for the libraries opened on first use (their library headers, GLX's gl.h above all,
# must not come before a neighbour's glew.h; the engine's unity build leaves them out too).
source "$root/tools/fuzz/common/compile_in_batches.sh"
alone="$root/stand-in/engine/3d/JsonModelReader.cpp $root/stand-in/engine/editor/readers/SceneReader.cpp
  $root/stand-in/engine/network/WebSocket.cpp $(cd "$root" && ls "$root"/stand-in/engine/*/*OnFirstUse.cpp)"
# The host's member lookup is embedded as LuaJIT bytecode, which the build generates.
flags+=(-I"$out/generated")
if [ "$step" != fuzz ]; then
  rm -rf "$out/obj" "$out/generated" && mkdir -p "$out/obj" "$out/generated"
  luajit "$root/host/tolua/member_lookup_source.lua" "$out/generated/member_lookup.lua"
  (cd "$out/generated" && luajit -b -g -t h member_lookup.lua member_lookup_bc.h)
  compile_in_batches "$out/obj" "$jobs" "$(echo $alone)" $launcher "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -- \
    "${sources[@]/#/$root/}"
  rm -f "$out/libloaders.a" && ar rcs "$out/libloaders.a" "$out"/obj/*.o
fi
[ "$step" = compile ] && exit 0
libs=($(pkg-config --libs luajit minizip freetype2 fontconfig libwebsockets libcurl glew egl gl glfw3 imgui libmpg123 vorbisfile openal libcrypto) -lchipmunk
      -ltinyxml2 -lstb -lz -lpthread)

declare -A driver=(
  [script_chunk]=tests/host/fuzz/fuzz_script_chunk.cpp [chunk_zip]=tests/host/fuzz/fuzz_chunk_zip.cpp
  [tmx_map]=tests/stand-in/fuzz/fuzz_tmx_map.cpp [property_list]=tests/stand-in/fuzz/fuzz_property_list.cpp
  [user_default]=tests/stand-in/fuzz/fuzz_user_default.cpp [project_config]=tests/shell/fuzz/fuzz_project_config.cpp
  [editor_json]=tests/stand-in/fuzz/fuzz_editor_json.cpp [font]=tests/stand-in/fuzz/fuzz_font.cpp
  [image]=tests/stand-in/fuzz/fuzz_image.cpp [audio]=tests/stand-in/fuzz/fuzz_audio.cpp
  [model_3d]=tests/stand-in/fuzz/fuzz_model_3d.cpp [particle_script]=tests/stand-in/fuzz/fuzz_particle_script.cpp
  [asset_update]=tests/stand-in/fuzz/fuzz_asset_update.cpp)
# Seeds: the fixtures and sample files of each kind.
declare -A seeds=(
  [script_chunk]="sample/src/main.lua tests/shell/projects/failing/src/main.lua" [chunk_zip]=tests/host/loader/lua/chunks.zip
  [tmx_map]=tests/bindings/text/fixtures/field.tmx
  [property_list]="tests/bindings/text/fixtures/fire.plist tests/bindings/services/fixtures/sheet.plist tests/stand-in/fuzz/seeds/particle_embedded.plist"
  [user_default]=tests/stand-in/fuzz/seeds/UserDefault.xml
  [project_config]="sample/config.json sample/lang tests/shell/projects/no-entry/config.json"
  [editor_json]="tests/bindings/studio/fixtures/hero.json tests/bindings/studio/fixtures/scene.json
    tests/bindings/studio/fixtures/attributes.json tests/bindings/studio/fixtures/readers/battle.json
    tests/bindings/studio/fixtures/armature_cycle.json tests/stand-in/fuzz/seeds/editor_forms.json"
  [font]="tests/stand-in/fixtures/fonts/bitmap_only.ttf tests/stand-in/fuzz/seeds/letters.fnt"
  [image]="tests/bindings/ui/fixtures/panel.png tests/skeletal-animation/fixtures/glow.png tests/stand-in/fuzz/seeds/dot.gif
    tests/stand-in/fuzz/seeds/png_chunk_overrun.png"
  [audio]="tests/bindings/audio/fixtures/tone.ogg tests/bindings/audio/fixtures/tone.mp3 tests/stand-in/fuzz/seeds/tone.wav"
  [model_3d]="tests/bindings/3d/fixtures/box.obj tests/stand-in/fixtures/3d/arm.json"
  [particle_script]="tests/stand-in/fixtures/3d/fountain.pu.json tests/stand-in/fixtures/3d/flare.material.json"
  [asset_update]="tests/stand-in/fuzz/seeds/update.manifest tests/stand-in/fuzz/seeds/unpack.zip tests/bindings/extension/fixtures/package.zip")
declare -A dict=([script_chunk]=tests/host/fuzz/lua.dict)

link_one() {  # target
  "$cxx" "${flags[@]}" $(fuzz_link_flags) -fsanitize=fuzzer "$root/${driver[$1]}" "$root/tests/support/fuzz_link_stubs.cpp" \
    "$out/libloaders.a" "${libs[@]}" -o "$out/fuzz_$1"
}
fuzz_one() {  # target
  local target=$1 corpus=$out/corpus_$1 n=0 seed extra=()
  rm -rf "$corpus" && mkdir -p "$corpus"
  for seed in ${seeds[$target]}; do cp "$root/$seed" "$corpus/seed$((n++))"; done
  [ -n "${dict[$target]:-}" ] && extra=(-dict="$root/${dict[$target]}")
  echo "-- fuzzing $target for ${seconds}s"
  # Standard output is closed: the loaders log every refusal there.
  if ! ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/fuzz/leaks.supp" "$out/fuzz_$target" "${extra[@]}" \
    -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -timeout=10 -close_fd_mask=1 -artifact_prefix="$out/crash_${target}_" -print_final_stats=1 \
    "$corpus" 2>"$out/fuzz_$target.log"; then
    echo "-- $target found a fault:"
    tail -n 60 "$out/fuzz_$target.log"
    return 1
  fi
  echo "-- $target: $(grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)' "$out/fuzz_$target.log" | tail -n 2 | tr '\n' ' ')"
}
# shellcheck disable=SC2086  # the target list splits on white space
in_parallel "$jobs" link_one $targets
# shellcheck disable=SC2086
in_parallel "$jobs" fuzz_one $targets
