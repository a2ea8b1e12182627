-- Seeded random scene-builder documents read through the proxy and the reader against a model of
-- the reader: the tree (classes, nesting, nodes of unknown classes and entries that are no nodes
-- left out with what they hold, the nesting bound), every node's values of each class over the
-- class's defaults (values of the wrong kind read as left out, short lists, numbers held to the
-- int and byte ranges, the resolution scale), the outlets and callbacks the document names on its
-- owner and on its controller (the owner's callbacks then bound through the proxy and run by their
-- items and controls), its sequences and key-frame callbacks, and documents that are cut
-- short, damaged or followed by other text: a document that does not read answers nil and leaves
-- what the reader lists of the last one. DOC_SEED=N runs one seed (DOC_DUMP=1 prints it).
local t = require("harness")
local seeded = require("seeded")
local json = require("json_text").encode

local folder = assert(os.getenv("TMPDIR"), "TMPDIR names the test's folder")
local function write(name, text)
  local f = assert(io.open(folder .. "/" .. name, "wb"))
  f:write(text)
  f:close()
  return folder .. "/" .. name
end
do
  local png = assert(io.open("fixtures/beside_hero.png", "rb"))
  write("hero.png", png:read("*a"))
  png:close()
end

local proxy = cc.CCBProxy:create()
proxy:retain()
local WIN = cc.Director:getInstance():getWinSize()
local UNSET = {}  -- a member left out of the document
local bind_owner_callbacks

-- An object whose members keep the order they were set in (json_text writes pairs order, which
-- for the reader does not matter).
local function int(x)  -- a document number as the reader holds it: truncated, held to the int range
  x = x < 0 and math.ceil(x) or math.floor(x)
  return math.max(-2 ^ 31, math.min(2 ^ 31 - 1, x))
end
local function byte(x) return math.max(0, math.min(255, int(x))) end
local function single(x) return tonumber(require("ffi").new("float", x)) end

-- The list at a member, or nil when the member is no list.
local function list(v) return type(v) == "table" and v or nil end
local function item(v, i, fallback)
  return type(v) == "table" and type(v[i]) == "number" and v[i] or fallback
end
-- The node values the key-frame form takes, as numbers (nil for no value).
local function numbers(v)
  if type(v) == "number" then return { v } end
  if type(v) ~= "table" then return nil end
  for _, e in ipairs(v) do if type(e) ~= "number" then return nil end end
  return #v > 0 and v or nil
end

-- What a script reads of a node.
local function read(node, kind)
  local s = {
    tag = node:getTag(), x = node:getPositionX(), y = node:getPositionY(),
    ax = node:getAnchorPoint().x, ay = node:getAnchorPoint().y,
    ignore = node:isIgnoreAnchorPointForPosition(), z = node:getLocalZOrder(),
    sx = node:getScaleX(), sy = node:getScaleY(), rx = node:getRotationSkewX(),
    ry = node:getRotationSkewY(), kx = node:getSkewX(), ky = node:getSkewY(),
    opacity = node:getOpacity(), visible = node:isVisible(),
  }
  local c = node:getColor()
  s.r, s.g, s.b = c.r, c.g, c.b
  if kind ~= "Label" and kind ~= "ControlButton" then
    s.w, s.h = node:getContentSize().width, node:getContentSize().height
  end
  if kind == "Sprite" then
    s.flipX, s.flipY = node:isFlippedX(), node:isFlippedY()
    local bf = node:getBlendFunc()
    s.src, s.dst = bf.src, bf.dst
  elseif kind == "Label" then
    s.text, s.fontSize, s.fontName = node:getString(), node:getSystemFontSize(), node:getSystemFontName()
    s.dw, s.dh = node:getDimensions().width, node:getDimensions().height
    s.halign, s.valign = node:getHorizontalAlignment(), node:getVerticalAlignment()
  elseif kind == "LayerGradient" then
    local a, b = node:getStartColor(), node:getEndColor()
    s.sr, s.sg, s.sb, s.so = a.r, a.g, a.b, node:getStartOpacity()
    s.er, s.eg, s.eb, s.eo = b.r, b.g, b.b, node:getEndOpacity()
    s.vx, s.vy = node:getVector().x, node:getVector().y
  elseif kind == "MenuItem" or kind == "MenuItemImage" then
    s.enabled = node:isEnabled()
  elseif kind == "ControlButton" then
    s.enabled, s.zoom, s.adjust = node:isEnabled(), node:getZoomOnTouchDown(), node:doesAdjustBackgroundImage()
    s.pw, s.ph = node:getPreferredSize().width, node:getPreferredSize().height
    s.lx, s.ly = node:getLabelAnchorPoint().x, node:getLabelAnchorPoint().y
    s.mh, s.mv = node:getHorizontalOrigin(), node:getVerticalMargin()
    for _, state in ipairs({ 1, 2, 4, 8 }) do
      local c = node:getTitleColorForState(state)
      s["title" .. state] = node:getTitleForState(state)
      s["titleColor" .. state] = string.format("%d,%d,%d", c.r, c.g, c.b)
    end
  end
  return s
end

local TYPES = { Node = "cc.Node", Layer = "cc.Layer", LayerColor = "cc.LayerColor",
                LayerGradient = "cc.LayerGradient", Sprite = "cc.Sprite", Label = "cc.Label",
                Menu = "cc.Menu", MenuItem = "cc.MenuItem", MenuItemImage = "cc.MenuItemImage",
                ControlButton = "cc.ControlButton" }
local NAMES = { Node = "No Support", Layer = "cc.Layer", LayerColor = "cc.LayerColor",
                LayerGradient = "cc.LayerGradient", Sprite = "cc.Sprite", Label = "cc.Label",
                Menu = "cc.Menu", MenuItem = "cc.MenuItem", MenuItemImage = "cc.MenuItemImage",
                ControlButton = "cc.ControlButton" }

-- A fresh node of the class as the reader makes it before the node's values: its defaults.
local function fresh(kind, doc)
  if kind == "LayerColor" then
    local c = list(doc.color)
    return cc.LayerColor:create({ r = byte(item(c, 1, 255)), g = byte(item(c, 2, 255)),
                                  b = byte(item(c, 3, 255)), a = byte(item(c, 4, 255)) })
  elseif kind == "Sprite" then
    -- (an image that is not there makes an empty sprite)
    return doc.file == "hero.png" and cc.Sprite:create(folder .. "/hero.png") or cc.Sprite:create()
  elseif kind == "Label" then
    return cc.Label:createWithSystemFont(type(doc.text) == "string" and doc.text or "", "",
                                         type(doc.fontSize) == "number" and doc.fontSize or 12)
  elseif kind == "MenuItemImage" then
    -- (images beside the document; one that is not there leaves the state without an image)
    return cc.MenuItemImage:create(doc.normal == "hero.png" and folder .. "/hero.png" or "", "")
  elseif kind == "MenuItem" then
    -- (scripts make no plain item: a document's bare item stands for one)
    local reader = cc.CCBReader:new()
    local bare = reader:load(write("bare.json", '{"root": {"class": "MenuItem"}}'))
    t.check(bare:getName() == "" and bare:getTag() == -1 and bare:isEnabled(), "a bare item")
    return bare
  end
  return cc[kind]:create()
end

-- The model of one node's values: the class's defaults, then the document's values in the order
-- the reader sets them.
local function model_values(kind, doc, scale)
  local s = read(fresh(kind, doc), kind)
  if type(doc.tag) == "number" then s.tag = int(doc.tag) end
  if list(doc.position) then
    s.x, s.y = single(item(doc.position, 1, 0) * scale), single(item(doc.position, 2, 0) * scale)
  end
  if list(doc.contentSize) and s.w then
    s.w, s.h = item(doc.contentSize, 1, 0), item(doc.contentSize, 2, 0)
  end
  local n = numbers(doc.scale)
  if n then s.sx, s.sy = n[1], n[2] or n[1] end
  n = numbers(doc.rotation)
  if n then s.rx, s.ry = n[1], n[1] end
  n = numbers(doc.rotationX)
  if n then s.rx = n[1] end
  n = numbers(doc.rotationY)
  if n then s.ry = n[1] end
  n = numbers(doc.skew)
  if n then s.kx, s.ky = n[1], n[2] or 0 end
  n = numbers(doc.opacity)
  if n then s.opacity = byte(single(n[1])) end
  n = numbers(doc.color)
  if n and #n >= 3 then s.r, s.g, s.b = byte(n[1]), byte(n[2]), byte(n[3]) end
  if type(doc.visible) == "boolean" then s.visible = doc.visible end
  if list(doc.anchorPoint) then s.ax, s.ay = item(doc.anchorPoint, 1, 0), item(doc.anchorPoint, 2, 0) end
  if type(doc.ignoreAnchorPointForPosition) == "boolean" then s.ignore = doc.ignoreAnchorPointForPosition end
  if doc.zOrder ~= nil then s.z = type(doc.zOrder) == "number" and int(doc.zOrder) or 0 end
  if kind == "Sprite" then
    if type(doc.flipX) == "boolean" then s.flipX = doc.flipX end
    if type(doc.flipY) == "boolean" then s.flipY = doc.flipY end
    if doc.blendFunc ~= nil then
      s.src = math.floor(math.max(0, math.min(4294967295, item(doc.blendFunc, 1, s.src))))
      s.dst = math.floor(math.max(0, math.min(4294967295, item(doc.blendFunc, 2, s.dst))))
    end
  elseif kind == "Label" then
    if doc.fontName ~= nil then s.fontName = type(doc.fontName) == "string" and doc.fontName or "" end
    if doc.dimensions ~= nil then s.dw, s.dh = item(doc.dimensions, 1, 0), item(doc.dimensions, 2, 0) end
    local h, v = doc.horizontalAlignment, doc.verticalAlignment
    if type(h) == "number" and h >= 0 and h <= 2 then s.halign = math.floor(h) end
    if type(v) == "number" and v >= 0 and v <= 2 then s.valign = math.floor(v) end
  elseif kind == "LayerGradient" then
    -- (a gradient's start colour is its colour)
    s.sr, s.sg, s.sb = s.r, s.g, s.b
    if list(doc.startColor) then
      local c = doc.startColor
      s.sr, s.sg, s.sb = byte(item(c, 1, 255)), byte(item(c, 2, 255)), byte(item(c, 3, 255))
      s.so = byte(item(c, 4, 255))
      s.r, s.g, s.b = s.sr, s.sg, s.sb
    end
    if list(doc.endColor) then
      local c = doc.endColor
      s.er, s.eg, s.eb = byte(item(c, 1, 255)), byte(item(c, 2, 255)), byte(item(c, 3, 255))
      s.eo = byte(item(c, 4, 255))
    end
    if doc.vector ~= nil then s.vx, s.vy = item(doc.vector, 1, 0), item(doc.vector, 2, -1) end
  elseif kind == "MenuItem" or kind == "MenuItemImage" then
    if type(doc.enabled) == "boolean" then s.enabled = doc.enabled end
  elseif kind == "ControlButton" then
    -- Each state's title and title colour: its own when the document gives one, else the
    -- normal state's.
    local own = {}
    for _, look in ipairs(list(doc.states) or {}) do
      local state = type(look) == "table" and type(look.state) == "number" and int(look.state) or 1
      if type(look) == "table" and (state == 1 or state == 2 or state == 4 or state == 8) then
        if type(look.title) == "string" then
          s["title" .. state] = look.title
          own["title" .. state] = true
        end
        if list(look.titleColor) then
          local c = look.titleColor
          s["titleColor" .. state] = string.format("%d,%d,%d", byte(item(c, 1, 255)), byte(item(c, 2, 255)),
                                                   byte(item(c, 3, 255)))
          own["titleColor" .. state] = true
        end
      end
    end
    for _, state in ipairs({ 2, 4, 8 }) do
      for _, key in ipairs({ "title", "titleColor" }) do
        if not own[key .. state] then s[key .. state] = s[key .. 1] end
      end
    end
    if type(doc.enabled) == "boolean" then s.enabled = doc.enabled end
    if type(doc.zoomOnTouchDown) == "boolean" then s.zoom = doc.zoomOnTouchDown end
    if type(doc.adjustBackgroundImage) == "boolean" then s.adjust = doc.adjustBackgroundImage end
    if list(doc.preferredSize) then
      -- (a preferred size decides whether the background follows the title: only a zero size)
      s.pw, s.ph = item(doc.preferredSize, 1, 0), item(doc.preferredSize, 2, 0)
      s.adjust = s.pw == 0 and s.ph == 0
    end
    if doc.labelAnchorPoint ~= nil then
      s.lx, s.ly = item(doc.labelAnchorPoint, 1, 0.5), item(doc.labelAnchorPoint, 2, 0.5)
    end
    if doc.margins ~= nil then s.mh, s.mv = int(item(doc.margins, 1, s.mh)), int(item(doc.margins, 2, s.mv)) end
  end
  return s
end

-- ---- random documents

-- The keys of a table in order, so that a seed draws the same document every run.
local function sorted(keys)
  local list = {}
  for k in pairs(keys) do list[#list + 1] = k end
  table.sort(list)
  return list
end

local function generate(g, seed)
  local count = 0
  local function name()
    count = count + 1
    return "n" .. count
  end
  local function num(lo, hi) return g.int(lo * 4, hi * 4) / 4 end
  -- A member's value: of its kind mostly, else of another kind or a short list.
  local function pair(lo, hi)
    return g.pick({ function() return { num(lo, hi), num(lo, hi) } end,
                    function() return { num(lo, hi), num(lo, hi) } end,
                    function() return { num(lo, hi) } end, function() return {} end,
                    function() return { "a", num(lo, hi) } end, function() return "x" end,
                    function() return num(lo, hi) end, function() return true end })()
  end
  local function flag() return g.pick({ true, false, true, false, 1, "yes" }) end
  local function colour(n)
    local c = {}
    for i = 1, n do c[i] = g.pick({ g.int(0, 255), g.int(0, 255), g.int(-40, 300), 2.5, 1e12 }) end
    return c
  end
  local common = {
    tag = function() return g.pick({ g.int(-5, 99), g.int(-5, 99), 2.75, 1e12, -1e12, "7" }) end,
    position = function() return pair(-300, 300) end,
    contentSize = function() return pair(0, 400) end,
    anchorPoint = function() return pair(-1, 2) end,
    ignoreAnchorPointForPosition = flag,
    zOrder = function() return g.pick({ g.int(-9, 9), 1e11, "3", 1.5 }) end,
    scale = function() return g.pick({ num(-3, 3), { num(-3, 3), num(-3, 3) }, { num(-3, 3) }, {}, "s", { 1, "a" } }) end,
    rotation = function() return g.pick({ num(-360, 360), { num(-360, 360), 5 }, "r" }) end,
    rotationX = function() return num(-90, 90) end,
    rotationY = function() return g.pick({ num(-90, 90), {} }) end,
    skew = function() return g.pick({ { num(-60, 60), num(-60, 60) }, num(-60, 60), { num(-60, 60) } }) end,
    opacity = function() return g.pick({ g.int(0, 255), g.int(-50, 300), 2.75, { g.int(0, 255) }, 1e300, "o" }) end,
    color = function() return g.pick({ colour(3), colour(3), colour(2), colour(4), 7 }) end,
    visible = flag,
  }
  local by_class = {
    LayerColor = { color = function() return g.pick({ colour(4), colour(3), colour(4), "c" }) end },
    LayerGradient = { startColor = function() return g.pick({ colour(4), colour(3), "c", 5 }) end,
                      endColor = function() return g.pick({ colour(4), colour(2), {} }) end,
                      vector = function() return pair(-1, 1) end },
    Sprite = { flipX = flag, flipY = flag,
               blendFunc = function() return g.pick({ { 770, 771 }, { 1, 0 }, { 770 }, "b", { -5, 1e12 } }) end,
               file = function() return g.pick({ "hero.png", "hero.png", "missing.png", 5 }) end,
               spriteFrame = function() return g.pick({ "no_frame", "" }) end },
    Label = { text = function() return g.pick({ "hi", "", "Battle", 5 }) end,
              fontSize = function() return g.pick({ 20, 8.5, "big" }) end,
              fontName = function() return g.pick({ "Arial", "", 5 }) end,
              dimensions = function() return pair(0, 200) end,
              horizontalAlignment = function() return g.pick({ 0, 1, 2, 1.5, 3, -1, "l" }) end,
              verticalAlignment = function() return g.pick({ 0, 1, 2, 2.5, 7 }) end },
    MenuItem = { enabled = flag },
    MenuItemImage = { enabled = flag, normal = function() return g.pick({ "hero.png", "missing.png" }) end },
    ControlButton = {
      enabled = flag, zoomOnTouchDown = flag, adjustBackgroundImage = flag,
      preferredSize = function() return pair(0, 200) end,
      labelAnchorPoint = function() return pair(0, 1) end,
      margins = function() return g.pick({ { g.int(0, 30), g.int(0, 30) }, { 2.5 }, "m", { 1e12, -1e12 } }) end,
      states = function()
        local states = {}
        for i = 1, g.int(0, 3) do
          states[i] = g.pick({ { state = g.pick({ 1, 2, 4, 8, 3, 1.5 }), title = g.pick({ "Go", "Wait", 5 }) },
                               { state = g.pick({ 1, 2, 4, 8 }), titleColor = g.pick({ colour(3), colour(2), "c" }) },
                               { title = "T" .. i, titleColor = colour(3) }, 5, { state = 2 } })
        end
        return states
      end },
  }
  local classes = { "Node", "Layer", "LayerColor", "LayerGradient", "Sprite", "Label", "Menu",
                    "MenuItem", "MenuItemImage", "ControlButton" }

  -- A node of the document and its model: { kind, doc (the JSON object), children }; a node the
  -- reader leaves out has no kind.
  local function node(depth)
    local doc, m = {}, { children = {} }
    local roll = g.int(1, 100)
    if depth > 0 and roll <= 4 then
      return { json = g.pick({ 5, "node", { 1, 2 } }) }  -- no node at all
    elseif depth > 0 and roll <= 8 then
      doc.class = g.pick({ "Bogus", 5, UNSET })
    else
      m.kind = g.pick(classes)
      doc.class = m.kind
    end
    m.name = name()
    doc.name = m.name
    for _, key in ipairs(sorted(common)) do
      if g.chance(0.35) then doc[key] = common[key]() end
    end
    local own = by_class[m.kind] or {}
    for _, key in ipairs(sorted(own)) do
      if g.chance(0.5) then doc[key] = own[key]() end
    end
    if m.kind == "Sprite" then
      -- An image that is not there, or a frame that is not in the cache, makes an empty sprite.
      if doc.spriteFrame ~= nil and doc.spriteFrame ~= "" then doc.file = nil end
    end
    if g.chance(0.3) then
      doc.outlet = g.pick({ "out_" .. m.name, "out_" .. m.name, "", 5 })
      doc.outletTarget = g.pick({ 1, 2, 1, 2, 0, 3, "1", 1.5, UNSET })
    end
    local takes_callbacks = m.kind == "MenuItem" or m.kind == "MenuItemImage" or m.kind == "ControlButton"
    if g.chance(takes_callbacks and 0.8 or 0.3) then
      doc.selector = g.pick({ "on_" .. m.name, "on_" .. m.name, "", 5 })
      doc.selectorTarget = g.pick({ 1, 2, 1, 2, 0, 9, UNSET })
      doc.controlEvents = g.pick({ g.int(0, 511), 2.5, -3, 1e12, "x", UNSET })
    end
    for k, v in pairs(doc) do if v == UNSET then doc[k] = nil end end
    if depth < 4 and g.chance(0.5) then
      doc.children = {}
      for i = 1, g.int(0, 3) do
        local child = node(depth + 1)
        m.children[i] = child
        doc.children[i] = child.json
      end
      if g.chance(0.05) then doc.children = { children = doc.children } end  -- of the wrong kind
      if not doc.children[1] and not doc.children.children then doc.children = g.pick({ {}, "none" }) end
      if type(doc.children) ~= "table" or doc.children.children then m.children = {} end
    end
    m.doc, m.json = doc, doc
    return m
  end

  local root = node(0)
  if g.chance(0.05) then
    root.kind, root.doc.class = nil, "Bogus"  -- a root of no class: nothing is read
  elseif g.chance(0.1) then
    -- A chain nested past the reader's bound: nodes from depth 65 on are left out.
    local at = root
    for depth = 1, 70 do
      local child = { kind = "Node", name = name(), children = {} }
      child.doc = { class = "Node", name = child.name }
      child.json = child.doc
      at.doc.children = { child.doc }
      at.children = { child }
      at = child
    end
  end
  local sequences, seqs = {}, {}
  for i = 1, g.int(0, 3) do
    if g.chance(0.1) then
      seqs[i] = g.pick({ 5, "seq" })
    else
      local s = { name = g.pick({ "s" .. i, "s" .. i, "s1", 5 }), id = g.pick({ i - 1, i - 1, 2.5, "0" }),
                  duration = g.pick({ 0.5, 1, 0, "d" }), chainedId = -1 }
      if g.chance(0.5) then
        s.callbacks = {}
        for c = 1, g.int(0, 3) do
          s.callbacks[c] = g.pick({ { time = 0.1, name = "cb" .. c, target = g.pick({ 1, 2, 0, "2", 2.5 }) },
                                    { time = 0.2, name = "cb" .. c }, 5 })
        end
      end
      seqs[i] = s
      sequences[#sequences + 1] = s
    end
  end
  local doc = { sequences = seqs, root = root.json }
  if g.chance(0.2) then doc.sequences = g.pick({ "none", { kind = 5 } }) sequences = {} end
  local auto = g.pick({ -1, -1, 0, 1, 7, "0", UNSET })
  if auto ~= UNSET then doc.autoPlaySequenceId = auto end
  local controller = g.pick({ "Battle", "", 5, UNSET })
  if controller ~= UNSET then doc.documentControllerName = controller end
  return { root = root, doc = doc, sequences = sequences, auto = type(auto) == "number" and auto or -1,
           controller = type(controller) == "string" and controller or "", text = json(doc) }
end

-- ---- comparing

local function compare(where, got, want)
  local keys = {}
  for k in pairs(want) do keys[#keys + 1] = k end
  table.sort(keys)
  for _, k in ipairs(keys) do
    local a, b = got[k], want[k]
    local same = a == b or (type(a) == "number" and type(b) == "number" and math.abs(a - b) <= 1e-3 * math.max(1, math.abs(b)))
    if not same then error(string.format("%s: %s is %s, model %s", where, k, tostring(a), tostring(b)), 0) end
  end
end

-- Walks the model's tree beside the one read: nodes, values, the lists of outlets and callbacks.
local function check_tree(seed, m, node, scale, lists, depth)
  local where = string.format("seed %d node %s", seed, m.name)
  t.check(node ~= nil, where .. ": missing")
  t.equal(tolua.type(node), TYPES[m.kind], where .. " type")
  t.equal(proxy:getNodeTypeName(node), NAMES[m.kind], where .. " type name")
  t.equal(node:getName(), m.name, where .. " name")
  local ok, err = pcall(compare, where, read(node, m.kind), model_values(m.kind, m.doc, scale))
  if not ok then
    local shown = {}
    for k, v in pairs(m.doc) do if k ~= "children" then shown[k] = v end end
    error(err .. "\n  " .. json(shown) .. " at scale " .. scale, 0)
  end
  local doc = m.doc
  if type(doc.outlet) == "string" and doc.outlet ~= "" then
    local target = doc.outletTarget == nil and 1 or (type(doc.outletTarget) == "number" and int(doc.outletTarget) or 1)
    local into = lists[target]
    if into then
      into.outlets[#into.outlets + 1] = doc.outlet
      into.outletNodes[#into.outletNodes + 1] = node
    end
  end
  if type(doc.selector) == "string" and doc.selector ~= "" then
    local target = doc.selectorTarget == nil and 1 or (type(doc.selectorTarget) == "number" and int(doc.selectorTarget) or 1)
    local into = lists[target]
    if into then
      into.callbacks[#into.callbacks + 1] = doc.selector
      into.callbackNodes[#into.callbackNodes + 1] = node
      into.events[#into.events + 1] = type(doc.controlEvents) == "number" and int(doc.controlEvents) or 0
    end
  end
  local made = 0
  for _, child in ipairs(m.children) do
    if child.kind and depth < 64 then
      made = made + 1
      check_tree(seed, child, node:getChildByName(child.name), scale, lists, depth + 1)
    end
  end
  -- (besides the children of its own, as an item's images, that a fresh node of the class has)
  t.equal(#node:getChildren(), made + #fresh(m.kind, m.doc):getChildren(), where .. " children")
end

local function same_list(where, got, want, nodes)
  t.equal(#got, #want, where .. " count")
  for i = 1, #want do
    if nodes then
      t.check(rawequal(got[i], want[i]), where .. " " .. i)
    else
      t.equal(got[i], want[i], where .. " " .. i)
    end
  end
end

local function check_lists(seed, reader, manager, lists)
  for target, side in pairs({ [1] = { reader, "Owner" }, [2] = { manager, "Document" } }) do
    local from, name, want = side[1], side[2], lists[target]
    local where = string.format("seed %d: %s ", seed, name)
    same_list(where .. "outlet names", from["get" .. name .. "OutletNames"](from), want.outlets)
    same_list(where .. "outlet nodes", from["get" .. name .. "OutletNodes"](from), want.outletNodes, true)
    same_list(where .. "callback names", from["get" .. name .. "CallbackNames"](from), want.callbacks)
    same_list(where .. "callback nodes", from["get" .. name .. "CallbackNodes"](from), want.callbackNodes, true)
    same_list(where .. "callback events", from["get" .. name .. "CallbackControlEvents"](from), want.events)
  end
end

local function empty_lists()
  local function one() return { outlets = {}, outletNodes = {}, callbacks = {}, callbackNodes = {}, events = {} } end
  return { [1] = one(), [2] = one() }
end

local function check_sequences(seed, manager, d)
  local where = string.format("seed %d: ", seed)
  t.equal(manager:getDocumentControllerName(), d.controller, where .. "controller")
  t.equal(manager:getAutoPlaySequenceId(), int(d.auto), where .. "auto-play id")
  local first, callbacks = {}, {}
  for _, s in ipairs(d.sequences) do
    local name = type(s.name) == "string" and s.name or ""
    if not first[name] then
      first[name] = { id = type(s.id) == "number" and int(s.id) or 0,
                      duration = type(s.duration) == "number" and s.duration or 0 }
    end
    for _, cb in ipairs(type(s.callbacks) == "table" and s.callbacks or {}) do
      if type(cb) == "table" then
        callbacks[#callbacks + 1] = (type(cb.target) == "number" and int(cb.target) or 0) .. ":" .. cb.name
      end
    end
  end
  -- (a duration is found by the id of the first sequence of the name: the first of that id)
  local by_id = {}
  for _, s in ipairs(d.sequences) do
    local id = type(s.id) == "number" and int(s.id) or 0
    if not by_id[id] then by_id[id] = type(s.duration) == "number" and s.duration or 0 end
  end
  for name, s in pairs(first) do
    t.equal(manager:getSequenceId(name), s.id, where .. "id of " .. name)
    t.check(t.near(manager:getSequenceDuration(name), by_id[s.id]), where .. "duration of " .. name)
  end
  for _, name in ipairs({ "s1", "s2", "s3", "" }) do
    if not first[name] then t.equal(manager:getSequenceId(name), -1, where .. "no sequence " .. name) end
  end
  same_list(where .. "key-frame callbacks", manager:getKeyframeCallbacks(), callbacks)
  local running
  for _, s in ipairs(d.sequences) do
    if running == nil and (type(s.id) == "number" and int(s.id) or 0) == int(d.auto) then
      running = type(s.name) == "string" and s.name or ""
    end
  end
  t.equal(manager:getRunningSequenceName(), running, where .. "running sequence")
end

-- Whether bit i is set in the int m (two's complement).
local function has_bit(m, i)
  if m < 0 then m = m + 2 ^ 32 end
  return math.floor(m / 2 ^ i) % 2 == 1
end

-- The owner's callbacks bound as a script binds them: each callback node gets a function through
-- the proxy with the control events the reader lists for it. Every item is then activated and
-- every control sent each event: a menu item's function runs with its tag and the item when the
-- item is enabled, a control's with the control and the events for each listed event bit, other
-- nodes take none.
function bind_owner_callbacks(seed, round, reader)
  local nodes, events = reader:getOwnerCallbackNodes(), reader:getOwnerCallbackControlEvents()
  local calls, want = {}, {}
  for i, node in ipairs(nodes) do
    proxy:setCallback(node, function(a, b) calls[#calls + 1] = { i, a, b } end, events[i])
  end
  for i, node in ipairs(nodes) do
    local kind = tolua.type(node)
    if kind == "cc.MenuItem" or kind == "cc.MenuItemImage" then
      node:activate()
      -- (the last function bound to a node is the one that runs)
      local bound
      for j, other in ipairs(nodes) do if rawequal(other, node) then bound = j end end
      if node:isEnabled() then want[#want + 1] = { bound, node:getTag(), node } end
    elseif kind == "cc.ControlButton" then
      for bit = 0, 8 do
        node:sendActionsForControlEvents(2 ^ bit)
        for j = #nodes, 1, -1 do
          if rawequal(nodes[j], node) and has_bit(events[j], bit) then
            want[#want + 1] = { j, node, 2 ^ bit }
            break
          end
        end
      end
    end
  end
  local same = #calls == #want
  for k = 1, #want do
    same = same and calls[k][1] == want[k][1] and rawequal(calls[k][2], want[k][2]) and rawequal(calls[k][3], want[k][3])
  end
  t.check(same, string.format("seed %d round %d: %d owner callback call(s), model %d", seed, round, #calls, #want))
end

local function run_seed(seed)
  local g = seeded.generator(seed)
  local reader = g.chance(0.5) and proxy:createCCBReader() or cc.CCBReader:new()
  reader:retain()
  local last  -- the lists and manager of the last document read
  for round = 1, 3 do
    local d = generate(g, seed)
    if os.getenv("DOC_DUMP") then io.stderr:write(d.text, "\n") end
    local file = string.format("doc_%d_%d.json", seed, round)
    local damage = g.pick({ "none", "none", "none", "cut", "after", "not a document" })
    local text = d.text
    if damage == "cut" then
      text = text:sub(1, g.int(1, #text - 1))
    elseif damage == "after" then
      text = text .. g.pick({ " trailing", "}", "[1]", "\n{\"root\":5}" })
    elseif damage == "not a document" then
      text = g.pick({ "[" .. text .. "]", "5", "{}", '{"root": 5}', '{"root": [1]}', "",
                      string.rep("[", 600) .. string.rep("]", 600) })
    end
    write(file, text)
    local scale = g.pick({ 1, 1, 2, 0.5 })
    cc.CCBReader:setResolutionScale(scale)
    local size = g.chance(0.3) and { width = g.int(1, 999), height = g.int(1, 999) } or nil
    local how, root = g.int(1, 3)
    if how == 1 then
      root = proxy:readCCBFromFile(folder .. "/" .. file, reader, g.chance(0.5))
    elseif how == 2 then
      root = reader:load(folder .. "/" .. file, g.chance(0.5) and proxy or nil, size or { width = WIN.width, height = WIN.height })
    else
      root = reader:load(folder .. "/" .. file)
    end
    local manager = reader:getActionManager()
    local where = string.format("seed %d round %d (%s)", seed, round, damage)
    if damage == "cut" or damage == "not a document" then
      t.equal(root, nil, where .. ": nothing read")
      if last then
        check_lists(seed, reader, manager, last.lists)
        t.check(rawequal(manager, last.manager), where .. ": the same manager")
      end
    elseif not d.root.kind then
      t.equal(root, nil, where .. ": a root of no class")
      -- (what the reader listed of the last document is gone)
      last = { lists = empty_lists(), manager = manager }
      check_lists(seed, reader, manager, last.lists)
    else
      t.check(root ~= nil, where .. ": the document reads")
      local lists = empty_lists()
      check_tree(seed, d.root, root, scale, lists, 0)
      check_lists(seed, reader, manager, lists)
      check_sequences(seed, manager, d)
      local container = manager:getRootContainerSize()
      local want = how == 2 and size or WIN
      t.check(container.width == want.width and container.height == want.height, where .. ": container size")
      t.check(rawequal(manager:getRootNode(), root), where .. ": the manager's root")
      last = { lists = lists, manager = manager }
      bind_owner_callbacks(seed, round, reader)
    end
    os.remove(folder .. "/" .. file)
  end
  reader:release()
end

t.run {
  { "seeded documents", function()
      local only = tonumber(os.getenv("DOC_SEED"))
      for seed = only or 1, only or 120 do
        local ok, err = pcall(run_seed, seed)
        cc.CCBReader:setResolutionScale(1)
        if not ok then error(err, 0) end
      end
    end },
}
proxy:release()
