-- The simple audio engine's pitch and pan through OpenAL Soft, whose "wave" backend (set up by
-- ctest through ALSOFT_CONF: stereo, 16-bit, 44100 Hz) writes what it plays to the file named by
-- arg[1] in real time, so no sound device is needed. One effect of 0.3 s plays three times, one
-- after another (each once the file shows the one before it ended): as it is, at pitch 2 and
-- panned hard left; the file then holds three sounds.

local t = require("harness")
local wav = dofile("lua/wav.lua")
local ffi = require("ffi")
local socket = require("socket")

local out = assert(arg[1], "usage: openal_wave.lua OUTPUT.wav")

-- What the file holds so far: its format, its frames and its runs of sound (gaps under 50 ms
-- belong to their run: first frame, last frame, loudest left and right samples). While the
-- device is open the data chunk's size is not yet filled in: the frames are those written.
local function contents()
  local f = io.open(out, "rb")
  if not f then return {} end
  local bytes = f:read("*a")
  f:close()
  local function u(at, n)
    local v = 0
    for i = n, 1, -1 do v = v * 256 + bytes:byte(at + i - 1) end
    return v
  end
  -- The chunks after "RIFF....WAVE".
  local file, data = {}, nil
  local at = 13
  while at + 8 <= #bytes do
    local id, size = bytes:sub(at, at + 3), u(at + 4, 4)
    if id == "fmt " then
      file.channels, file.rate, file.bits = u(at + 10, 2), u(at + 12, 4), u(at + 22, 2)
    elseif id == "data" then
      data = at + 8
      file.frames = math.floor(math.min(size, #bytes - data + 1) / 4)
      break
    end
    at = at + 8 + size + size % 2
  end
  if not (data and file.rate) then return file end
  local samples = ffi.cast("const int16_t*", ffi.cast("const char*", bytes) + data - 1)
  local runs, run, quiet = {}, nil, 0
  for i = 0, file.frames - 1 do
    local l, r = math.abs(samples[2 * i]), math.abs(samples[2 * i + 1])
    if math.max(l, r) > 200 then
      if not run then
        run = { first = i, left = 0, right = 0 }
        runs[#runs + 1] = run
      end
      run.last, quiet = i, 0
    elseif run then
      quiet = quiet + 1
      if quiet > file.rate / 20 then run = nil end
    end
    if run then run.left, run.right = math.max(run.left, l), math.max(run.right, r) end
  end
  file.runs = runs
  return file
end

-- Played one after another as the file shows them: each effect once its forerunner is in the
-- file with half a second of silence after it. The mixer writes in real time, but on a loaded
-- machine it runs late and then catches up, so a clock would let it close up the gaps (or leave
-- the last effect unwritten when the device closes).
local function await(count)
  local deadline, file = socket.gettime() + 30, {}
  repeat
    file = contents()
    local runs = file.runs or {}
    if #runs >= count and file.frames - runs[#runs].last > file.rate / 2 then return end
    socket.sleep(0.02)
  until socket.gettime() > deadline
  error(string.format("no sound %d with silence after it in the file: %s", count, t.describe(file)))
end

os.remove(out)
local effect = wav.write(13230, 44100, 1, 16)
local audio = cc.SimpleAudioEngine:getInstance()
for n, play in ipairs({ { 1, 0 }, { 2, 0 }, { 1, -1 } }) do
  local id = audio:playEffect(effect, false, play[1], play[2], 1)
  t.check(ccexp.AudioEngine:getState(id) == 1, "the effect plays")
  await(n)
end
ccexp.AudioEngine["end"](ccexp.AudioEngine)  -- closes the device, which completes the file
os.remove(effect)

local file = contents()
t.check(file.rate, "OpenAL wrote no wave file: " .. out)
local rate, runs = file.rate, file.runs or {}
t.equal(file.channels .. " " .. rate .. " " .. file.bits, "2 44100 16", "the file's format")
t.check(file.frames and file.frames > rate, "the file holds what was played")
-- Where each run lies, in seconds of the file, for a count that is off.
local spans = {}
for i, r in ipairs(runs) do spans[i] = string.format("%.3f-%.3f", r.first / rate, r.last / rate) end
t.equal(#runs, 3, "sounds in the file (at " .. table.concat(spans, ", ") .. " s)")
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
