-- "ccexp.AudioEngine" and "cc.SimpleAudioEngine" against a plain model of each audio id over
-- frames (silent sink): seeded random calls of play2d (loop, volume, profiles with maxInstances or
-- minDelay, missing files, the engine's limit), pause, resume, stop and their "All" forms, seeking,
-- looping, volumes, uncaching and finish callbacks (counting, stopping all, playing another
-- sound), mixed with the simple audio engine's music and effects (pitch, gain, the two volumes),
-- checked after every call and every frame on state, position, duration, loop, volume, the
-- music's state and the callbacks called.

local t = require("harness")
local wav = dofile("lua/wav.lua")
local A = ccexp.AudioEngine

local files = {
  { path = wav.write(1000, 8000, 1, 16), dur = 0.125 },
  { path = wav.write(2600, 8000, 1, 16), dur = 0.325 },
  { path = wav.write(700, 8000, 2, 8), dur = 0.0875 },
  { path = "no_such_sound.wav" },
}
local kMax, kProfileMax = 5, 2
local profile = ccexp.AudioProfile:new()
profile.name, profile.maxInstances = "model", kProfileMax
-- Sounds under "paced" start at least kDelay apart on the engine's clock (the frames' time).
local kDelay = 0.1
local paced = ccexp.AudioProfile:new()
paced.name, paced.minDelay = "paced", kDelay
local clock, lastPaced = 0, -math.huge

local model, issued, calls, expected = {}, {}, {}, {}
local seed, seeds, frameOfSeed, kFramesPerSeed = 0, { 1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 42, 99, 1234, 2027, 4242, 65535, 99991 }, 0, 60

local function clamp(v) return v > 1 and 1 or (v >= 0 and v or 0) end
local function count(pred)
  local n = 0
  for _, s in pairs(model) do if pred(s) then n = n + 1 end end
  return n
end

local function fail(what)
  error(("seed %d frame %d: %s"):format(seed, frameOfSeed, what), 0)
end

-- The simple audio engine as the model sees it: the music's id, the volumes and each effect's gain.
local audio = cc.SimpleAudioEngine:getInstance()
local S

local function compare(where)
  local ids = { -1, 1e6 }
  for id in pairs(issued) do ids[#ids + 1] = id end
  for _, id in ipairs(ids) do
    local s = model[id]
    local got = { A:getState(id), A:getCurrentTime(id), A:getDuration(id), A:isLoop(id), A:getVolume(id) }
    local want = s and { s.state, s.time, s.file.dur, s.loop, s.vol } or { -1, 0, -1, false, 0 }
    local ok = got[1] == want[1] and math.abs(got[2] - want[2]) < 1e-5 and math.abs(got[3] - want[3]) < 1e-5
      and got[4] == want[4] and math.abs(got[5] - want[5]) < 1e-6
    if not ok then
      fail(("%s: id %d is {%s} but the model has {%s}"):format(where, id,
        table.concat({ tostring(got[1]), got[2], got[3], tostring(got[4]), got[5] }, " "),
        table.concat({ tostring(want[1]), want[2], want[3], tostring(want[4]), want[5] }, " ")))
    end
  end
  local music = model[S.musicId]
  if audio:isMusicPlaying() ~= (music ~= nil and music.state == 1) then
    fail(where .. ": isMusicPlaying is " .. tostring(audio:isMusicPlaying()))
  end
  if math.abs(audio:getMusicVolume() - S.musicVol) > 1e-6 or math.abs(audio:getEffectsVolume() - S.effectsVol) > 1e-6 then
    fail(("%s: volumes %g and %g, the model has %g and %g"):format(where, audio:getMusicVolume(),
      audio:getEffectsVolume(), S.musicVol, S.effectsVol))
  end
  if #calls ~= #expected then fail(("%s: %d finish calls, the model has %d"):format(where, #calls, #expected)) end
  for i, c in ipairs(calls) do
    local e = expected[i]
    if c.id ~= e.id or c.path ~= e.path then
      fail(("%s: finish call %d for %d %s, the model has %d %s"):format(where, i, c.id, c.path, e.id, e.path))
    end
  end
end

local function modelPlay(file, loop, vol, withProfile, pitch)
  if not file.dur or count(function() return true end) >= kMax then return nil end
  if withProfile == "model" and count(function(s) return s.profile == "model" end) >= kProfileMax then return nil end
  if withProfile == "paced" then
    if clock - lastPaced <= kDelay then return nil end
    lastPaced = clock
  end
  pitch = pitch and pitch > 0 and pitch or 1
  return { file = file, time = 0, loop = loop, vol = clamp(vol), state = 1, profile = withProfile, pitch = pitch }
end

local lastId = -1 -- ids are never given twice

local function newId(id, want, what)
  if not want then
    if id ~= -1 then fail(what .. " gave " .. id .. ", the model refuses it") end
    return -1
  end
  if id < 0 or issued[id] then fail(what .. " gave " .. id .. ", the model plays it as a new id") end
  model[id], issued[id], lastId = want, true, math.max(lastId, id)
  return id
end

-- The id of a sound the simple audio engine started: the first id after those seen that plays.
local function hiddenId()
  for id = lastId + 1, lastId + 4 do
    if A:getState(id) ~= -1 then return id end
  end
  return -1
end

local function play(file, loop, vol, withProfile)
  local want = modelPlay(file, loop, vol, withProfile)
  local id = withProfile and A:play2d(file.path, loop, vol, withProfile == "paced" and paced or profile)
    or A:play2d(file.path, loop, vol)
  return newId(id, want, "play2d of " .. file.path)
end

-- Finish callbacks: each records its call; some stop everything or play another sound.
local function finisher(mode)
  return function(id, path)
    local c = { id = id, path = path }
    calls[#calls + 1] = c
    if mode == "stopAll" then A:stopAll()
    elseif mode == "play" then c.played = A:play2d(files[3].path) end
  end
end

-- One frame of the model: sounds playing move on by dt; a sound reaching its end starts over when
-- it loops, else it is gone and its callback (if any) is called, in the order of the ids.
local function advance(dt)
  if dt > 0 then clock = clock + dt end
  local ids = {}
  for id in pairs(model) do ids[#ids + 1] = id end
  table.sort(ids)
  local ended = {}
  for _, id in ipairs(ids) do
    local s = model[id]
    if s.state == 1 and dt > 0 then
      s.time = s.time + dt * s.pitch
      if s.time >= s.file.dur then
        if s.loop then s.time = math.fmod(s.time, s.file.dur)
        else s.time = s.file.dur; ended[#ended + 1] = id end
      end
    end
  end
  for _, id in ipairs(ended) do
    local s = model[id]
    if s then
      model[id] = nil
      if s.finish then
        local e = { id = id, path = s.file.path }
        expected[#expected + 1] = e
        local c = calls[#expected]
        if s.finish == "stopAll" then model = {}
        elseif s.finish == "play" and c then
          local want = modelPlay(files[3], false, 1, false)
          local got = c.played
          if (want == nil) ~= (got == -1) then fail("a callback's play2d gave " .. tostring(got)) end
          if want then newId(got, want, "a callback's play2d") end
        end
      end
    end
  end
end

-- Mostly a sound of the model, sometimes an id gone or never given.
local function anyId()
  local ids = {}
  for id in pairs(math.random(5) > 1 and model or issued) do ids[#ids + 1] = id end
  if #ids == 0 then return ({ -1, 77777 })[math.random(2)] end
  table.sort(ids)
  return ids[math.random(#ids)]
end

local ops = {
  function()
    local file = files[math.random(#files)]
    local vols = { -0.5, 0, 0.3, 1, 1.7 }
    play(file, math.random(3) == 1, vols[math.random(#vols)], ({ false, false, "model", "paced" })[math.random(4)])
    return "play2d"
  end,
  function()
    if math.random(3) > 1 then return "none" end
    local id = anyId()
    A:pause(id)
    if model[id] then model[id].state = 2 end
    return "pause " .. id
  end,
  function()
    local id = anyId()
    A:resume(id)
    if model[id] then model[id].state = 1 end
    return "resume " .. id
  end,
  function()
    if math.random(3) > 1 then return "none" end
    local id = anyId()
    A:stop(id)
    model[id] = nil
    return "stop " .. id
  end,
  function()
    if math.random(3) > 1 then return "none" end
    A:pauseAll()
    for _, s in pairs(model) do s.state = 2 end
    return "pauseAll"
  end,
  function()
    A:resumeAll()
    for _, s in pairs(model) do s.state = 1 end
    return "resumeAll"
  end,
  function()
    if math.random(4) > 1 then return "none" end
    A:stopAll()
    model = {}
    return "stopAll"
  end,
  function()
    local id = anyId()
    local s = model[id]
    local dur = s and s.file.dur or 0.2
    local at = ({ -0.05, 0, dur * 0.3, dur * 0.9, dur + 0.05 })[math.random(5)]
    local ok = A:setCurrentTime(id, at)
    local want = s ~= nil and at >= 0 and at <= dur
    if ok ~= want then fail("setCurrentTime " .. id .. " " .. at .. " gave " .. tostring(ok)) end
    if want then s.time = at end
    return "setCurrentTime " .. id
  end,
  function()
    local id, loop = anyId(), math.random(2) == 1
    A:setLoop(id, loop)
    if model[id] then model[id].loop = loop end
    return "setLoop " .. id
  end,
  function()
    local id, vol = anyId(), ({ -1, 0.25, 0.8, 2 })[math.random(4)]
    A:setVolume(id, vol)
    if model[id] then model[id].vol = clamp(vol) end
    return "setVolume " .. id
  end,
  function()
    local id, mode = anyId(), ({ "count", "stopAll", "play" })[math.random(3)]
    A:setFinishCallback(id, finisher(mode))
    if model[id] then model[id].finish = mode end
    return "setFinishCallback " .. id .. " " .. mode
  end,
  function()
    if math.random(3) > 1 then return "none" end
    local file = files[math.random(3)]
    A:uncache(file.path)
    for id, s in pairs(model) do if s.file == file then model[id] = nil end end
    return "uncache"
  end,
  function()
    if math.random(6) > 1 then return "none" end
    A:uncacheAll()
    model = {}
    return "uncacheAll"
  end,
}

local function effectId()
  local ids = {}
  for id in pairs(S.gains) do if model[id] then ids[#ids + 1] = id end end
  table.sort(ids)
  if #ids == 0 or math.random(5) == 1 then return ({ -1, 77777, S.musicId })[math.random(3)] end
  return ids[math.random(#ids)]
end

local function isEffect(id) return S.gains[id] ~= nil and model[id] ~= nil end

local function stopMusic()
  if S.musicId then model[S.musicId] = nil end
  S.musicId = -1
end

local function uncache(file)
  for id, s in pairs(model) do if s.file == file then model[id] = nil end end
end

local vols = { -0.5, 0, 0.3, 1, 1.7 }
local simpleOps = {
  function()
    local file, loop = files[math.random(#files)], math.random(3) == 1
    stopMusic()
    audio:playMusic(file.path, loop)
    S.musicFile = file
    S.musicId = newId(hiddenId(), modelPlay(file, loop, S.musicVol), "playMusic")
    return "playMusic"
  end,
  function()
    local release = math.random(3) == 1
    audio:stopMusic(release)
    stopMusic()
    if release and S.musicFile then uncache(S.musicFile) end
    return "stopMusic"
  end,
  function()
    audio:pauseMusic()
    if model[S.musicId] then model[S.musicId].state = 2 end
    return "pauseMusic"
  end,
  function()
    audio:resumeMusic()
    if model[S.musicId] then model[S.musicId].state = 1 end
    return "resumeMusic"
  end,
  function()
    audio:rewindMusic()
    if model[S.musicId] then model[S.musicId].time = 0 end
    return "rewindMusic"
  end,
  function()
    local v = vols[math.random(#vols)]
    audio:setMusicVolume(v)
    S.musicVol = clamp(v)
    if model[S.musicId] then model[S.musicId].vol = S.musicVol end
    return "setMusicVolume"
  end,
  function()
    local file, loop = files[math.random(#files)], math.random(4) == 1
    local pitch, gain = ({ 1, 0.5, 2, 0, -1 })[math.random(5)], vols[math.random(#vols)]
    local want = modelPlay(file, loop, S.effectsVol * clamp(gain), false, pitch)
    local id = audio:playEffect(file.path, loop, pitch, 0, gain)
    id = newId(id == 4294967295 and -1 or id, want, "playEffect of " .. file.path)
    if id ~= -1 then S.gains[id] = clamp(gain) end
    return "playEffect"
  end,
  function()
    local v = vols[math.random(#vols)]
    audio:setEffectsVolume(v)
    S.effectsVol = clamp(v)
    for id, gain in pairs(S.gains) do
      if model[id] then model[id].vol = clamp(S.effectsVol * gain) end
    end
    return "setEffectsVolume"
  end,
  function()
    local id = effectId()
    audio:pauseEffect(id)
    if isEffect(id) and model[id].state == 1 then model[id].state = 2 end
    return "pauseEffect " .. id
  end,
  function()
    local id = effectId()
    audio:resumeEffect(id)
    if isEffect(id) then model[id].state = 1 end
    return "resumeEffect " .. id
  end,
  function()
    local id = effectId()
    audio:stopEffect(id)
    if isEffect(id) then model[id] = nil end
    return "stopEffect " .. id
  end,
  function()
    audio:pauseAllEffects()
    for id in pairs(S.gains) do if model[id] then model[id].state = 2 end end
    return "pauseAllEffects"
  end,
  function()
    audio:resumeAllEffects()
    for id in pairs(S.gains) do if model[id] then model[id].state = 1 end end
    return "resumeAllEffects"
  end,
  function()
    if math.random(3) > 1 then return "none" end
    audio:stopAllEffects()
    for id in pairs(S.gains) do model[id] = nil end
    S.gains = {}
    return "stopAllEffects"
  end,
  function()
    if math.random(3) > 1 then return "none" end
    local file = files[math.random(3)]
    audio:unloadEffect(file.path)
    uncache(file)
    return "unloadEffect"
  end,
  function()
    if math.random(4) > 1 then return "none" end
    audio:destroyInstance()
    stopMusic()
    for id in pairs(S.gains) do model[id] = nil end
    S.gains, S.musicVol, S.effectsVol, S.musicFile = {}, 1, 1, nil
    return "destroyInstance"
  end,
}
for _, op in ipairs(simpleOps) do ops[#ops + 1] = op end

-- Plays and finish callbacks come more often than the rest.
ops[#ops + 1], ops[#ops + 2], ops[#ops + 3] = ops[1], ops[1], ops[11]

local function startSeed()
  seed, frameOfSeed = table.remove(seeds, 1), 0
  math.randomseed(seed)
  A:stopAll()
  model, issued, calls, expected = {}, {}, {}, {}
  audio:destroyInstance()
  S = { musicId = -1, musicVol = 1, effectsVol = 1, gains = {} }
end

assert(A:setMaxAudioInstance(kMax))
A:stop(A:play2d(files[1].path)) -- the engine runs from here on
startSeed()
local lastDt
t.every_frame(function()
  if lastDt then advance(lastDt) end
  compare("after the frame")
  frameOfSeed = frameOfSeed + 1
  if frameOfSeed > kFramesPerSeed then
    if #seeds == 0 then
      A:stopAll()
      A:setMaxAudioInstance(32)
      for i = 1, 3 do os.remove(files[i].path) end
      return t.done()
    end
    startSeed()
  end
  for _ = 1, math.random(0, 2) do
    local what = ops[math.random(#ops)]()
    compare("after " .. what)
  end
  lastDt = cc.Director:getInstance():getDeltaTime()
end)
