#!/usr/bin/env bash
# luarun FILE.lua [ARG...] [--frames N]: answers and reports of the script runner.
#   luarun_cli_test.sh LUARUN ["LIBRARIES OPENED ON FIRST USE"]
set -u
luarun=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # name, expected exit code, expected text in the combined output, command...
  local name=$1 code=$2 text=$3
  shift 3
  local out status
  out=$("$@" 2>&1)
  status=$?
  if [ "$status" -ne "$code" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit $status (want $code), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

printf 'local function inner() error("boom") end\ninner()\n' >"$work/raise.lua"
printf 'x = = 1\n' >"$work/syntax.lua"
printf 'release_print("ran", arg[0]:match("args.lua$"), arg[1], #arg, arg[-1]:match("luarun$"), cc.Director:getInstance():getAnimationInterval() * 60)\n' >"$work/args.lua"
: >"$work/empty.lua"
# Frames: the scheduled function prints each call's number; a call past arg[1], so one after the
# last frame asked for or after a failed call ("fail" at call 2), is a fault.
cat >"$work/frames.lua" <<'LUA'
local scheduler, n = cc.Director:getInstance():getScheduler(), 0
scheduler:scheduleScriptFunc(function()
  n = n + 1
  release_print("frame " .. n)
  if n > tonumber(arg[1]) then error("frame " .. n .. " ran") end
  if n == 2 and arg[2] == "fail" then error("failed at frame 2") end
end, 0, false)
LUA
# The libraries opened on first use (windows, GLX, EGL, OpenGL, curl, OpenAL, decoders, XML) are
# not mapped by a start that needs none of them, nor by its first frame drawn headless.
# The list is the second argument (GLX, EGL, OpenGL and X11 join it where GLEW is linked
# statically: a shared GLEW needs them).
cat >"$work/maps.lua" <<'LUA'
local function check(when)
  local maps = io.open("/proc/self/maps"):read("*a")
  for name in arg[1]:gmatch("%S+") do
    if maps:find(name, 1, true) then release_print("mapped " .. when .. ": " .. name) end
  end
end
check("at start")
local scheduler = cc.Director:getInstance():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
  scheduler:unscheduleScriptEntry(entry)
  check("by the first frame")
  release_print("maps checked")
end, 0, false)
LUA
printf 'local t = setmetatable({}, {__index = function() error("in handler") end})\nlocal _ = t.x\n' >"$work/meta.lua"

expect "error exits 1 with message" 1 "raise.lua:1: boom" "$luarun" "$work/raise.lua"
expect "error prints a traceback" 1 "stack traceback:" "$luarun" "$work/raise.lua"
expect "error in a metamethod" 1 "in handler" "$luarun" "$work/meta.lua"
expect "syntax error exits 1" 1 "unexpected symbol" "$luarun" "$work/syntax.lua"
expect "missing file exits 1" 1 "cannot read" "$luarun" "$work/none.lua"
expect "arguments reach arg" 0 "[LUA-print] ran	args.lua	one	2	luarun	1" "$luarun" "$work/args.lua" one --frames 3 two
expect "an empty file runs" 0 "" "$luarun" "$work/empty.lua"
# Three frames call a function the script scheduled twice (the first frame calls none).
expect "--frames runs that many frames" 0 "frame 2" "$luarun" "$work/frames.lua" 2 --frames 3
expect "no frame after a failed one" 1 "failed at frame 2" "$luarun" "$work/frames.lua" 2 fail --frames 5
opened_on_first_use=${2:-libglfw libcurl libopenal libmpg123 libvorbisfile}
expect "start maps no library opened on first use" 0 "maps checked" "$luarun" "$work/maps.lua" "$opened_on_first_use" --frames 2
if "$luarun" "$work/maps.lua" "$opened_on_first_use" --frames 2 2>&1 | grep -F "mapped "; then
  echo "FAIL a library opened on first use is mapped at start"
  failures=$((failures + 1))
fi
expect "no file is a usage error" 2 "usage:" "$luarun"
expect "bad frame count is a usage error" 2 "usage:" "$luarun" "$work/args.lua" --frames x
expect "negative frame count is a usage error" 2 "usage:" "$luarun" "$work/args.lua" --frames -1
expect "a missing frame count is a usage error" 2 "usage:" "$luarun" "$work/args.lua" --frames

if "$luarun" "$work/frames.lua" 2 fail --frames 5 2>&1 | grep -F "frame 3"; then
  echo "FAIL a frame ran after a failed one"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures luarun case(s) failed"
  exit 1
fi
echo "luarun: all cases passed"
