-- Walks every class of table "cc" after start-up and compares it with the golden table of the
-- core classes: the class exists, its Lua base is the listed one, and a class that has
-- functions of its own holds exactly the listed keys (none missing, none extra). Classes whose
-- functions come later must hold no key at all, so a half-bound class cannot slip through.

local t = require("harness")
local golden = dofile("lua/core_golden.lua")
-- Keys of the hand-written layer: allowed beside the generated ones, and counted apart. Each one
-- must be stored at start-up, except those whose functions are not written yet (marked in the
-- list).
local manual_keys = dofile("../../bindings/core/manual_keys.lua")
local manual, manual_pending = manual_keys.keys, manual_keys.not_built
local function manual_key_pending(name, key)
  local pending = manual_pending[name]
  return pending == "all" or (type(pending) == "table" and pending[key] == true)
end
t.check(#golden == 250, "the golden table lists 250 classes")

-- The metatable of each class table is its Lua type's metatable; its own metatable is the
-- base type's (or the common root for a class without base).
local by_metatable = {}
for _, row in ipairs(golden) do
  local cls = cc[row[1]]
  t.check(type(cls) == "table", "cc." .. row[1] .. " is not registered")
  by_metatable[getmetatable(cls)] = "cc." .. row[1]
end
local root = getmetatable(getmetatable(cc.Ref))
t.check(by_metatable[root] == nil, "cc.Ref hangs under another class")

local function own_keys(cls)
  local keys = {}
  for k, v in pairs(getmetatable(cls)) do
    if type(k) == "string" and type(v) == "function" and not k:match("^__") and not k:match("^%.") then
      keys[k] = true
    end
  end
  return keys
end

-- Keys that registrations after the core module add to core class tables in the started host.
local added_later = {
  Ref = { autorelease = true },  -- the game's "Ref" unit
  -- the node touch functions of the engine-extension registration
  Node = { isTouchEnabled = true, setTouchEnabled = true, isTouchSwallowEnabled = true, setTouchSwallowEnabled = true,
           isTouchCaptureEnabled = true, setTouchCaptureEnabled = true, setTouchMode = true, getTouchMode = true,
           removeTouchEvent = true, getCascadeBoundingBox = true },
  -- the hand-written point-array creates
  CardinalSplineBy = { create = true }, CatmullRomBy = { create = true }, CatmullRomTo = { create = true },
  BezierBy = { create = true }, BezierTo = { create = true },
  -- the focus listener's script functions, stored by the widget module
  EventListenerFocus = { create = true, registerScriptHandler = true, clone = true },
}

local bound, bare, pending = 0, 0, 0
local manual_stored, manual_total = 0, 0

for _, row in ipairs(golden) do
  local name, base, functions = row[1], row[2], row[3]
  local cls = cc[name]
  local parent = getmetatable(getmetatable(cls))
  if base == "" then
    if parent ~= root then t.later(false, "cc." .. name .. " should have no Lua base") end
  elseif parent ~= getmetatable(cc[base]) then
    t.later(false, "cc." .. name .. " has base " .. tostring(by_metatable[parent]) .. ", expected cc." .. base)
  end
  t.check(tolua.type(cls) == "class cc." .. name, "cc." .. name .. " is typed " .. tolua.type(cls))

  local keys = own_keys(cls)
  for k in pairs(added_later[name] or {}) do
    if not keys[k] then t.later(false, "cc." .. name .. " lacks the later " .. k) end
  end
  local generated_names = {}
  for _, fn in ipairs(functions) do generated_names[fn[1]] = true end
  for _, k in ipairs(manual[name] or {}) do
    manual_total = manual_total + 1
    if keys[k] then
      manual_stored = manual_stored + 1
    elseif not manual_key_pending(name, k) then
      t.later(false, "cc." .. name .. " lacks the hand-written " .. k)
    end
    if not generated_names[k] then keys[k] = nil end
  end
  if next(keys) == nil and #functions > 0 then
    pending = pending + 1
  else
    if #functions == 0 then bare = bare + 1 else bound = bound + 1 end
    local expected = {}
    for _, fn in ipairs(functions) do
      expected[fn[1]] = true
      if not keys[fn[1]] then t.later(false, "cc." .. name .. " lacks " .. fn[1]) end
      if fn.engine and keys[fn.engine] then t.later(false, "cc." .. name .. " keeps the engine name " .. fn.engine) end
    end
    local added = added_later[name] or {}
    for k in pairs(keys) do
      if not expected[k] and not added[k] then t.later(false, "cc." .. name .. " has an unlisted key " .. k) end
    end
  end
end

-- The declarative list registers the classes in the golden order.
local listed = dofile("../../bindings/core/module.lua").classes
for i, row in ipairs(golden) do
  local name = listed[i] and listed[i]:match("^%s*([%w_]+)")
  if name ~= row[1] then t.later(false, string.format("position %d registers %s, expected %s", i, tostring(name), row[1])) end
end

-- Types that bindings name but no registration declares.
for _, name in ipairs({ "PointArray", "TextureAtlas", "Renderer", "FontAtlas" }) do
  if cc[name] ~= nil then t.later(false, "cc." .. name .. " must not be declared") end
  if debug.getregistry()["cc." .. name] ~= nil then t.later(false, "cc." .. name .. " has a metatable") end
end

io.write(string.format("core classes: %d with their functions, %d without functions of their own, %d pending\n",
  bound, bare, pending))
io.write(string.format("hand-written keys: %d of %d stored\n", manual_stored, manual_total))
