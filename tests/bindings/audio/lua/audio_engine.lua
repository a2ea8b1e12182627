-- "ccexp.AudioEngine" and "ccexp.AudioProfile" over frames (luarun --frames 80, 1/60 s each, on
-- the silent sink): durations follow the decoded length of each file, positions move with the
-- frames, a finish callback is called once when its sound plays to its end and never for a sound
-- stopped, paused or looping; profiles limit what plays under them. Immediate cases raise at
-- once; frame cases collect their failures.

local t = require("harness")
local wav = dofile("lua/wav.lua")
local check = t.later
local A = ccexp.AudioEngine


local short = wav.write(2000, 8000, 1, 16)   -- 0.25 s
local paths = { short }

-- MPEG-1 Layer I frames (32 kHz, 384 samples each) with a tone in the lowest subband, mono and
-- stereo: a stream that switches between them is decoded in its first frame's format.
local function frame(hex)
  return (hex:gsub("..", function(h) return string.char(tonumber(h, 16)) end)) .. string.rep("\0", 96 - #hex / 2)
end
local monoFrame = frame("ffff28c030000000000000000000000000000000283c3c3c3c3c3c")
local stereoFrame = frame("ffff2800330000000000000000000000000000000000000000000000000000000000000028a00ff00ff00ff00ff00ff00ff0")

-- Durations: WAV read directly in its encodings, Ogg Vorbis and MP3 decoded.
local durations = {
  { "16-bit mono WAV", short, 0.25 },
  { "8-bit stereo WAV", wav.write(1100, 11025, 2, 8), 1100 / 11025 },
  { "24-bit mono WAV", wav.write(4410, 44100, 1, 24), 0.1 },
  { "Ogg Vorbis", "fixtures/tone.ogg", 0.5 },
  { "MP3 from mono to stereo", wav.raw(monoFrame:rep(10) .. stereoFrame:rep(10)), 20 * 384 / 32000 },
  { "MP3 from stereo to mono", wav.raw(stereoFrame:rep(10) .. monoFrame:rep(10)), 20 * 384 / 32000 },
}
for i, d in ipairs(durations) do
  paths[#paths + 1] = d[2]
  local id = A:play2d(d[2])
  assert(id == i - 1, d[1] .. ": plays, under the next id from 0: " .. id)
  assert(t.near(A:getDuration(id), d[3], 1e-3), d[1] .. ": duration " .. tostring(A:getDuration(id)))
  A:stop(id)
end
local mp3 = A:play2d("fixtures/tone.mp3")
local mp3Length = A:getDuration(mp3)
assert(mp3Length >= 0.75 and mp3Length < 1, "MP3 duration " .. tostring(mp3Length))
A:stop(mp3)

-- play2d defaults and refusals.
local id = A:play2d(short)
assert(type(id) == "number" and A:getState(id) == 1, "plays at once")
assert(A:isLoop(id) == false and t.near(A:getVolume(id), 1, 1e-3), "no loop, volume 1 by default")
A:setVolume(id, 0.5)
assert(t.near(A:getVolume(id), 0.5, 1e-3), "volume read back")
A:setVolume(id, 3)
assert(t.near(A:getVolume(id), 1, 1e-3), "volume clamped")
A:setLoop(id, true)
assert(A:isLoop(id), "loop read back")
assert(A:setCurrentTime(id, 0.25) and t.near(A:getCurrentTime(id), 0.25, 1e-3), "moves to the sound's end")
assert(A:setCurrentTime(id, 0.125) and t.near(A:getCurrentTime(id), 0.125, 1e-3), "moves within the sound")
assert(not A:setCurrentTime(id, 3) and not A:setCurrentTime(id, -1) and not A:setCurrentTime(id, 0 / 0),
  "not outside it, nor to no number")
assert(t.near(A:getCurrentTime(id), 0.125, 1e-3), "where it was")
A:stop(id)
assert(A:getState(id) == -1 and A:getDuration(id) == -1 and A:getCurrentTime(id) == 0, "a stopped sound is gone")
assert(A:play2d("missing.wav") == -1, "a missing file does not play")
assert(A:play2d("../text/fixtures/field.tmx") == -1, "a file that is not a sound does not play")
-- Damaged files: refused, or played for the frames they hold.
local le = wav.le
local fmt = "fmt " .. le(16, 4) .. le(1, 2) .. le(1, 2) .. le(8000, 4) .. le(16000, 4) .. le(2, 2) .. le(16, 2)
local damaged = {
  { "a header alone", "RIFF" .. le(4, 4) .. "WAVE", -1 },
  { "no data chunk", "RIFF" .. le(28, 4) .. "WAVE" .. fmt, -1 },
  { "a chunk length past the end", "RIFF" .. le(99, 4) .. "WAVE" .. "junk" .. le(4000000000, 4) .. fmt, -1 },
  { "data longer than the file", "RIFF" .. le(99, 4) .. "WAVE" .. fmt .. "data" .. le(80000, 4) .. string.rep("\1", 800), 0.05 },
  { "an Ogg page header alone", "OggS" .. string.rep("\0", 40), -1 },
  { "an MP3 frame sync alone", "\255\251" .. string.rep("\0", 64), -1 },
  { "an Ogg comment count of 8,193", nil, -1, file = "fixtures/comment_count.ogg" },
}
for _, d in ipairs(damaged) do
  local path = d.file or wav.raw(d[2])
  paths[#paths + 1] = path
  local got = A:play2d(path)
  if d[3] == -1 then
    assert(got == -1, d[1] .. ": refused")
  else
    assert(got >= 0 and t.near(A:getDuration(got), d[3], 1e-3), d[1] .. ": " .. tostring(A:getDuration(got)))
    A:stop(got)
  end
end
-- A sound of no frames: it plays, for no time.
local silence = wav.raw("RIFF" .. le(36, 4) .. "WAVE" .. fmt .. "data" .. le(0, 4))
paths[#paths + 1] = silence
local looped = A:play2d(silence)
assert(looped >= 0 and A:getDuration(looped) == 0, "a sound of no frames")
A:stop(looped)
looped = A:play2d(short, true, 0.25)
assert(A:isLoop(looped) and t.near(A:getVolume(looped), 0.25, 1e-3), "loop and volume given")
A:stop(looped)

-- The engine's limit.
assert(A:getMaxAudioInstance() == 32, "32 sounds at once")
assert(A:setMaxAudioInstance(0) == false and A:setMaxAudioInstance(33) == false, "limits refused")
assert(A:setMaxAudioInstance(2) and A:getMaxAudioInstance() == 2, "limit set")
local a, b = A:play2d(short), A:play2d(short)
assert(a >= 0 and b >= 0 and A:play2d(short) == -1, "a third sound is refused")
A:stopAll()
assert(A:getState(a) == -1 and A:getState(b) == -1, "stopAll")
A:setMaxAudioInstance(32)

-- Profiles: Lua-owned ones from new, the engine's by name; property wraps.
local profile = ccexp.AudioProfile:new()
assert(tolua.type(profile) == "ccexp.AudioProfile", "a profile")
assert(profile.name == "" and profile.maxInstances == 0 and profile.minDelay == 0, "defaults")
local wraps = { { 3.7, 3 }, { -1, 4294967295 }, { 2, 2 } }
for _, w in ipairs(wraps) do
  profile.maxInstances = w[1]
  assert(profile.maxInstances == w[2], "maxInstances " .. w[1] .. " reads " .. profile.maxInstances)
end
profile.minDelay = 0.5
profile.name = 3
assert(profile.minDelay == 0.5 and profile.name == "3", "minDelay, and a number as the name")
profile.name = {}
profile.name = false
assert(profile.name == "3", "a name that is not text is ignored")
profile.minDelay = 0
local first = A:play2d(short, false, 1, profile)
local second = A:play2d(short, false, 1, profile)
assert(first >= 0 and second >= 0 and A:play2d(short, false, 1, profile) == -1, "the profile's limit")
local engineProfile = A:getProfile(3)
assert(tolua.type(engineProfile) == "ccexp.AudioProfile" and engineProfile.name == "3", "getProfile(3) finds the name \"3\"")
assert(engineProfile.maxInstances == 2 and A:getProfile("3") == engineProfile, "the engine's copy, by name")
assert(A:getProfile(first) == nil or first == 3, "a number is a name, never an id")
assert(A:getProfile("none") == nil, "no such profile")
local default = A:getDefaultProfile()
assert(tolua.type(default) == "ccexp.AudioProfile" and A:getDefaultProfile() == default, "the default profile")
A:stopAll()
-- Once asked for, the default profile limits the sounds played without a profile, and those played
-- under it, as one.
default.maxInstances = 1
local unnamed = A:play2d(short)
assert(unnamed >= 0, "a sound without a profile plays")
assert(A:play2d(short, false, 1, default) == -1 and A:play2d(short) == -1, "one count, passed or not")
assert(A:getProfile("") == nil, "the default profile is no named one")
A:stopAll()
assert(A:play2d(short, false, 1, default) >= 0 and A:play2d(short) == -1, "the other way round")
A:stopAll()
default.maxInstances = 0
local delayed = ccexp.AudioProfile:new()
delayed.name, delayed.minDelay = "delayed", 60
assert(A:play2d(short, false, 1, delayed) >= 0 and A:play2d(short, false, 1, delayed) == -1, "minDelay")
-- A new engine starts a new clock.
A["end"](A)
assert(A:play2d(short, false, 1, delayed) >= 0, "minDelay within one engine only")
A:stopAll()
-- An engine profile a script renames is found by its new name, no longer by its old one, and the
-- sounds played under that name count against it.
local renamed = A:getProfile("3")
renamed.name = "renamed"
assert(A:getProfile("renamed") == renamed and A:getProfile("3") == nil, "found by its new name")
local sameName = ccexp.AudioProfile:new()
sameName.name, sameName.maxInstances = "renamed", 1
assert(A:play2d(short, false, 1, sameName) >= 0 and A:play2d(short, false, 1, renamed) == -1,
  "one limit for the name")
assert(renamed.maxInstances == 1, "the limits played under")
-- A new engine starts its counts afresh.
A["end"](A)
assert(A:play2d(short, false, 1, renamed) >= 0, "the count of an ended engine is gone")
A:stopAll()
-- Profiles made by scripts are freed by their collector.
for _ = 1, 50 do ccexp.AudioProfile:new().name = "garbage" end
profile, delayed = nil, nil
collectgarbage()
collectgarbage()

-- A finish handler the engine drops uncalled is let go: the sound stopped, its handler replaced,
-- the id of no sound, the sounds of an uncached file.
local dropped = setmetatable({}, { __mode = "k" })
local function dropping() local f = function() end; dropped[f] = true; return f end
local stoppedId, replacedId, uncachedId = A:play2d(short), A:play2d(short), A:play2d(short)
A:setFinishCallback(stoppedId, dropping())
A:setFinishCallback(replacedId, dropping())
A:setFinishCallback(replacedId, dropping())
A:setFinishCallback(-5, dropping())
A:setFinishCallback(uncachedId, dropping())
A:stop(stoppedId)
A:uncache(short)
A:stop(replacedId)
collectgarbage()
collectgarbage()
assert(next(dropped) == nil, "finish handlers dropped by the engine are let go")

-- A file's sounds stop whichever spelling of it uncache is given: the name found on the search
-- path or its full path.
local files = cc.FileUtils:getInstance()
local searchPaths = files:getSearchPaths()
local dir, name = short:match("^(.*/)([^/]+)$")
files:addSearchPath(dir)
local full = files:fullPathForFilename(name)
for _, spelling in ipairs({ { name, full }, { full, name }, { name, name } }) do
  local played = A:play2d(spelling[1])
  A:uncache(spelling[2])
  assert(played >= 0 and A:getState(played) == -1, spelling[1] .. " uncached as " .. spelling[2])
end
files:setSearchPaths(searchPaths)
-- A file uncached is read again when next played: changed meanwhile, it plays as it is now.
local changing = wav.write(800, 8000, 1, 16)
paths[#paths + 1] = changing
local before = A:play2d(changing)
assert(t.near(A:getDuration(before), 0.1, 1e-3), "0.1 s as first written")
local longer = wav.write(1600, 8000, 1, 16)
assert(os.rename(longer, changing))
assert(t.near(A:getDuration(A:play2d(changing)), 0.1, 1e-3), "played again as decoded")
A:uncache(changing)
local after = A:play2d(changing)
assert(t.near(A:getDuration(after), 0.2, 1e-3), "uncached, read again: " .. A:getDuration(after))
A:stop(after)

-- Errors.
local errors = {
  { function() return A:play2d(short, false, 1, nil, 5) end,
    "ccexp.AudioEngine:play2d has wrong number of arguments: 5, was expecting 1\n " },
  { function() return A:play2d() end,
    "ccexp.AudioEngine:play2d has wrong number of arguments: 0, was expecting 1\n " },
  { function() return A:setFinishCallback(1) end,
    "ccexp.AudioEngine:setFinishCallback has wrong number of arguments: 1, was expecting 2\n " },
  { function() return A:getProfile() end,
    "ccexp.AudioEngine:getProfile has wrong number of arguments: 0, was expecting 1" },
  { function() return A:getProfile({}) end,
    "ccexp.AudioEngine:getProfile has wrong number of arguments: 1, was expecting 1" },
  { function() return A:stop("x") end,
    "invalid arguments in function 'lua_cocos2dx_audioengine_AudioEngine_stop'" },
  { function() return ccexp.AudioProfile:new(1) end,
    "ccexp.AudioProfile:AudioProfile has wrong number of arguments: 1, was expecting 0 \n" },
}
for _, e in ipairs(errors) do t.fails(e[2], e[1]) end
assert(type(A["end"]) == "function" and A:pauseAll() == A, "\"end\" is reached by its string; results return the class")

-- Over frames.
local calls = {}
-- Every finish handler, called or not, is let go once the engine is done with it.
local handlers = setmetatable({}, { __mode = "k" })
local function counter(name)
  calls[name] = {}
  local handler = function(audioID, path) table.insert(calls[name], { audioID, path }) end
  handlers[handler] = name
  return handler
end
local sounds = {}
local started, pausedAt
-- minDelay counts on the sounds' own clock: frames on the silent sink.
local paced = ccexp.AudioProfile:new()
paced.name, paced.minDelay = "paced", 0.1

t.at_frames({
  [2] = function()
    started = t.frame()
    sounds.plain = A:play2d(short)
    A:setFinishCallback(sounds.plain, counter("plain"))
    sounds.paused = A:play2d(short)
    A:setFinishCallback(sounds.paused, counter("paused"))
    sounds.stopped = A:play2d(short)
    A:setFinishCallback(sounds.stopped, counter("stopped"))
    sounds.looping = A:play2d(short, true)
    A:setFinishCallback(sounds.looping, counter("looping"))
    sounds.silence = A:play2d(silence, true)
    A:setFinishCallback(sounds.silence, counter("silence"))
    sounds.ogg = A:play2d("fixtures/tone.ogg")
    A:setFinishCallback(sounds.ogg, counter("ogg"))
    sounds.paced = A:play2d(short, false, 1, paced)
    check(sounds.paced >= 0, "the first sound of a paced profile plays")
  end,
  [5] = function()
    A:pause(sounds.paused)
    pausedAt = A:getCurrentTime(sounds.paused)
    check(A:getState(sounds.paused) == 2, "a paused sound's state")
    check(A:getState(sounds.silence) == -1 and #calls.silence == 1, "a looping sound of no frames ends at once")
    A:stop(sounds.stopped)
    check(A:play2d(short, false, 1, paced) == -1, "not 3 frames after the last one of its profile")
  end,
  [8] = function()
    local position = A:getCurrentTime(sounds.plain)
    local elapsed = (t.frame() - started) / 60
    check(t.near(position, elapsed, 1.5 / 60), "position follows the frames: " .. position .. " after " .. elapsed)
    check(t.near(A:getCurrentTime(sounds.paused), pausedAt, 1e-6), "a paused sound stands still")
  end,
  [12] = function()
    A:resume(sounds.paused)
    check(A:getState(sounds.paused) == 1, "resumed")
    local later = A:play2d(short, false, 1, paced)
    check(later >= 0, "10 frames (0.17 s) after the last one of its profile, a sound plays")
    A:stop(later)
  end,
  [20] = function()
    check(#calls.plain == 1 and calls.plain[1][1] == sounds.plain and calls.plain[1][2] == short,
          "the finish callback once, with the id and the path: " .. #calls.plain)
    check(A:getState(sounds.plain) == -1, "a finished sound is gone")
    check(#calls.paused == 0, "the paused sound has not finished yet")
    -- The finished id takes no new callback.
    A:setFinishCallback(sounds.plain, counter("late"))
  end,
  [28] = function()
    check(#calls.ogg == 0, "the Ogg sound is longer")
  end,
  [32] = function()
    check(#calls.paused == 1, "the paused sound finishes later, once")
    check(#calls.looping == 0 and A:getState(sounds.looping) == 1, "a looping sound plays on")
    local position = A:getCurrentTime(sounds.looping)
    check(position >= 0 and position < 0.25, "a looping sound starts over: " .. position)
  end,
  [40] = function()
    check(#calls.ogg == 1 and calls.ogg[1][2] == "fixtures/tone.ogg", "the Ogg sound finished after its length")
    A:stop(sounds.looping)
  end,
  [60] = function()
    check(#calls.plain == 1 and #calls.paused == 1 and #calls.ogg == 1, "no callback twice")
    check(#calls.stopped == 0 and #calls.looping == 0 and #calls.late == 0, "no callback for stopped sounds or finished ids")
    A:uncacheAll()
    A["end"](A)
    collectgarbage()
    collectgarbage()
    local kept, name = next(handlers)
    check(kept == nil, "finish handlers let go: " .. tostring(name))
    for _, p in ipairs(paths) do
      if p:sub(1, 9) ~= "fixtures/" then os.remove(p) end
    end
    t.done()
  end,
})
