-- Seeded random widget files with custom classes against a model of the custom widget readers:
-- the order of the create and property calls with their arguments (class name, the widget the
-- create function gave, the custom options as compact JSON text), the tree the reader builds of
-- what the create functions give (nothing, a widget, a node or object that is no widget, an
-- error, a widget already in the tree or being read), and the subtrees of widgets not made.
local t = require("harness")
local seeded = require("seeded")

local folder = assert(os.getenv("TMPDIR"), "TMPDIR names the test's folder")
local file = folder .. "/custom_widgets.json"

-- Compact JSON in the order the members are set; numbers are whole or eighths, whose shortest
-- text is the one %.17g gives.
local function json(v)
  if type(v) == "table" and v.array then
    local parts = {}
    for _, e in ipairs(v) do parts[#parts + 1] = json(e) end
    return "[" .. table.concat(parts, ",") .. "]"
  elseif type(v) == "table" and v.null then
    return "null"
  elseif type(v) == "table" then
    local parts = {}
    for _, k in ipairs(v.order) do parts[#parts + 1] = json(k) .. ":" .. json(v[k]) end
    return "{" .. table.concat(parts, ",") .. "}"
  elseif type(v) == "string" then
    return '"' .. v:gsub('[\\"\n\t]', { ['\\'] = '\\\\', ['"'] = '\\"', ["\n"] = "\\n", ["\t"] = "\\t" }) .. '"'
  elseif type(v) == "number" and v == math.floor(v) then
    return string.format("%d", v)
  elseif type(v) == "number" then
    return string.format("%.17g", v)
  end
  return tostring(v)
end
local function object() return { order = {} } end
local function set(o, k, v)
  o.order[#o.order + 1] = k
  o[k] = v
end

local CLASSES = { "Alpha", "Beta", "Gamma", "Delta" }
-- What each kind of create function gives, and whether the reader makes a widget of it.
local MAKERS = {
  widget = { function() return ccui.Widget:create() end, true },
  layout = { function() return ccui.Layout:create() end, true },
  none = { function() end, false },
  node = { function() return cc.Node:create() end, false },
  object = { function() return ccs.ComAttribute:create() end, false },
  number = { function() return 7 end, false },
  error = { function() error("no widget today") end, false },
  -- The widget the last create function gave in this read: an entry being read, or one already
  -- in the tree.
  again = { function(last) return last end, false },
}
local MAKER_NAMES = { "widget", "layout", "widget", "none", "node", "object", "number", "error", "again" }

local function generate(g)
  local names = 0
  local function value(depth)
    local kind = g.int(1, depth < 2 and 7 or 5)
    if kind == 1 then return g.int(-1000000, 1000000) end
    if kind == 2 then return g.int(-1000, 1000) + g.int(1, 7) / 8 end
    if kind == 3 then return g.chance(0.5) end
    if kind == 4 then
      local s = {}
      for i = 1, g.int(0, 6) do s[i] = g.pick({ "a", "Z", " ", '"', "\\", "/", "\n", "\t", "é", "7" }) end
      return table.concat(s)
    end
    if kind == 5 then return { null = true } end
    if kind == 6 then
      local list = { array = true }
      for i = 1, g.int(0, 3) do list[i] = value(depth + 1) end
      return list
    end
    local o = object()
    for i = 1, g.int(0, 3) do set(o, "n" .. i, value(depth + 1)) end
    return o
  end
  -- The customProperty member and the text the property function must get.
  local function options()
    local form = g.int(1, 6)
    if form == 1 then return nil, "{}" end
    local o = object()
    for i = 1, g.int(0, 5) do set(o, "k" .. i, value(0)) end
    if form <= 3 then return o, json(o) end
    if form == 4 then
      local spaced = json(o):gsub(",", " ,\n "):gsub("^{", "{ ")
      if o.order[1] then spaced = spaced:gsub('"k1":', '"k1" : ', 1) end
      return spaced, json(o)
    end
    return g.pick({ 12, "{not json", { array = true, 1, 2 }, true }), "{}"
  end

  local expected = {}  -- the calls in order
  local function widget(depth, made)
    names = names + 1
    local name = "w" .. names
    local w, o = object(), object()
    set(o, "name", name)
    local custom = g.chance(0.6) and g.pick(CLASSES)
    set(w, "classname", custom or g.pick({ "Layout", "Widget" }))
    local property, text = options()
    if property ~= nil then set(o, "customProperty", property) end
    set(w, "options", o)
    local node = { name = name, children = {} }
    if custom and made then
      expected[#expected + 1] = { "create", custom, name }
      if MAKERS[made[custom]][2] then
        expected[#expected + 1] = { "props", custom, name, text }
      else
        node = nil
      end
    end
    if depth < 3 and g.chance(0.6) then
      local list = { array = true }
      for _ = 1, g.int(1, 3) do
        local child, childNode = widget(depth + 1, node and made)
        list[#list + 1] = child
        if node and childNode then node.children[#node.children + 1] = childNode end
      end
      set(w, "children", list)
    end
    return w, node
  end

  local made = {}
  for _, c in ipairs(CLASSES) do made[c] = g.pick(MAKER_NAMES) end
  local tree = object()
  set(tree, "designWidth", 200)
  set(tree, "designHeight", 100)
  local root, rootWant = widget(1, false)
  root.classname = "Layout"
  set(tree, "widgetTree", root)
  -- The root is a plain layout: its subtree is generated with the makers.
  rootWant.children, expected = {}, {}
  names = 1
  local list = { array = true }
  for _ = 1, g.int(1, 4) do
    local child, childNode = widget(2, made)
    list[#list + 1] = child
    if childNode then rootWant.children[#rootWant.children + 1] = childNode end
  end
  root.options.customProperty = nil
  root.options.order = { "name" }
  root.order = { "classname", "options", "children" }
  root.children = list
  return json(tree), made, expected, rootWant
end

local function compareTree(node, want, where)
  t.equal(node:getName(), want.name, where .. " name")
  local children = node:getChildren()
  t.equal(#children, #want.children, where .. "/" .. want.name .. " children")
  for i, child in ipairs(children) do compareTree(child, want.children[i], where .. "/" .. want.name) end
end

local function run(seed)
  local g = seeded.generator(seed)
  local text, made, expected, want = generate(g)
  local f = assert(io.open(file, "wb"))
  f:write(text)
  f:close()

  local calls, given, readers, last = {}, {}, {}, nil
  for _, class in ipairs(CLASSES) do
    local maker = MAKERS[made[class]][1]
    readers[#readers + 1] = ccs.CustomGUIReader:create(class, function()
      calls[#calls + 1] = { "create", class }
      local w = maker(last)
      given[#calls] = w
      if type(w) == "userdata" and tolua.iskindof(w, "ccui.Widget") then last = w end
      return w
    end, function(...)
      local n, className, w, options = select("#", ...), ...
      calls[#calls + 1] = { "props", className, w and w:getName(), options, n = n, widget = w }
    end)
  end
  local reported = 0
  local trackback = __G__TRACKBACK__
  __G__TRACKBACK__ = function() reported = reported + 1 end
  local root = ccs.GUIReader:getInstance():widgetFromJsonFile(file)
  __G__TRACKBACK__ = trackback
  for _, r in ipairs(readers) do r:release() end

  local ok, err = pcall(function()
    t.check(root ~= nil, "the file reads")
    local errors = 0
    for i, e in ipairs(expected) do
      local c = calls[i]
      local what = string.format("call %d (%s %s of %s)", i, e[1], e[2], e[3])
      t.check(c ~= nil, what .. " is made")
      t.equal(c[1], e[1], what)
      t.equal(c[2], e[2], what .. " class name")
      if e[1] == "create" then
        if made[e[2]] == "error" then errors = errors + 1 end
      else
        t.equal(c.n, 3, what .. " arguments")
        t.equal(c[3], e[3], what .. " the widget, dressed with its name")
        t.check(rawequal(c.widget, given[i - 1]), what .. " the widget the create function gave")
        t.equal(c[4], e[4], what .. " options")
      end
    end
    t.equal(#calls, #expected, "calls")
    t.equal(reported, errors, "errors of create functions reported")
    compareTree(root, want, "")
  end)
  if not ok then error(string.format("seed %d: %s\n%s", seed, tostring(err), text), 0) end
end

local seeds = tonumber(os.getenv("CUSTOM_SEEDS") or "") or 200
local firstSeed = tonumber(os.getenv("CUSTOM_SEED") or "") or 1
t.run({
  { "seeded widget files with custom classes", function()
    for seed = firstSeed, firstSeed + seeds - 1 do run(seed) end
  end },
})
