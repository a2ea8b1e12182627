-- Writes small WAV files for the audio tests: a rising ramp of `frames` frames.
local M = {}

local function le(n, bytes)
  local out = {}
  for i = 1, bytes do
    out[i] = string.char(n % 256)
    n = math.floor(n / 256)
  end
  return table.concat(out)
end

-- A temporary file holding the text.
function M.raw(text)
  local path = os.tmpname()
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
  return path
end

-- The little-endian bytes of n.
M.le = le

-- A temporary WAV file of `frames` frames of `channels` channels of `bits`-bit PCM at `rate`.
function M.write(frames, rate, channels, bits)
  local bytes = bits / 8
  local samples = {}
  for i = 1, frames * channels do
    local v = (i * 37) % 200 + 20
    samples[i] = bits == 8 and string.char(v) or le(v * 64, bytes)
  end
  local data = table.concat(samples)
  local fmt = "fmt " .. le(16, 4) .. le(1, 2) .. le(channels, 2) .. le(rate, 4)
    .. le(rate * channels * bytes, 4) .. le(channels * bytes, 2) .. le(bits, 2)
  local body = "WAVE" .. fmt .. "data" .. le(#data, 4) .. data
  local path = os.tmpname()
  local f = assert(io.open(path, "wb"))
  f:write("RIFF", le(#body, 4), body)
  f:close()
  return path
end

return M
