-- The simple audio engine's pitch and pan through OpenAL Soft, whose "wave" backend (set up by
-- ctest through ALSOFT_CONF: stereo, 16-bit, 44100 Hz) writes what it plays to the file named by
-- arg[1] in real time, so no sound device is needed. One effect of 0.3 s plays three times, one
-- after another: as it is, at pitch 2 and panned hard left; the file then holds three sounds.

local t = require("harness")
local wav = dofile("lua/wav.lua")
local ffi = require("ffi")
local socket = require("socket")

local out = assert(arg[1], "usage: openal_wave.lua OUTPUT.wav")
local effect = wav.write(13230, 44100, 1, 16)
local audio = cc.SimpleAudioEngine:getInstance()
for _, play in ipairs({ { 1, 0 }, { 2, 0 }, { 1, -1 } }) do
  local id = audio:playEffect(effect, false, play[1], play[2], 1)
  t.check(ccexp.AudioEngine:getState(id) == 1, "the effect plays")
  -- Well apart: on a loaded machine the mixer may run late and close up the gaps between them.
  socket.sleep(1.0)
end
ccexp.AudioEngine["end"](ccexp.AudioEngine)  -- closes the device, which completes the file
os.remove(effect)

local f = assert(io.open(out, "rb"), "OpenAL wrote no wave file: " .. out)
local bytes = f:read("*a")
f:close()
local function u(at, n)
  local v = 0
  for i = n, 1, -1 do v = v * 256 + bytes:byte(at + i - 1) end
  return v
end
-- The chunks after "RIFF....WAVE".
local channels, rate, bits, data, frames
local at = 13
while at + 8 <= #bytes do
  local id, size = bytes:sub(at, at + 3), u(at + 4, 4)
  if id == "fmt " then
    channels, rate, bits = u(at + 10, 2), u(at + 12, 4), u(at + 22, 2)
  elseif id == "data" then
    data = at + 8
    frames = math.floor(math.min(size, #bytes - data + 1) / 4)
    break
  end
  at = at + 8 + size + size % 2
end
t.equal(channels .. " " .. rate .. " " .. bits, "2 44100 16", "the file's format")
t.check(frames and frames > rate, "the file holds what was played")

-- Runs of sound (gaps under 50 ms belong to their run): first frame, last frame, loudest left
-- and right samples.
local samples = ffi.cast("const int16_t*", ffi.cast("const char*", bytes) + data - 1)
local runs, run, quiet = {}, nil, 0
for i = 0, frames - 1 do
  local l, r = math.abs(samples[2 * i]), math.abs(samples[2 * i + 1])
  if math.max(l, r) > 200 then
    if not run then
      run = { first = i, left = 0, right = 0 }
      runs[#runs + 1] = run
    end
    run.last, quiet = i, 0
  elseif run then
    quiet = quiet + 1
    if quiet > rate / 20 then run = nil end
  end
  if run then run.left, run.right = math.max(run.left, l), math.max(run.right, r) end
end
t.equal(#runs, 3, "sounds in the file")
local function seconds(r) return (r.last - r.first + 1) / rate end
t.run({
  { "at pitch 1 the effect lasts its 0.3 s", function() t.close(seconds(runs[1]), 0.3, "length", 0.02) end },
  { "at pitch 2 it lasts half as long", function() t.close(seconds(runs[2]), 0.15, "length", 0.02) end },
  { "unpanned, both channels sound alike", function()
      t.check(runs[1].right > 1000 and math.abs(runs[1].left - runs[1].right) <= runs[1].left / 20,
              t.describe(runs[1]))
    end },
  { "panned hard left, the right channel is silent", function()
      t.close(seconds(runs[3]), 0.3, "length", 0.02)
      t.check(runs[3].left > 1000 and runs[3].right <= 16, t.describe(runs[3]))
    end },
})
