-- Seeded random armature data against a plain model of what scripts read back from it. Part one
-- builds data by hand: every class made by new or create, colours set and copied, displays,
-- frames and outlines added by index, bones and movements by name, and every getter compared
-- with the model (identity, dynamic type, nil past the end). Part two writes random armature
-- files and reads their skeletons, displays, movements, frames and outlines back through the
-- data classes; and every function that takes data, given data of every class.
local t = require("harness")
local seeded = require("seeded")

local CLASSES = { "BaseData", "FrameData", "BoneData", "ArmatureData", "DisplayData",
                  "SpriteDisplayData", "ArmatureDisplayData", "ParticleDisplayData", "AnimationData",
                  "MovementData", "MovementBoneData", "TextureData", "ContourData" }
local COLOURED = { BaseData = true, FrameData = true, BoneData = true }
local DISPLAYS = { "DisplayData", "SpriteDisplayData", "ArmatureDisplayData", "ParticleDisplayData" }
local WHITE = { r = 255, g = 255, b = 255, a = 255 }

local function where(seed, step, what) return string.format("seed %d step %d: %s", seed, step, what) end

local function same_colour(got, want, what)
  for _, k in ipairs({ "r", "g", "b", "a" }) do
    t.check(type(got) == "table" and got[k] == want[k],
            string.format("%s: %s is %s, model %d", what, k, type(got) == "table" and tostring(got[k]) or "no table", want[k]))
  end
end

-- A colour table as a script may write it: fractions, and now and then a missing field.
local function random_colour(g)
  local given, want = {}, {}
  for _, k in ipairs({ "r", "g", "b", "a" }) do
    if g.chance(0.15) then
      want[k] = 0
    else
      local whole = g.int(0, 255)
      given[k] = whole + (g.chance(0.5) and g.int(0, 99) / 100 or 0)
      want[k] = whole
    end
  end
  return given, want
end

local function make(g, class)
  local obj = g.chance(0.5) and ccs[class]:new() or ccs[class]:create()
  return { obj = obj, class = class, colour = COLOURED[class] and { r = 255, g = 255, b = 255, a = 255 },
           items = {}, names = {} }
end

local function check_items(seed, step, m, getter)
  local n = #m.items
  for i = -1, n do
    local got = m.obj[getter](m.obj, i)
    local want = m.items[i + 1]
    if want then
      t.check(rawequal(got, want.obj), where(seed, step, string.format("%s:%s(%d) is the object added", m.class, getter, i)))
      t.equal(tolua.type(got), "ccs." .. want.class, where(seed, step, getter .. " answers the dynamic type"))
    else
      t.check(got == nil, where(seed, step, string.format("%s:%s(%d) past the end is nil", m.class, getter, i)))
    end
  end
end

local function by_hand(seed)
  local g = seeded.generator(seed)
  local pool = {}
  local function of(classes)
    local list = {}
    for _, m in ipairs(pool) do
      for _, c in ipairs(classes) do
        if m.class == c then list[#list + 1] = m end
      end
    end
    return #list > 0 and g.pick(list) or nil
  end
  for step = 1, 40 do
    local op = g.int(1, 9)
    if op == 1 or #pool < 3 then
      local m = make(g, g.pick(CLASSES))
      t.equal(tolua.type(m.obj), "ccs." .. m.class, where(seed, step, "made with its own type"))
      if m.colour then same_colour(m.obj:getColor(), m.colour, where(seed, step, m.class .. " default colour")) end
      pool[#pool + 1] = m
    elseif op == 2 then
      local m = of({ "BaseData", "FrameData", "BoneData" })
      if m then
        local given, want = random_colour(g)
        t.check(rawequal(m.obj:setColor(given), m.obj), where(seed, step, "setColor returns its object"))
        m.colour = want
      end
    elseif op == 3 then
      local m, from = of({ "FrameData" }), of({ "BaseData", "FrameData", "BoneData" })
      if m and from then
        t.check(rawequal(m.obj:copy(from.obj), m.obj), where(seed, step, "copy returns its object"))
        m.colour = { r = from.colour.r, g = from.colour.g, b = from.colour.b, a = from.colour.a }
      end
    elseif op == 4 then
      local m, d = of({ "BoneData" }), of(DISPLAYS)
      if m and d then
        m.obj:addDisplayData(d.obj)
        m.items[#m.items + 1] = d
      end
    elseif op == 5 then
      local m, f = of({ "MovementBoneData" }), of({ "FrameData" })
      if m and f then
        m.obj:addFrameData(f.obj)
        m.items[#m.items + 1] = f
      end
    elseif op == 6 then
      local m, c = of({ "TextureData" }), of({ "ContourData" })
      if m and c then
        m.obj:addContourData(c.obj)
        m.items[#m.items + 1] = c
      end
    elseif op == 7 then
      -- Held by name; scripts cannot name data, so every entry is "" and the last one wins.
      local pairs_of = { ArmatureData = { "BoneData", "addBoneData" },
                         AnimationData = { "MovementData", "addMovement" },
                         MovementData = { "MovementBoneData", "addMovementBoneData" } }
      local m = of({ "ArmatureData", "AnimationData", "MovementData" })
      local inner = m and of({ pairs_of[m.class][1] })
      if inner then
        t.check(rawequal(m.obj[pairs_of[m.class][2]](m.obj, inner.obj), m.obj),
                where(seed, step, pairs_of[m.class][2] .. " returns its object"))
        m.names[""] = inner
      end
    elseif op == 8 then
      local m = of({ "ContourData" })
      if m then
        t.check(rawequal(m.obj:addVertex({ x = g.int(-99, 99), y = g.int(-99, 99) }), m.obj),
                where(seed, step, "addVertex returns its object"))
      end
    else
      local text = {}
      for i = 1, g.int(0, 8) do text[i] = g.pick({ "a", "b", ".", "/", "png", "x." }) end
      text = table.concat(text)
      local want = text:match("^(.*)%.[^.]*$") or text
      t.equal(ccs.DisplayData:changeDisplayToTexture(text), want,
              where(seed, step, "changeDisplayToTexture(" .. text .. ")"))
    end
    -- Every object of the pool read back against the model.
    for _, m in ipairs(pool) do
      if m.colour then same_colour(m.obj:getColor(), m.colour, where(seed, step, m.class .. ":getColor")) end
      if m.class == "BoneData" then check_items(seed, step, m, "getDisplayData")
      elseif m.class == "MovementBoneData" then check_items(seed, step, m, "getFrameData")
      elseif m.class == "TextureData" then check_items(seed, step, m, "getContourData")
      elseif m.class == "ArmatureData" or m.class == "MovementData" or m.class == "AnimationData" then
        local get = ({ ArmatureData = "getBoneData", MovementData = "getMovementBoneData",
                       AnimationData = "getMovement" })[m.class]
        t.check(rawequal(m.obj[get](m.obj, ""), m.names[""] and m.names[""].obj),
                where(seed, step, m.class .. ":" .. get .. "('') is the last added"))
        t.check(m.obj[get](m.obj, "none") == nil, where(seed, step, m.class .. ":" .. get .. " of an unknown name"))
        if m.class == "AnimationData" then
          t.equal(m.obj:getMovementCount(), m.names[""] and 1 or 0, where(seed, step, "getMovementCount"))
        end
      end
    end
  end
  -- init answers true on fresh data.
  for _, class in ipairs({ "BoneData", "ArmatureData", "MovementBoneData", "TextureData", "ContourData" }) do
    t.check(ccs[class]:create():init() == true, class .. ":init answers true")
  end
end

-- Every function that takes data, given data of every class: taken when it is of the declared
-- type or below it, else the conversion error naming the function.
local BASES = { FrameData = "BaseData", BoneData = "BaseData", SpriteDisplayData = "DisplayData",
                ArmatureDisplayData = "DisplayData", ParticleDisplayData = "DisplayData" }
local TAKERS = { { "FrameData", "copy", "BaseData" }, { "BoneData", "addDisplayData", "DisplayData" },
                 { "ArmatureData", "addBoneData", "BoneData" }, { "DisplayData", "copy", "DisplayData" },
                 { "SpriteDisplayData", "copy", "DisplayData" }, { "AnimationData", "addMovement", "MovementData" },
                 { "MovementData", "addMovementBoneData", "MovementBoneData" },
                 { "MovementBoneData", "addFrameData", "FrameData" }, { "TextureData", "addContourData", "ContourData" } }
for _, taker in ipairs(TAKERS) do
  local class, fn, declared = taker[1], taker[2], taker[3]
  for _, given in ipairs(CLASSES) do
    local fits = given == declared or BASES[given] == declared
    local ok, err = pcall(ccs[class][fn], ccs[class]:create(), ccs[given]:create())
    local what = string.format("%s:%s given a %s", class, fn, given)
    if fits then
      t.check(ok, what .. ": " .. tostring(err))
    else
      t.check(not ok and tostring(err):find("invalid arguments in function 'lua_cocos2dx_studio_" .. class .. "_" .. fn .. "'", 1, true),
              what .. ": " .. tostring(err))
    end
  end
end

for seed = 1, 60 do by_hand(seed) end

-- A JSON text of a Lua value (tables with a first element are arrays, {} an empty array).
local json = require("json_text").encode

local DISPLAY_TYPES = { [0] = "ccs.SpriteDisplayData", "ccs.ArmatureDisplayData", "ccs.ParticleDisplayData" }

-- A colour as files give it: an object, or an array holding that one object.
local function random_file_colour(g)
  local colour = { a = g.int(0, 255), r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) }
  return g.chance(0.3) and { colour } or colour
end
local function file_colour(colour) return colour and (colour[1] or colour) or WHITE end

local function from_file(seed)
  local g = seeded.generator(seed * 7919)
  local name = "data" .. seed
  local bones = {}
  for b = 1, g.int(1, 4) do
    local displays = {}
    for d = 1, g.int(0, 3) do displays[d] = { name = "d" .. d .. ".png", displayType = g.int(0, 2) } end
    bones[b] = { name = "b" .. b, parent = "", x = g.int(-9, 9), y = g.int(-9, 9), z = b, display_data = displays }
    if g.chance(0.5) then bones[b].color = random_file_colour(g) end
  end
  -- Movements by name: a name given twice keeps the later movement.
  local movements, latest = {}, {}
  for m = 1, g.int(1, 4) do
    local duration = g.int(2, 12)
    local movement = { name = "m" .. g.int(1, 3), dr = duration, lp = true, to = 0, drTW = duration, sc = 1, mov_bone_data = {} }
    for b = 1, #bones do
      if g.chance(0.7) then
        local frames, fi = {}, 0
        repeat
          local frame = { fi = fi, dr = 1, x = g.int(-9, 9) }
          if g.chance(0.5) then frame.color = random_file_colour(g) end
          frames[#frames + 1] = frame
          fi = fi + g.int(1, 4)
        until fi >= duration
        for i = 1, #frames - 1 do frames[i].dr = frames[i + 1].fi - frames[i].fi end
        frames[#frames].dr = duration - frames[#frames].fi
        movement.mov_bone_data[#movement.mov_bone_data + 1] = { name = "b" .. b, dl = 0, frame_data = frames }
      end
    end
    movements[m] = movement
    latest[movement.name] = movement
  end
  local textures = {}
  for i = 1, g.int(0, 3) do
    local contours = {}
    for c = 1, g.int(0, 3) do
      local vertices = {}
      for v = 1, g.int(3, 5) do vertices[v] = { x = g.int(0, 20), y = g.int(0, 20) } end
      contours[c] = { vertex = vertices }
    end
    textures[i] = { name = name .. "_t" .. i, width = 20, height = 20, pX = 0.5, pY = 0.5, contour_data = contours }
  end
  local base = os.tmpname()
  local path = base .. ".json"
  local file = assert(io.open(path, "w"))
  file:write(json({ armature_data = { { name = name, version = 1.6, bone_data = bones } },
                    animation_data = { { name = name, mov_data = movements } },
                    texture_data = textures }))
  file:close()
  local manager = ccs.ArmatureDataManager:getInstance()
  manager:addArmatureFileInfo(path)
  local what = function(text) return string.format("file seed %d: %s", seed, text) end

  local skeleton = manager:getArmatureData(name)
  t.equal(tolua.type(skeleton), "ccs.ArmatureData", what("the skeleton is read"))
  for _, bone in ipairs(bones) do
    local data = skeleton:getBoneData(bone.name)
    t.equal(tolua.type(data), "ccs.BoneData", what("bone " .. bone.name))
    t.check(rawequal(skeleton:getBoneData(bone.name), data), what("the same bone box twice"))
    same_colour(data:getColor(), file_colour(bone.color), what("bone " .. bone.name .. " colour"))
    for i, display in ipairs(bone.display_data) do
      t.equal(tolua.type(data:getDisplayData(i - 1)), DISPLAY_TYPES[display.displayType],
              what(bone.name .. " display " .. (i - 1)))
    end
    t.check(data:getDisplayData(#bone.display_data) == nil, what(bone.name .. ": no display past the last"))
  end
  t.check(skeleton:getBoneData("b" .. (#bones + 1)) == nil, what("no bone of an unknown name"))

  local animation = manager:getAnimationData(name)
  local count = 0
  for _ in pairs(latest) do count = count + 1 end
  t.equal(animation:getMovementCount(), count, what("getMovementCount counts the names"))
  for movement_name, movement in pairs(latest) do
    local data = animation:getMovement(movement_name)
    t.equal(tolua.type(data), "ccs.MovementData", what("movement " .. movement_name))
    local present = {}
    for _, bone_movement in ipairs(movement.mov_bone_data) do
      present[bone_movement.name] = true
      local bone_data = data:getMovementBoneData(bone_movement.name)
      t.equal(tolua.type(bone_data), "ccs.MovementBoneData", what(movement_name .. "/" .. bone_movement.name))
      for i, frame in ipairs(bone_movement.frame_data) do
        local frame_data = bone_data:getFrameData(i - 1)
        t.equal(tolua.type(frame_data), "ccs.FrameData", what(movement_name .. "/" .. bone_movement.name .. " frame " .. (i - 1)))
        same_colour(frame_data:getColor(), file_colour(frame.color),
                    what(movement_name .. "/" .. bone_movement.name .. " frame " .. (i - 1) .. " colour"))
      end
    end
    for _, bone in ipairs(bones) do
      if not present[bone.name] then
        t.check(data:getMovementBoneData(bone.name) == nil, what(movement_name .. " moves no " .. bone.name))
      end
    end
  end
  t.check(animation:getMovement("m4") == nil, what("no movement of an unknown name"))

  for _, texture in ipairs(textures) do
    local data = manager:getTextureData(texture.name)
    t.equal(tolua.type(data), "ccs.TextureData", what("texture " .. texture.name))
    for c = 1, #texture.contour_data do
      t.equal(tolua.type(data:getContourData(c - 1)), "ccs.ContourData", what(texture.name .. " outline " .. (c - 1)))
    end
    t.check(data:getContourData(#texture.contour_data) == nil, what(texture.name .. ": no outline past the last"))
  end
  manager:removeArmatureFileInfo(path)
  t.check(manager:getArmatureData(name) == nil and manager:getAnimationData(name) == nil,
          what("removing the file drops its data"))
  os.remove(path)
  os.remove(base)
end

for seed = 1, 60 do from_file(seed) end

t.done()
