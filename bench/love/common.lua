-- Shared by both sides of the side-by-side benchmark: the scene's numbers and the main thread's
-- CPU clock (LuaJIT's FFI on clock_gettime, CLOCK_THREAD_CPUTIME_ID).

local ffi = require("ffi")
pcall(ffi.cdef, [[
typedef struct { long tv_sec; long tv_nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* t);
]])

local common = {
  width = 960, height = 640,
  sprites = 2000, labels = 200, created = 1000,
  warmup = 20,        -- frames before measuring
  blockFrames = 30,   -- frames a block
  blocks = 7,         -- blocks; the median block is reported
  font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}

local now = ffi.new("bench_timespec")
local function read(clock)
  ffi.C.clock_gettime(clock, now)
  return tonumber(now.tv_sec) * 1000 + tonumber(now.tv_nsec) / 1e6
end
-- Milliseconds of CPU spent by the calling thread, and of the monotonic clock.
function common.threadMs() return read(3) end
function common.wallMs() return read(1) end

-- The sprites' start: position and angle (degrees) of sprite i (0-based).
function common.start(i)
  return (i * 37) % common.width, (i * 53) % common.height, i % 360
end

function common.median(values)
  local sorted = {}
  for i, v in ipairs(values) do sorted[i] = v end
  table.sort(sorted)
  return sorted[math.floor((#sorted + 1) / 2)]
end

-- Frame blocks measured from frame start to frame start: call tick() once per frame; it answers
-- true when every block is measured, and result() the median block's per-frame figures.
function common.meter()
  local frame, cpu, wall, marks = 0, {}, {}, nil
  local m = {}
  function m.tick()
    frame = frame + 1
    local f = frame - common.warmup
    if f < 0 then return false end
    if f % common.blockFrames == 0 then
      local c, w = common.threadMs(), common.wallMs()
      if marks then
        cpu[#cpu + 1] = (c - marks[1]) / common.blockFrames
        wall[#wall + 1] = (w - marks[2]) / common.blockFrames
      end
      marks = {c, w}
    end
    return #cpu >= common.blocks
  end
  function m.result() return common.median(cpu), common.median(wall) end
  return m
end

function common.report(side, scene, cpu, wall)
  io.stdout:write(string.format("RESULT %s %s %.3f %.3f\n", side, scene, cpu, wall))
  io.stdout:flush()
end

return common
