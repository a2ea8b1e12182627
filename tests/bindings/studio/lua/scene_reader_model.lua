-- Seeded random scene files against a model of the scene reader: every object's members (a member
-- of another kind reads as left out, a boolean may be a number, colours and opacity held to 0 to
-- 255), its children in order, its components of every kind with their values, both attach
-- types, the first object of a tag, and malformed documents that build only what is well formed.
local t = require("harness")
local seeded = require("seeded")

local folder = assert(os.getenv("TMPDIR"), "TMPDIR names the test's folder")
local function write(name, text)
  local f = assert(io.open(folder .. "/" .. name, "wb"))
  f:write(text)
  f:close()
  return folder .. "/" .. name
end
do
  local png = assert(io.open("fixtures/readers/tree.png", "rb"))
  write("tree.png", png:read("*a"))
  png:close()
end

write("ui.json", '{"designWidth":30,"designHeight":20,"widgetTree":{"classname":"Layout",' ..
              '"options":{"name":"wroot"}}}')
-- What an object's node has of its own: a plain node, or the render node standing for it.
local DEFAULTS = {
  node = { type = "cc.Node", name = "", anchor = 0, cascade = false },
  CCSprite = { type = "cc.Sprite", name = "", anchor = 0.5, cascade = false },
}
do
  local layout = ccui.Layout:create()
  DEFAULTS.GUIComponent = { type = "ccui.Layout", name = "wroot", anchor = layout:getAnchorPoint().x,
                            cascade = layout:isCascadeColorEnabled(),
                            cascadeOpacity = layout:isCascadeOpacityEnabled() }
  t.equal(layout:getAnchorPoint().y, DEFAULTS.GUIComponent.anchor, "a layout's anchor")
end

local function json(v)
  if type(v) == "table" then
    local parts = {}
    if v.array or v[1] ~= nil then
      for _, e in ipairs(v) do parts[#parts + 1] = json(e) end
      return "[" .. table.concat(parts, ",") .. "]"
    end
    for _, k in ipairs(v.order or {}) do parts[#parts + 1] = string.format("%q:%s", k, json(v[k])) end
    return "{" .. table.concat(parts, ",") .. "}"
  end
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) == "number" and v == math.floor(v) then return string.format("%d", v) end
  if type(v) == "number" then return string.format("%.17g", v) end
  return tostring(v)
end
-- An object whose members keep the order they were set in.
local function object() return { order = {} } end
local function set(o, k, v)
  o.order[#o.order + 1] = k
  o[k] = v
end

local function clamp(v) return math.max(0, math.min(255, v)) end
-- A boolean read back, or nil for a value of another kind.
local function boolean(v)
  if type(v) == "boolean" then return v end
  if type(v) == "number" then return v ~= 0 end
  return nil
end

local function generate(g, attach)
  local files, wordn = 0, 0
  local function word()
    wordn = wordn + 1
    return "w" .. g.int(0, 99) .. "_" .. wordn
  end
  local function num() return g.int(-4000, 4000) / 8 end
  local function bool()
    if g.chance(0.5) then return g.chance(0.5) end
    return g.int(0, 2)
  end
  -- Each member: how it is made, how the model reads it (nil for a value of another kind, which
  -- is left out) and the default of a plain node.
  local members = {
    { "name", word, function(v) return type(v) == "string" and v or nil end, "" },
    { "objecttag", function() return g.int(0, 12) end, function(v) return type(v) == "number" and v or nil end, -1 },
    { "x", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "y", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "zorder", function() return g.int(-5, 5) end, function(v) return type(v) == "number" and v or nil end, 0 },
    { "visible", bool, boolean, true },
    { "rotation", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "scalex", num, function(v) return type(v) == "number" and v or nil end, 1 },
    { "scaley", num, function(v) return type(v) == "number" and v or nil end, 1 },
    { "anchorpointx", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "anchorpointy", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "skewx", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "skewy", num, function(v) return type(v) == "number" and v or nil end, 0 },
    { "opacity", function() return g.int(-20, 300) end, function(v) return type(v) == "number" and clamp(v) or nil end, 255 },
    { "colorr", function() return g.int(-20, 300) end, function(v) return type(v) == "number" and clamp(v) or nil end, 255 },
    { "colorg", function() return g.int(-20, 300) end, function(v) return type(v) == "number" and clamp(v) or nil end, 255 },
    { "colorb", function() return g.int(-20, 300) end, function(v) return type(v) == "number" and clamp(v) or nil end, 255 },
    { "cascadecolor", bool, boolean, false },
    { "cascadeopacity", bool, boolean, false },
  }

  -- A component and what it must read as (nil when it is not made).
  local function component(want)
    local c, kind = object(), g.pick({ "CCComAttribute", "CCComController", "CCComAudio", "CCSprite",
                                       "CCSprite", "GUIComponent", "CCUnknown", "none" })
    if kind ~= "none" then set(c, "classname", kind) end
    local name = kind
    if g.chance(0.8) then
      name = word()
      set(c, "name", name)
    elseif g.chance(0.3) then
      set(c, "name", 7)  -- of another kind: the class's name stays
    end
    local made = { kind = kind, name = name }
    if kind == "CCComAttribute" then
      files = files + 1
      local attrs, values = object(), {}
      for i = 1, g.int(0, 4) do
        local key, v = "k" .. i, g.pick({ g.int(-99, 99), word(), g.chance(0.5), g.int(-99, 99) + 0.5 })
        set(attrs, key, v)
        values[key] = v
      end
      local file = string.format("attr_%d_%d.json", attach, files)
      local path = write(file, json(attrs))
      local data = object()
      set(data, "path", g.chance(0.3) and path or file)
      set(c, "fileData", data)
      made.values, made.type = values, "ccs.ComAttribute"
    elseif kind == "CCComController" then
      made.type = "ccs.ComController"
    elseif kind == "CCComAudio" then
      local loop = bool()
      set(c, "loop", loop)
      local data = object()
      set(data, "path", "sound" .. g.int(1, 3) .. ".ogg")
      set(c, "fileData", data)
      made.type, made.loop, made.file = "ccs.ComAudio", boolean(loop), data.path
    elseif kind == "CCSprite" or kind == "GUIComponent" then
      local data, readable = object(), g.chance(0.7)
      local image = kind == "CCSprite" and "tree.png" or "ui.json"
      set(data, "path", (g.chance(0.3) and folder .. "/" or "") .. (readable and image or "missing.png"))
      set(c, "fileData", data)
      if readable then made.type, made.render = "ccs.ComRender", true
      else made = nil end
    else
      made = nil
    end
    return c, made
  end

  local tagFirst = {}
  local order = {}
  local function gameobject(depth)
    local o, want = object(), { components = {}, children = {} }
    for _, m in ipairs(members) do
      if g.chance(0.6) then
        local v = m[2]()
        if g.chance(0.1) then v = g.pick({ "text", g.chance(0.5) }) end
        if m[1] == "name" and type(v) == "boolean" then v = 5 end
        set(o, m[1], v)
        local read = m[3](v)
        if read ~= nil then want[m[1]] = read end
      end
    end
    if g.chance(0.7) then
      local list = { array = true }
      for _ = 1, g.int(0, 4) do
        local c, made = component(want)
        list[#list + 1] = c
        if made and made.render then want.render = made end
        if made then want.components[#want.components + 1] = made end
      end
      set(o, "components", g.chance(0.05) and 7 or list)
      if o.components == 7 then want.components, want.render = {}, nil end
      -- Taken in the file's order (but the render component standing for the object): a name
      -- taken before leaves the later component out.
      local names = {}
      for _, made in ipairs(want.components) do
        if not (attach == 1 and made == want.render) then
          made.shadowed = names[made.name]
          names[made.name] = true
        end
      end
    end
    order[#order + 1] = want
    local tag = want.objecttag or -1
    if not tagFirst[tag] then tagFirst[tag] = want end
    if depth < 3 and g.chance(0.6) then
      local list = { array = true }
      for _ = 1, g.int(0, 3) do
        if g.chance(0.08) then
          list[#list + 1] = g.pick({ 3, "x", { array = true } })
        else
          local child, childWant = gameobject(depth + 1)
          list[#list + 1] = child
          want.children[#want.children + 1] = childWant
        end
      end
      set(o, "gameobjects", list)
    end
    return o, want
  end
  local root, want = gameobject(0)
  return json(root), want, tagFirst
end

local function describe(node) return tolua.type(node) .. " '" .. tostring(node:getName()) .. "'" end

-- Compares one object with the model; the first difference raises with its path.
local function compare(node, want, attach, path)
  local where = path .. "/" .. describe(node)
  local render = attach == 1 and want.render
  local own = DEFAULTS[render and render.kind or "node"]
  want.node = node
  t.equal(tolua.type(node), own.type, where .. " type")
  local function num(got, v, default, what)
    if v == nil then v = default end
    t.check(t.near(got, v, 1e-3), string.format("%s %s: got %s, expected %s", where, what, got, v))
  end
  t.equal(node:getName(), want.name or own.name, where .. " name")
  t.equal(node:getTag(), want.objecttag or -1, where .. " tag")
  num(node:getPositionX(), want.x, 0, "x")
  num(node:getPositionY(), want.y, 0, "y")
  t.equal(node:getLocalZOrder(), want.zorder or 0, where .. " z order")
  local visible = want.visible
  if visible == nil then visible = true end
  t.equal(node:isVisible(), visible, where .. " visible")
  num(node:getRotation(), want.rotation, 0, "rotation")
  num(node:getScaleX(), want.scalex, 1, "scale x")
  num(node:getScaleY(), want.scaley, 1, "scale y")
  local anchor = node:getAnchorPoint()
  num(anchor.x, want.anchorpointx, own.anchor, "anchor x")
  num(anchor.y, want.anchorpointy, own.anchor, "anchor y")
  num(node:getSkewX(), want.skewx, 0, "skew x")
  num(node:getSkewY(), want.skewy, 0, "skew y")
  t.equal(node:getOpacity(), want.opacity or 255, where .. " opacity")
  local color = node:getColor()
  t.equal(color.r, want.colorr or 255, where .. " red")
  t.equal(color.g, want.colorg or 255, where .. " green")
  t.equal(color.b, want.colorb or 255, where .. " blue")
  local function flag(v, default)
    if v == nil then return default end
    return v
  end
  t.equal(node:isCascadeColorEnabled(), flag(want.cascadecolor, own.cascade), where .. " cascade colour")
  t.equal(node:isCascadeOpacityEnabled(), flag(want.cascadeopacity, own.cascadeOpacity or own.cascade),
          where .. " cascade opacity")

  local renderNodes = {}
  for _, c in ipairs(want.components) do
    local got = node:getComponent(c.name)
    if attach == 1 and c == want.render then
      t.check(tolua.type(got) ~= "ccs.ComRender" or not rawequal(got:getNode(), node),
              where .. " the render component stands as the node itself")
    elseif not c.shadowed then
      t.check(got ~= nil, where .. " component " .. c.name)
      t.equal(tolua.type(got), c.type, where .. " component " .. c.name)
      if c.values then
        for k, v in pairs(c.values) do
          local read
          if type(v) == "boolean" then read = got:getBool(k)
          elseif type(v) == "string" then read = got:getString(k)
          elseif v == math.floor(v) then read = got:getInt(k)
          else read = got:getFloat(k) end
          t.equal(read, v, where .. " attribute " .. k)
        end
      elseif c.loop ~= nil then
        t.equal(got:isLoop(), c.loop, where .. " loop of " .. c.name)
        t.check(got:getFile():find(c.file, 1, true), where .. " file of " .. c.name .. ": " .. got:getFile())
      elseif c.render then
        local shown = got:getNode()
        t.equal(tolua.type(shown), DEFAULTS[c.kind].type, where .. " render node")
        t.check(rawequal(shown:getParent(), node), where .. " the render node is the object's child")
        renderNodes[shown] = true
      end
    end
  end
  local children = {}
  for _, child in ipairs(node:getChildren()) do
    if not renderNodes[child] then children[#children + 1] = child end
  end
  t.equal(#children, #want.children, where .. " children")
  for i, child in ipairs(children) do compare(child, want.children[i], attach, where) end
end

local reader = ccs.SceneReader:getInstance()
local seeds = tonumber(os.getenv("SCENE_SEEDS") or "") or 150
local firstSeed = tonumber(os.getenv("SCENE_SEED") or "") or 1

t.run({
  { "seeded scene files", function()
    for seed = firstSeed, firstSeed + seeds - 1 do
      local g = seeded.generator(seed)
      local attach = g.int(0, 1)
      local text, want, tagFirst = generate(g, attach)
      local file = write("scene.json", text)
      local ok, err = pcall(function()
        local root = reader:createNodeWithSceneFile(file, attach)
        t.check(root ~= nil, "the scene reads")
        t.equal(reader:getAttachComponentType(), attach, "attach type")
        compare(root, want, attach, "")
        for tag = 0, 12 do
          local got = reader:getNodeByTag(tag)
          if tagFirst[tag] then
            t.check(rawequal(got, tagFirst[tag].node),
                    "getNodeByTag " .. tag .. " gives the first object of the tag")
          else
            t.equal(got, nil, "getNodeByTag " .. tag)
          end
        end
      end)
      if not ok then
        error(string.format("seed %d (attach %d): %s\n%s", seed, attach, tostring(err), text), 0)
      end
    end
  end },
  { "members of another kind leave the node's own values", function()
    local file = write("kinds.json", '{"name":"root","gameobjects":[{"objecttag":true,"zorder":"up",' ..
                       '"name":5,"skewx":"x","cascadecolor":"yes"}]}')
    local child = reader:createNodeWithSceneFile(file):getChildren()[1]
    t.equal(child:getTag(), -1, "tag")
    t.equal(child:getName(), "", "name")
    t.equal(child:getLocalZOrder(), 0, "z order")
    file = write("kinds_ui.json", '{"cascadecolor":"yes","cascadeopacity":[],"components":[' ..
                 '{"classname":"GUIComponent","fileData":{"path":"ui.json"}}]}')
    local layout = reader:createNodeWithSceneFile(file, 1)
    t.equal(layout:isCascadeColorEnabled(), DEFAULTS.GUIComponent.cascade, "a widget's cascade colour")
    t.equal(layout:isCascadeOpacityEnabled(), DEFAULTS.GUIComponent.cascadeOpacity,
            "a widget's cascade opacity")
  end },
  { "background audio plays from the read, its component's music stopped as it goes", function()
    local tone = assert(io.open("../audio/fixtures/tone.ogg", "rb"))
    write("tone.ogg", tone:read("*a"))
    tone:close()
    local file = write("music.json", '{"components":[' ..
      '{"classname":"CCBackgroundAudio","name":"bg","loop":1,"fileData":{"path":"tone.ogg"}},' ..
      '{"classname":"CCComAudio","name":"fx","fileData":{"path":"tone.ogg"}}]}')
    local root = reader:createNodeWithSceneFile(file)
    local bg, fx = root:getComponent("bg"), root:getComponent("fx")
    t.equal(bg:isLoop(), true, "loop")
    t.equal(fx:isLoop(), false, "a plain audio component's loop")
    t.equal(bg:isBackgroundMusicPlaying(), true, "the music plays")
    t.equal(root:removeComponent("bg"), true, "removed")
    t.equal(bg:isBackgroundMusicPlaying(), false, "and stopped")
  end },
  { "every render component is taken, files named absolutely are found", function()
    local file = write("renders.json", '{"components":[' ..
      '{"classname":"CCSprite","name":"body","fileData":{"path":"tree.png"}},' ..
      '{"classname":"CCSprite","name":"shadow","fileData":{"path":"' .. folder .. '/tree.png"}},' ..
      '{"classname":"CCComController","name":5}]}')
    local root = reader:createNodeWithSceneFile(file)
    t.equal(tolua.type(root:getComponent("body")), "ccs.ComRender", "the first")
    t.equal(tolua.type(root:getComponent("shadow")), "ccs.ComRender", "the second, named absolutely")
    t.equal(root:getChildrenCount(), 2, "both shown")
    t.equal(tolua.type(root:getComponent("CCComController")), "ccs.ComController", "its class's name")
    root = reader:createNodeWithSceneFile(file, 1)
    t.check(rawequal(root:getComponent("body"):getNode():getParent(), root), "the first on the second")
  end },
  { "malformed scene files build nothing and leave no last scene", function()
    local good = write("good.json", '{"name":"good","objecttag":4}')
    for _, text in ipairs({ "", "[]", "7", '"scene"', '{"name":', "null", '{"gameobjects":[' }) do
      t.check(reader:createNodeWithSceneFile(good) ~= nil, "a good file reads")
      t.check(reader:getNodeByTag(4) ~= nil, "its object")
      local file = write("bad.json", text)
      t.equal(reader:createNodeWithSceneFile(file), nil, "no node of " .. text)
      t.equal(reader:getNodeByTag(4), nil, "no last scene after " .. text)
    end
  end },
})
