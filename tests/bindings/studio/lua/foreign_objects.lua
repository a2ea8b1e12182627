-- Every method of the timeline, key-frame and component classes and of the two readers, called
-- (run with --frames 3) on an object of another class, on a number, on nil and on the box of an
-- object of its own class that is gone, with 0 to 4 arguments: each call raises its function's
-- invalid-arguments text or its count text, and none reaches the engine. The methods of the base
-- "ccs.Frame" are called on dead frames of every kind.
local t = require("harness")

local classes = {
  "ActionTimeline", "ActionTimelineData", "ActionTimelineNode", "Timeline", "Frame", "AlphaFrame",
  "AnchorPointFrame", "ColorFrame", "EventFrame", "InnerActionFrame", "PositionFrame",
  "RotationFrame", "RotationSkewFrame", "ScaleFrame", "SkewFrame", "TextureFrame", "VisibleFrame",
  "ZOrderFrame", "ComAttribute", "ComAudio", "ComController", "ComRender", "GUIReader",
  "SceneReader",
}
-- Class functions: they do not read their first argument.
local static = { new = true, create = true, createInstance = true, getInstance = true,
                 destroyInstance = true, sceneReaderVersion = true }

local registry = debug.getregistry()
local function methods(class)
  local out = {}
  for name, f in pairs(registry["ccs." .. class]) do
    if type(name) == "string" and type(f) == "function" and name:match("^%a")
       and not static[name] then
      out[#out + 1] = name
    end
  end
  table.sort(out)
  return out
end

-- A placeholder argument list of n values.
local function args(n)
  local list = {}
  for i = 1, n do list[i] = ({ 0, "x", true, 1, {} })[i] end
  return list
end

local function sweep(class, selves)
  local names = methods(class)
  t.check(#names > 0 or class == "RotationSkewFrame" or class == "ComController",
          "ccs." .. class .. " has methods")
  for _, name in ipairs(names) do
    local f = registry["ccs." .. class][name]
    for _, pair in ipairs(selves) do
      local what, self = pair[1], pair[2]
      for n = 0, 4 do
        local ok, err = pcall(f, self, unpack(args(n)))
        t.check(not ok, string.format("ccs.%s:%s on %s with %d arguments answered", class, name,
                                      what, n))
        err = tostring(err)
        t.check(err:find("invalid arguments in function", 1, true)
                or err:find("wrong number of arguments", 1, true),
                string.format("ccs.%s:%s on %s with %d arguments: %s", class, name, what, n, err))
      end
    end
  end
end

-- Objects of each class made with create or new; the frame's pool takes them at its end.
local made = {}
local function make(class)
  local c = ccs[class]
  if class == "Frame" then return nil end
  if class == "ActionTimelineData" then return c:create(1) end
  if class == "GUIReader" or class == "SceneReader" then return nil end
  if class == "ActionTimelineNode" then return c:new() end
  return c:create()
end

t.at_frames({
  [2] = function()
    for _, class in ipairs(classes) do
      sweep(class, { { "a node", cc.Node:create() }, { "a number", 7 }, { "false", false },
                     { "nil", nil } })
      made[class] = make(class)
    end
    -- A method of another class on a live object of these classes.
    sweep("Timeline", { { "a key frame", ccs.PositionFrame:create() } })
    sweep("PositionFrame", { { "a rotation frame", ccs.RotationFrame:create() } })
    sweep("ComRender", { { "an attribute component", ccs.ComAttribute:create() } })
  end,
  [4] = function()
    for _, class in ipairs(classes) do
      local box = made[class]
      if box then
        t.check(tolua.isnull(box), "ccs." .. class .. " is gone with the frame's pool")
        sweep(class, { { "its dead box", box } })
        if class:find("Frame$") then sweep("Frame", { { "a dead " .. class, box } }) end
      end
    end
    t.done()
  end,
})
