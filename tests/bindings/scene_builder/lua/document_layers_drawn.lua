-- Seeded random scene-builder documents of colour layers, read back from the window (run with
-- --frames 26): each layer covers the rectangle its document position and size give (its anchor
-- at the position when the document says not to ignore it), in the colour and opacity of its
-- "color" and "opacity", blended over what is under it; the layers are drawn in the order of their
-- "zOrder" (the document's order among equals), invisible ones not at all. DRAWN_SEED=N runs one
-- seed.
local t = require("harness")
local seeded = require("seeded")
local json = require("json_text").encode

local W, H = 64, 48
if not t.gl_view(W, H) then return end
local folder = assert(os.getenv("TMPDIR"), "TMPDIR names the test's folder")

local scene = cc.Scene:create()
local holder = cc.Node:create()
scene:addChild(holder)
local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

-- A document of colour layers and the model of each: its rectangle, colour, opacity, order.
local function generate(seed)
  local g = seeded.generator(seed)
  local layers, children = {}, {}
  for i = 1, g.int(1, 5) do
    local w, h = 2 * g.int(2, 20), 2 * g.int(2, 16)
    local x, y = g.int(-10, W - 4), g.int(-10, H - 4)
    local c = { g.pick({ 0, 255, g.int(0, 255) }), g.pick({ 0, 255, g.int(0, 255) }),
                g.pick({ 0, 255, g.int(0, 255) }), g.pick({ 255, 255, g.int(0, 255) }) }
    local doc = { class = "LayerColor", name = "l" .. i, position = { x, y }, contentSize = { w, h },
                  color = c }
    local layer = { x0 = x, y0 = y, x1 = x + w, y1 = y + h, rgb = { c[1], c[2], c[3] }, alpha = c[4], order = i,
                    z = 0, visible = true }
    if g.chance(0.3) then
      doc.opacity = g.int(0, 255)
      layer.alpha = doc.opacity
    end
    if g.chance(0.4) then
      doc.zOrder = g.int(-2, 2)
      layer.z = doc.zOrder
    end
    if g.chance(0.15) then
      doc.visible = false
      layer.visible = false
    end
    if g.chance(0.2) then
      -- placed by its anchor, the middle of a layer
      doc.ignoreAnchorPointForPosition = false
      layer.x0, layer.y0, layer.x1, layer.y1 = x - w / 2, y - h / 2, x + w / 2, y + h / 2
    end
    children[i], layers[i] = doc, layer
  end
  table.sort(layers, function(a, b)
    if a.z ~= b.z then return a.z < b.z end
    return a.order < b.order
  end)
  local text = json({ root = { class = "Layer", contentSize = { W, H }, children = children } })
  return text, layers
end

-- The colour of a pixel: the layers blended over black in drawing order.
local function model(layers, x, y)
  local px, py = x + 0.5, y + 0.5
  local out = { 0, 0, 0 }
  for _, l in ipairs(layers) do
    if l.visible and px >= l.x0 and px < l.x1 and py >= l.y0 and py < l.y1 then
      local a = l.alpha / 255
      for i = 1, 3 do out[i] = l.rgb[i] * a + out[i] * (1 - a) end
    end
  end
  return out
end

local only = tonumber(os.getenv("DRAWN_SEED"))
local seeds = {}
for seed = only or 1, only or 12 do seeds[#seeds + 1] = seed end
local current, steps = {}, {}
for k, seed in ipairs(seeds) do
  -- read on one frame, drawn on that frame, checked on the next
  steps[2 * k] = function()
    holder:removeAllChildren()
    local text, layers = generate(seed)
    local file = string.format("%s/layers_%d.json", folder, seed)
    local f = assert(io.open(file, "w"))
    f:write(text)
    f:close()
    local root = cc.CCBReader:new():load(file)
    os.remove(file)
    t.later(root ~= nil, "seed " .. seed .. ": the document reads")
    if root then holder:addChild(root) end
    current = { seed = seed, layers = layers }
  end
  steps[2 * k + 1] = function()
    local bad, first = t.shot_differences(shots.last, W, function(x, y)
      return model(current.layers, x, y)
    end, 0, 0, W, H, 2)
    t.later(bad == 0, string.format("seed %d: %d pixel(s) differ, first %s", current.seed, bad, tostring(first)))
  end
end
steps[2 * #seeds + 2] = function() t.done() end
t.at_frames(steps)
