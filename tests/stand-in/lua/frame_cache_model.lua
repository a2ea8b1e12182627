-- The sprite frame cache against a plain model of its rules, over seeded random runs (luarun
-- --frames 110): sheets whose frame names overlap, added as files (the texture given, named by the
-- sheet or named by the script) and as text, aliases, single frames, every removal, and sprites
-- holding frames and changing them. The model: a sheet adds the frames (and the aliases) of the
-- names the cache lacks and leaves the others as they are; a single frame takes its name from any
-- frame before it; an alias gives the frame its name has now; unused frames are those nothing but
-- the cache holds. After every step each name and alias must give the frame the model says (or
-- none), and every frame and texture must have the references the model counts: the cache's, the
-- sprites', the frames' on their texture and the texture cache's. A seed may be given as the
-- first argument.

local t = require("harness")

local SEED = tonumber(arg and arg[1]) or 1162
local base = os.tmpname()
local folder = base .. "_frame_cache"
os.execute("mkdir -p '" .. folder .. "'")
local function copy(from, to)
  local a = assert(io.open(from, "rb"))
  local b = assert(io.open(to, "wb"))
  b:write(a:read("*a"))
  a:close()
  b:close()
end
copy("../bindings/text/fixtures/terrain.png", folder .. "/a.png")
copy("../bindings/text/fixtures/terrain.png", folder .. "/b.png")
local textures = cc.Director:getInstance():getTextureCache()
local A = textures:addImage(folder .. "/a.png")
local cache = cc.SpriteFrameCache:getInstance()
local files = cc.FileUtils:getInstance()
local search = files:getSearchPaths()
files:addSearchPath(folder)
cc.Director:getInstance():runWithScene(cc.Scene:create())

local NAMES = { "n1", "n2", "n3", "n4", "n5", "n6" }
local function write(path, text)
  local file = assert(io.open(path, "w"))
  file:write(text)
  file:close()
end

-- Sheet k holds some of the names, frame i of it at x = 16 k + i; sheet 3 names its texture
-- "b.png", sheet 4 (format 3) gives aliases.
local function make_sheets()
  local sheets = {}
  for k = 1, 4 do
    local entries, names, aliases = {}, {}, {}
    for i, name in ipairs(NAMES) do
      if math.random() < 0.6 then
        local x = 16 * k + i
        names[#names + 1] = { name = name, x = x }
        if k == 4 then
          local alias = "alias_" .. name
          aliases[alias] = name
          entries[#entries + 1] = string.format(
            "<key>%s</key><dict><key>aliases</key><array><string>%s</string></array>" ..
            "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{2,2}</string>" ..
            "<key>spriteSourceSize</key><string>{2,2}</string><key>textureRect</key><string>{{%d,1},{2,2}}</string>" ..
            "<key>textureRotated</key><false/></dict>", name, alias, x)
        else
          entries[#entries + 1] = string.format(
            "<key>%s</key><dict><key>frame</key><string>{{%d,1},{2,2}}</string><key>offset</key><string>{0,0}</string>" ..
            "<key>sourceSize</key><string>{2,2}</string></dict>", name, x)
        end
      end
    end
    local meta = k == 3 and "<key>textureFileName</key><string>b.png</string>" or ""
    local text = '<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>' .. table.concat(entries) ..
                 "</dict><key>metadata</key><dict><key>format</key><integer>" .. (k == 4 and 3 or 1) .. "</integer>" ..
                 meta .. "</dict></dict></plist>"
    local path = string.format("%s/sheet%d.plist", folder, k)
    write(path, text)
    sheets[k] = { names = names, aliases = aliases, text = text, path = path,
                  name = string.format("sheet%d.plist", k) }
  end
  return sheets
end

local function run(seed, steps, finish)
  math.randomseed(seed)
  local B = textures:addImage(folder .. "/b.png")
  local sheets = make_sheets()
  local frames = {}   -- name -> model frame { x, texture, holders, obj }
  local aliases = {}  -- alias -> name
  local sprites = {}  -- { obj, frame }
  local singles = 0
  local function fail(step, what) t.later(false, string.format("seed %d step %d: %s", seed, step, what)) end

  local function add_sheet(k, texture)
    -- A name the cache has already keeps its frame, and the aliases of that entry are not read.
    for _, e in ipairs(sheets[k].names) do
      if not frames[e.name] then
        frames[e.name] = { x = e.x, texture = texture, holders = 0 }
        if k == 4 then aliases["alias_" .. e.name] = e.name end
      end
    end
  end
  local function drop(name) frames[name] = nil end
  -- A sheet by its full path or by its name in the search paths: the same file either way, its
  -- texture named beside it.
  local function file(k) return math.random() < 0.5 and sheets[k].path or sheets[k].name end

  local OPS = {
    function(k) cache:addSpriteFrames(file(k), k == 3 and B or A); add_sheet(k, k == 3 and B or A) end,
    function(k) -- the texture named by the sheet, or by the script
      if k == 3 then
        cache:addSpriteFrames(file(k))
        add_sheet(k, B)
      else
        cache:addSpriteFrames(file(k), folder .. "/a.png")
        add_sheet(k, A)
      end
    end,
    function(k) cache:addSpriteFramesWithFileContent(sheets[k].text, B); add_sheet(k, B) end,
    function() -- a single frame, made here, under a name that may be taken
      local name, x = NAMES[math.random(#NAMES)], 100 + singles
      singles = singles + 1
      local texture = math.random() < 0.5 and A or B
      cache:addSpriteFrame(cc.SpriteFrame:createWithTexture(texture, { x = x, y = 1, width = 2, height = 2 }), name)
      frames[name] = { x = x, texture = texture, holders = 0 }
    end,
    function(k) -- by name or by alias
      local list = {}
      for _, name in ipairs(NAMES) do list[#list + 1] = name end
      for alias in pairs(sheets[4].aliases) do list[#list + 1] = alias end
      local name = list[math.random(#list)]
      cache:removeSpriteFrameByName(name)
      drop(frames[name] and name or aliases[name] or name)
    end,
    function(k)
      cache:removeSpriteFramesFromFile(file(k))
      for _, e in ipairs(sheets[k].names) do drop(e.name) end
    end,
    function(k)
      cache:removeSpriteFramesFromFileContent(sheets[k].text)
      for _, e in ipairs(sheets[k].names) do drop(e.name) end
    end,
    function()
      local texture = math.random() < 0.5 and A or B
      cache:removeSpriteFramesFromTexture(texture)
      for name, f in pairs(frames) do if f.texture == texture then drop(name) end end
    end,
    function() -- a sprite holding a frame of the cache
      local names = {}
      for name in pairs(frames) do names[#names + 1] = name end
      if #names == 0 then return end
      table.sort(names)
      local f = frames[names[math.random(#names)]]
      local sprite = cc.Sprite:createWithSpriteFrame(f.obj)
      sprite:retain()
      f.holders = f.holders + 1
      sprites[#sprites + 1] = { obj = sprite, frame = f }
    end,
    function() -- a sprite shows another frame of the cache, by name or as the frame itself
      local names = {}
      for name in pairs(frames) do names[#names + 1] = name end
      if #sprites == 0 or #names == 0 then return end
      table.sort(names)
      local s, name = sprites[math.random(#sprites)], names[math.random(#names)]
      local f = frames[name]
      if math.random() < 0.5 then s.obj:setSpriteFrame(name) else s.obj:setSpriteFrame(f.obj) end
      s.frame.holders = s.frame.holders - 1
      f.holders = f.holders + 1
      s.frame = f
      t.later(s.obj:getSpriteFrame() == f.obj, string.format("seed %d: a sprite shows the frame it was given", seed))
    end,
    function()
      if #sprites == 0 then return end
      local s = table.remove(sprites, math.random(#sprites))
      s.obj:release()
      s.frame.holders = s.frame.holders - 1
    end,
  }

  local function check(step, references)
    for _, name in ipairs(NAMES) do
      local got, want = cache:getSpriteFrame(name), frames[name]
      if (got ~= nil) ~= (want ~= nil) then
        fail(step, string.format("frame %s is %s", name, got and "there" or "missing"))
      elseif got then
        if got:getRect().x ~= want.x or got:getTexture() ~= want.texture then
          fail(step, string.format("frame %s shows x %s, the model %d", name, tostring(got:getRect().x), want.x))
        end
        if want.obj and want.obj ~= got then fail(step, "frame " .. name .. " is a new object") end
        want.obj = got
      end
    end
    for alias, name in pairs(aliases) do
      local got = cache:getSpriteFrame(alias)
      if got ~= (frames[name] and frames[name].obj or nil) then
        fail(step, string.format("alias %s gives %s, the model %s", alias, tostring(got), tostring(frames[name])))
      end
    end
    if not references then return end
    -- References: the cache's and the sprites' on each frame; the frames', sprites' and texture
    -- cache's on each texture.
    local counts = { [A] = 1, [B] = 1 }
    local seen = {}
    for _, f in pairs(frames) do seen[f] = true end
    for _, s in ipairs(sprites) do seen[s.frame] = true; counts[s.frame.texture] = counts[s.frame.texture] + 1 end
    for f in pairs(seen) do
      local cached = frames[NAMES[1]] == f or false
      for _, name in ipairs(NAMES) do if frames[name] == f then cached = true end end
      local want = (cached and 1 or 0) + f.holders
      if f.obj and f.obj:getReferenceCount() ~= want then
        fail(step, string.format("frame at x %d has %d references, the model %d", f.x, f.obj:getReferenceCount(), want))
      end
      counts[f.texture] = counts[f.texture] + 1
    end
    for texture, want in pairs(counts) do
      if texture:getReferenceCount() ~= want then
        fail(step, string.format("texture %s has %d references, the model %d", texture == A and "a" or "b",
                                 texture:getReferenceCount(), want))
      end
    end
  end

  -- One step a frame: the frames made in a step are let go at its end, so removing unused frames
  -- (first in a step) sees only the references the model counts.
  local step = 0
  return function()
    step = step + 1
    if step > steps then
      for _, s in ipairs(sprites) do s.obj:release() end
      cache:removeSpriteFrames()
      textures:removeTexture(B)
      return finish()
    end
    check(step, true)
    if math.random() < 0.25 then
      cache:removeUnusedSpriteFrames()
      for name, f in pairs(frames) do if f.holders == 0 then drop(name) end end
      check(step, true)
    end
    for _ = 1, math.random(1, 3) do
      OPS[math.random(#OPS)](math.random(4))
      check(step)
    end
  end
end

local runs, current = 0, nil
local function next_run()
  runs = runs + 1
  if runs > 8 then
    files:setSearchPaths(search)
    os.execute("rm -rf '" .. folder .. "'")
    os.remove(base)
    return t.done()
  end
  current = run(SEED + runs, 12, next_run)
end
next_run()
t.every_frame(function() current() end)
