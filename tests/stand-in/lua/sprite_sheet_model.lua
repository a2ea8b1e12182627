-- Sprite sheets, the sprites made of their frames, sprite batches and frame animations against a
-- plain model of their rules, over seeded random cases: sheets of every format the frame cache
-- reads (written as files and as text), the frames and aliases they give, what a sprite of each
-- frame shows under flips, the atlas order of a batch's sprites after adds, removals, re-adds and
-- reorders, and animation files played by Animate.

local t = require("harness")

local image = "../bindings/text/fixtures/terrain.png"
local folder = os.tmpname() .. "_sheets"
os.execute("mkdir -p '" .. folder .. "'")
do -- the sheets' texture, beside them under its own name
  local from = assert(io.open(image, "rb"))
  local to = assert(io.open(folder .. "/terrain.png", "wb"))
  to:write(from:read("*a"))
  from:close()
  to:close()
end

local frames = cc.SpriteFrameCache:getInstance()
local texture = cc.Director:getInstance():getTextureCache():addImage(image)
t.check(texture ~= nil, "the sheet texture loads")

-- ---- property lists

local function xml(value)
  local kind = type(value)
  if kind == "table" and value.real then return "<real>" .. value.real .. "</real>" end
  if kind == "table" and value.int then return "<integer>" .. value.int .. "</integer>" end
  if kind == "table" and value.empty_array then return "<array/>" end
  if kind == "boolean" then return value and "<true/>" or "<false/>" end
  if kind == "number" then return "<real>" .. value .. "</real>" end
  if kind == "string" then return "<string>" .. value .. "</string>" end
  local parts = {}
  if value[1] ~= nil then
    for _, v in ipairs(value) do parts[#parts + 1] = xml(v) end
    return "<array>" .. table.concat(parts) .. "</array>"
  end
  local keys = {}
  for k in pairs(value) do keys[#keys + 1] = k end
  table.sort(keys)
  for _, k in ipairs(keys) do parts[#parts + 1] = "<key>" .. k .. "</key>" .. xml(value[k]) end
  return "<dict>" .. table.concat(parts) .. "</dict>"
end

local function plist(root)
  return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">' .. xml(root) .. "</plist>\n"
end

local function write(path, text)
  local file = assert(io.open(path, "w"))
  file:write(text)
  file:close()
end

-- ---- sheets and the frames they mean

local function int(lo, hi) return math.random(lo, hi) end
local function half(lo, hi) return math.random(lo * 2, hi * 2) / 2 end

-- One random frame in the given format: the plist entry and the frame it means.
local function random_frame(format)
  local w, h = int(1, 40), int(1, 30)
  local x, y = int(0, 138 - w), int(0, 52 - h)
  local rotated = format >= 2 and math.random() < 0.5
  local trimmed = math.random() < 0.6
  local ow = trimmed and w + int(0, 12) or w
  local oh = trimmed and h + int(0, 12) or h
  local ox = trimmed and half(-(ow - w) / 2, (ow - w) / 2) or 0
  local oy = trimmed and half(-(oh - h) / 2, (oh - h) / 2) or 0
  local want = { rect = { x = x, y = y, width = w, height = h }, offset = { x = ox, y = oy },
                 original = { width = ow, height = oh }, rotated = rotated }
  local point = string.format("{%s,%s}", ox, oy)
  if format == 0 then
    -- Original sizes are whole and unsigned: a fraction is cut, a sign dropped.
    local rw, rh = ow + (math.random() < 0.3 and 0.75 or 0), oh
    if math.random() < 0.3 then rw = -rw end
    return { x = { int = x }, y = { real = y }, width = w, height = { int = h }, offsetX = ox,
             offsetY = oy, originalWidth = rw, originalHeight = { int = rh } }, want
  elseif format == 1 or format == 2 then
    local entry = { frame = string.format("{{%d,%d},{%d,%d}}", x, y, w, h), offset = point,
                    sourceSize = string.format("{%d, %d}", ow, oh) }
    -- Format 1 has no rotation: a flag there is not read.
    if format == 2 then
      entry.rotated = rotated
    elseif math.random() < 0.5 then
      entry.rotated = true
    end
    return entry, want
  end
  -- Format 3: the rectangle's size is the sprite's, whatever the texture rectangle says.
  return { spriteSize = string.format("{%d,%d}", w, h), spriteOffset = point,
           spriteSourceSize = string.format("{%d,%d}", ow, oh),
           textureRect = string.format("{{%d,%d},{%d,%d}}", x, y, int(0, 50), int(0, 50)),
           textureRotated = rotated, spriteTrimmed = trimmed }, want
end

local sheet_count = 0
-- A random sheet: its plist table, the frames it means by name, and its aliases.
local function random_sheet(format)
  sheet_count = sheet_count + 1
  local entries, want, aliases = {}, {}, {}
  for i = 1, int(1, 8) do
    local name = string.format("s%d_f%d.png", sheet_count, i)
    local entry, frame = random_frame(format)
    if format == 3 then
      entry.aliases = {}
      for a = 1, int(0, 2) do
        local alias = string.format("s%d_alias%d_%d", sheet_count, i, a)
        entry.aliases[#entry.aliases + 1] = alias
        aliases[alias] = name
      end
      if #entry.aliases == 0 then entry.aliases = nil end
    end
    entries[name], want[name] = entry, frame
  end
  local root = { frames = entries, metadata = { format = { int = format } } }
  return root, want, aliases
end

local function check_frame(frame, want, what)
  t.check(frame ~= nil, what .. ": no frame")
  t.close(frame:getRect(), want.rect, what .. " rect")
  t.close(frame:getOffset(), want.offset, what .. " offset")
  t.close(frame:getOriginalSize(), want.original, what .. " original size")
  t.equal(frame:isRotated(), want.rotated, what .. " rotated")
end

-- What a sprite shows of a frame under flips.
local function check_sprite(sprite, want, fx, fy, what)
  sprite:setFlippedX(fx)
  sprite:setFlippedY(fy)
  t.close(sprite:getContentSize(), want.original, what .. " content size")
  t.close(sprite:getTextureRect(), want.rect, what .. " texture rect")
  t.equal(sprite:isTextureRectRotated(), want.rotated, what .. " rotated")
  local ox, oy = want.offset.x, want.offset.y
  t.close(sprite:getOffsetPosition(),
          { x = (fx and -ox or ox) + (want.original.width - want.rect.width) / 2,
            y = (fy and -oy or oy) + (want.original.height - want.rect.height) / 2 },
          string.format("%s offset position (flips %s %s)", what, tostring(fx), tostring(fy)))
end

local all = {} -- every frame loaded, by name: the animations below use them

local function sheets(seed)
  math.randomseed(seed)
  local format = seed % 4
  local root, want, aliases = random_sheet(format)
  local name = string.format("%s/sheet%d.plist", folder, seed)
  local by = seed % 3
  if by == 0 then -- a file naming its texture
    root.metadata.textureFileName = "terrain.png"
    write(name, plist(root))
    frames:addSpriteFrames(name)
  elseif by == 1 then -- a file with the texture given
    write(name, plist(root))
    frames:addSpriteFrames(name, texture)
  else
    frames:addSpriteFramesWithFileContent(plist(root), texture)
  end
  -- A sheet that names a frame the cache has already keeps the cached one.
  local again = { frames = {}, metadata = { format = { int = 1 } } }
  local first = next(want)
  again.frames[first] = { frame = "{{0,0},{3,3}}", offset = "{0,0}", sourceSize = "{3,3}" }
  frames:addSpriteFramesWithFileContent(plist(again), texture)

  for frame_name, frame in pairs(want) do
    local what = string.format("seed %d format %d frame %s", seed, format, frame_name)
    local got = frames:getSpriteFrame(frame_name)
    check_frame(got, frame, what)
    local sheet_texture = by == 0 and cc.Director:getInstance():getTextureCache():addImage(folder .. "/terrain.png") or texture
    t.check(got:getTexture() == sheet_texture, what .. ": the sheet's texture")
    local sprite = cc.Sprite:createWithSpriteFrameName(frame_name)
    t.check(sprite:getSpriteFrame() == got, what .. ": the sprite's frame is the cached one")
    t.check(sprite:isFrameDisplayed(got), what .. ": frame displayed")
    for _, flips in ipairs({ { false, false }, { true, false }, { false, true }, { true, true } }) do
      check_sprite(sprite, frame, flips[1], flips[2], what)
    end
    all[frame_name] = { frame = got, want = frame }
  end
  for alias, target in pairs(aliases) do
    t.check(frames:getSpriteFrame(alias) == frames:getSpriteFrame(target), "alias " .. alias)
    local sprite = cc.Sprite:createWithSpriteFrameName(alias)
    check_sprite(sprite, want[target], math.random() < 0.5, math.random() < 0.5, "alias " .. alias)
  end
end

for seed = 1, 80 do sheets(seed) end

-- ---- a sprite's frame, texture rectangle and animation frames set after it is made

do
  math.randomseed(4242)
  local names = {}
  for name in pairs(all) do names[#names + 1] = name end
  table.sort(names)
  local sprite = cc.Sprite:createWithTexture(texture)
  local offset = { x = 0, y = 0 } -- the offset of the last frame shown
  for step = 1, 300 do
    local what = "step " .. step
    local fx, fy = math.random() < 0.5, math.random() < 0.5
    local choice = math.random(4)
    local want, shown
    if choice == 1 then
      local name = names[math.random(#names)]
      if math.random() < 0.5 then sprite:setSpriteFrame(name) else sprite:setSpriteFrame(all[name].frame) end
      want, shown = all[name].want, all[name].frame
      t.check(sprite:isFrameDisplayed(all[name].frame), what .. ": frame displayed")
    elseif choice == 2 then
      local r = { x = int(0, 100), y = int(0, 30), width = int(0, 38), height = int(0, 22) }
      if math.random() < 0.5 then
        sprite:setTextureRect(r)
        want = { rect = r, rotated = false, original = { width = r.width, height = r.height } }
      else
        local rotated, size = math.random() < 0.5, { width = r.width + int(0, 9), height = r.height + int(0, 9) }
        sprite:setTextureRect(r, rotated, size)
        want = { rect = r, rotated = rotated, original = size }
      end
      -- The offset stays the last frame's: a rectangle set alone keeps it.
      want.offset = offset
    elseif choice == 3 then
      local name = names[math.random(#names)]
      local animation = cc.Animation:createWithSpriteFrames({ all[name].frame }, 0.1)
      cc.AnimationCache:getInstance():addAnimation(animation, "one")
      sprite:setDisplayFrameWithAnimationName("one", 0)
      want, shown = all[name].want, all[name].frame
    else
      -- A new image shows whole and centred: no frame's trim is left.
      sprite:setTexture(image)
      want = { rect = { x = 0, y = 0, width = 138, height = 52 }, rotated = false,
               original = { width = 138, height = 52 }, offset = { x = 0, y = 0 } }
    end
    if choice ~= 2 then offset = want.offset end
    check_sprite(sprite, want, fx, fy, what)
    -- The sprite's frame: the one set last while the sprite shows it, else one of what it shows.
    local frame = sprite:getSpriteFrame()
    check_frame(frame, want, what .. " sprite frame")
    t.check(shown == nil or frame == shown, what .. ": the frame set is the sprite's")
  end
  -- Frames with the same rectangle of the same texture but another offset show elsewhere.
  local a = cc.SpriteFrame:createWithTexture(texture, { x = 2, y = 2, width = 8, height = 8 }, false,
                                             { x = 1, y = 0 }, { width = 12, height = 8 })
  local b = cc.SpriteFrame:createWithTexture(texture, { x = 2, y = 2, width = 8, height = 8 }, false,
                                             { x = -1, y = 0 }, { width = 12, height = 8 })
  sprite:setSpriteFrame(a)
  t.check(sprite:isFrameDisplayed(a) and not sprite:isFrameDisplayed(b), "a frame of another offset is not displayed")
end

-- ---- removing frames and adding their sheets again

-- The model: a sheet added (as a file or as text) has all its frames in the cache afterwards,
-- whatever was removed before; each removal drops the frames it names.
local function removal_case(seed)
  math.randomseed(seed)
  local textures = { texture, cc.Director:getInstance():getTextureCache():addImage(folder .. "/terrain.png") }
  local list = {}
  for k = 1, 4 do
    local names, entries = {}, {}
    for i = 1, int(1, 4) do
      local name = string.format("r%d_%d_%d", seed, k, i)
      names[#names + 1] = name
      entries[name] = { frame = string.format("{{%d,0},{4,4}}", i), offset = "{0,0}", sourceSize = "{4,4}" }
    end
    local text = plist({ frames = entries, metadata = { format = { int = 1 } } })
    local path = string.format("%s/removal%d_%d.plist", folder, seed, k)
    write(path, text)
    list[k] = { names = names, text = text, path = path, texture = textures[(k - 1) % 2 + 1] }
  end
  local present = {}
  local function add(k, how)
    local sheet = list[k]
    if how == 1 then frames:addSpriteFrames(sheet.path, sheet.texture)
    else frames:addSpriteFramesWithFileContent(sheet.text, sheet.texture) end
    for _, name in ipairs(sheet.names) do present[name] = sheet.texture end
  end
  for step = 1, 40 do
    local op, k = int(1, 7), int(1, 4)
    local sheet = list[k]
    if op <= 2 then
      add(k, op)
    elseif op == 3 then
      local name = sheet.names[int(1, #sheet.names)]
      frames:removeSpriteFrameByName(name)
      present[name] = nil
    elseif op == 4 then
      frames:removeSpriteFramesFromFile(sheet.path)
      for _, name in ipairs(sheet.names) do present[name] = nil end
    elseif op == 5 then
      frames:removeSpriteFramesFromFileContent(sheet.text)
      for _, name in ipairs(sheet.names) do present[name] = nil end
    elseif op == 6 then
      frames:removeSpriteFramesFromTexture(sheet.texture)
      for name, owner in pairs(present) do
        if owner == sheet.texture then present[name] = nil end
      end
    else
      add(k, 1)
      add(k, 2)
    end
    for _, each in ipairs(list) do
      for _, name in ipairs(each.names) do
        local got = frames:getSpriteFrame(name)
        t.check((got ~= nil) == (present[name] ~= nil),
                string.format("seed %d step %d (op %d on sheet %d): frame %s %s", seed, step, op, k, name,
                              present[name] and "missing" or "still there"))
      end
    end
  end
end

-- ---- batches: atlas order

-- The model: the sprites in atlas order are those added in the order they came (each followed by
-- its children) until the batch sorts, and after a sort the tree in z order, children below 0
-- before their parent.
local function batch_case(seed)
  math.randomseed(seed)
  local batch = cc.SpriteBatchNode:createWithTexture(texture)
  local nodes = {} -- model nodes: { sprite, parent (model node or nil for the batch), z, arrival, kids }
  local order = {} -- the model's atlas order
  local arrival = 0
  local root = { kids = {} }
  local function inside(node) return node.parent ~= nil end
  local function append(node)
    order[#order + 1] = node
    for _, kid in ipairs(node.kids) do append(kid) end
  end
  local function drop(node)
    for i, n in ipairs(order) do
      if n == node then table.remove(order, i) break end
    end
    for _, kid in ipairs(node.kids) do drop(kid) end
  end
  local function attached(node)
    while node.parent and node.parent ~= root do node = node.parent end
    return node.parent == root
  end
  local function sorted(kids)
    local list = { unpack(kids) }
    table.sort(list, function(a, b) return a.z < b.z or (a.z == b.z and a.arrival < b.arrival) end)
    return list
  end
  local function sort_all()
    order = {}
    local function walk(node)
      -- the children stay in their sorted order: a sprite added again brings them in that order
      local kids = sorted(node.kids)
      node.kids = kids
      for _, kid in ipairs(kids) do if kid.z < 0 then walk(kid) end end
      if node ~= root then order[#order + 1] = node end
      for _, kid in ipairs(kids) do if kid.z >= 0 then walk(kid) end end
    end
    walk(root)
  end
  local function check(what)
    local got = batch:getDescendants()
    t.equal(#got, #order, what .. ": descendants")
    for i, node in ipairs(order) do
      t.check(got[i] == node.sprite, string.format("%s: descendant %d is sprite %d", what, i, node.id))
      t.equal(node.sprite:getAtlasIndex(), i - 1, string.format("%s: atlas index of sprite %d", what, node.id))
      t.check(node.sprite:getBatchNode() == batch, what .. ": batch of a drawn sprite")
    end
    for _, node in ipairs(nodes) do
      if not attached(node) then
        t.check(node.sprite:getBatchNode() == nil, string.format("%s: sprite %d left the batch", what, node.id))
      end
    end
  end
  for step = 1, 60 do
    local what = string.format("seed %d step %d", seed, step)
    local op = math.random(13)
    local live = {}
    for _, node in ipairs(nodes) do if attached(node) then live[#live + 1] = node end end
    if op <= 4 or #live == 0 then
      -- a new sprite, or one removed before, under the batch or under a drawn sprite
      local node
      local free = {}
      for _, n in ipairs(nodes) do if not inside(n) then free[#free + 1] = n end end
      if #free > 0 and math.random() < 0.4 then
        node = free[math.random(#free)]
      else
        node = { sprite = cc.Sprite:createWithTexture(texture, { x = int(0, 100), y = 0, width = 4, height = 4 }),
                 kids = {}, id = #nodes + 1 }
        nodes[#nodes + 1] = node
      end
      local parent = (#live > 0 and math.random() < 0.5) and live[math.random(#live)] or root
      node.z, node.parent = int(-2, 2), parent
      arrival = arrival + 1
      node.arrival = arrival
      parent.kids[#parent.kids + 1] = node;
      (parent == root and batch or parent.sprite):addChild(node.sprite, node.z)
      append(node)
    elseif op <= 6 then
      local node = live[math.random(#live)]
      local kids = node.parent.kids
      for i, n in ipairs(kids) do if n == node then table.remove(kids, i) break end end
      node.sprite:removeFromParent()
      drop(node)
      node.parent = nil
    elseif op == 7 then
      -- a new z (the same z changes nothing)
      local node, z = live[math.random(#live)], int(-2, 2)
      if z ~= node.z then
        arrival = arrival + 1
        node.z, node.arrival = z, arrival
      end
      node.sprite:setLocalZOrder(z)
    elseif op == 8 then
      -- a reorder by the parent: the sprite arrives last, except in the batch itself at the z it
      -- has already
      local node = live[math.random(#live)]
      local z = math.random() < 0.5 and node.z or int(-2, 2)
      if z ~= node.z or node.parent ~= root then
        arrival = arrival + 1
        node.z, node.arrival = z, arrival
      end
      (node.parent == root and batch or node.parent.sprite):reorderChild(node.sprite, z)
    elseif op <= 10 then
      batch:sortAllChildren()
      sort_all()
    elseif op == 11 then
      local node = live[math.random(#live)]
      for _, kid in ipairs(node.kids) do
        drop(kid)
        kid.parent = nil
      end
      node.kids = {}
      node.sprite:removeAllChildrenWithCleanup(true)
    elseif op == 12 and #root.kids > 0 then
      local at = math.random(#root.kids)
      local node = table.remove(root.kids, at)
      drop(node)
      node.parent = nil
      batch:removeChildAtIndex(at - 1, true)
    elseif math.random() < 0.2 then
      for _, kid in ipairs(root.kids) do kid.parent = nil end
      root.kids, order = {}, {}
      batch:removeAllChildrenWithCleanup(true)
    end
    check(what)
  end
end

for seed = 1, 60 do batch_case(seed) end

-- ---- animation files and Animate

local function animation_case(seed)
  math.randomseed(seed)
  local names = {}
  for name in pairs(all) do names[#names + 1] = name end
  table.sort(names)
  local version = seed % 2 + 1
  local list, want = {}, {}
  -- Half the files of version 2 name a sheet of their own (beside them) that they draw from.
  local sheet_name, sheet_want
  if seed % 4 == 1 then
    local root
    root, sheet_want = random_sheet(int(0, 3))
    root.metadata.textureFileName = "terrain.png"
    sheet_name = string.format("animation_sheet%d.plist", seed)
    write(folder .. "/" .. sheet_name, plist(root))
    names = {}
    for name in pairs(sheet_want) do names[#names + 1] = name end
    table.sort(names)
  end
  for a = 1, int(1, 4) do
    local key = string.format("anim%d_%d", seed, a)
    local count = math.random() < 0.1 and 0 or int(1, 6)
    local entry, model = {}, { frames = {}, units = {} }
    local frame_names = {}
    for f = 1, count do
      local name = math.random() < 0.15 and "missing.png" or names[math.random(#names)]
      local units = version == 2 and half(0.5, 3) or 1
      frame_names[f] = version == 1 and name or { spriteframe = name, delayUnits = units }
      if name ~= "missing.png" then
        model.frames[#model.frames + 1] = sheet_name and name or all[name].frame
        model.units[#model.units + 1] = units
      end
    end
    entry.frames = count > 0 and frame_names or { empty_array = true }
    if version == 1 then
      entry.delay = half(0.5, 2) / 10
      model.delay, model.loops, model.restore = entry.delay, 1, false
    else
      entry.delayPerUnit = half(0.5, 2) / 10
      model.delay = entry.delayPerUnit
      if math.random() < 0.7 then
        entry.loops = { int = int(1, 3) }
        model.loops = entry.loops.int
      else
        model.loops = 1
      end
      model.restore = math.random() < 0.5
      entry.restoreOriginalFrame = model.restore
    end
    list[key] = entry
    -- An animation that lists no frames is not added, nor one of version 1 none of whose frames
    -- are in the cache.
    if (version == 2 and count > 0) or #model.frames > 0 then want[key] = model end
  end
  local path = string.format("%s/animations%d.plist", folder, seed)
  local root = { animations = list }
  if version == 2 then root.properties = { format = { int = 2 }, spritesheets = sheet_name and { sheet_name } or { empty_array = true } } end
  write(path, plist(root))
  local cache = cc.AnimationCache:getInstance()
  cache:addAnimations(path)
  for _, model in pairs(want) do
    for i, frame in ipairs(model.frames) do
      if type(frame) == "string" then
        check_frame(frames:getSpriteFrame(frame), sheet_want[frame], "animation sheet frame " .. frame)
        model.frames[i] = frames:getSpriteFrame(frame)
      end
    end
  end
  for key in pairs(list) do
    local what = string.format("seed %d animation %s", seed, key)
    local model = want[key]
    local animation = cache:getAnimation(key)
    if not model then
      t.check(animation == nil, what .. ": not added")
    else
      t.check(animation ~= nil, what .. ": added")
      t.close(animation:getDelayPerUnit(), model.delay, what .. " delay")
      t.equal(animation:getLoops(), model.loops, what .. " loops")
      t.equal(animation:getRestoreOriginalFrame(), model.restore, what .. " restore")
      local got = animation:getFrames()
      t.equal(#got, #model.frames, what .. " frame count")
      local total = 0
      for i, frame in ipairs(got) do
        t.check(frame:getSpriteFrame() == model.frames[i], what .. " frame " .. i)
        t.close(frame:getDelayUnits(), model.units[i], what .. " units " .. i)
        total = total + model.units[i]
      end
      t.close(animation:getTotalDelayUnits(), total, what .. " total units")
      t.close(animation:getDuration(), total * model.delay, what .. " duration")
      if #model.frames > 0 then
        -- Animate: the frame shown at each time is the last of the loop whose start it passed.
        local starts, acc = {}, 0
        for i, units in ipairs(model.units) do starts[i], acc = acc / total, acc + units end
        local sprite = cc.Sprite:createWithTexture(texture, { x = 1, y = 1, width = 5, height = 5 })
        local original = sprite:getSpriteFrame()
        local action = cc.Animate:create(animation)
        t.close(action:getDuration(), total * model.delay * model.loops, what .. " action duration")
        action:startWithTarget(sprite)
        local time = 0
        while time < 1 do
          time = math.min(1, time + math.random() * 0.2)
          local inner = time < 1 and (time * model.loops) % 1 or 1
          local near = false
          for _, s in ipairs(starts) do near = near or math.abs(s - inner) < 1e-3 end
          near = near or (time < 1 and inner > 1 - 1e-3)
          if not near then
            action:update(time)
            local shown = 1
            for i, s in ipairs(starts) do if s <= inner then shown = i end end
            t.check(sprite:getSpriteFrame() == model.frames[shown],
                    string.format("%s: at %.4f frame %d shown", what, time, shown))
          end
        end
        action:stop()
        local back = sprite:getSpriteFrame()
        if model.restore then
          t.check(back:getRect().x == 1 and back:getRect().width == 5, what .. ": original frame restored")
        else
          t.check(back == model.frames[#model.frames], what .. ": last frame stays")
        end
        t.check(original ~= nil, what .. ": a sprite has a frame")
      end
    end
  end
end

for seed = 1, 40 do animation_case(seed) end
-- Last: removals from a texture take the frames of every sheet on it.
for seed = 1, 30 do removal_case(seed) end

os.execute("rm -rf '" .. folder .. "'")
io.stdout:write("sprite sheet model: 80 sheets, 300 sprite steps, 30 removal runs, 60 batches, 40 animation files\n")
