-- A GL draw handler's second argument, the draw flags (run with --frames 10): bit 1 on the frames
-- the node's transform, or an ancestor's, changed since it last drew (its first frame too, and
-- the first under a new parent), bit 2 when its content size did; 0 on the frames nothing changed.
local t = require("harness")
if not t.gl_view(32, 32) then return end
local TRANSFORM, CONTENT_SIZE = 1, 2

local scene = cc.Scene:create()
local parent = cc.Node:create()
local node = cc.GLNode:create()
parent:addChild(node)
scene:addChild(parent)
local seen = {}
node:registerScriptDrawHandler(function(_, flags) seen[t.frame()] = flags end)
-- A node grid with a target draws its children through a walk of its own, which passes the flags on
-- as any node's does.
local grid = cc.NodeGrid:create()
grid:setTarget(cc.Node:create())
local inGrid = cc.GLNode:create()
grid:addChild(inGrid)
scene:addChild(grid)
local seenInGrid = {}
inGrid:registerScriptDrawHandler(function(_, flags) seenInGrid[t.frame()] = flags end)
cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [3] = function() node:setPosition(5, 5) end,
  [4] = function()
    parent:setRotation(10)
    grid:setPosition(3, 3)
  end,
  [5] = function() node:setContentSize({ width = 4, height = 4 }) end,
  [6] = function() node:setPosition(5, 5) end, -- where it is already
  [7] = function() -- under another parent
    node:retain()
    node:removeFromParent()
    scene:addChild(node)
    node:release()
  end,
  [9] = function() t.done() end,
})
t.at_close(function()
  local want = { TRANSFORM + CONTENT_SIZE, 0, TRANSFORM, TRANSFORM, TRANSFORM + CONTENT_SIZE, 0, TRANSFORM, 0 }
  for frame, flags in ipairs(want) do t.equal(seen[frame], flags, "the flags of frame " .. frame) end
  local wantInGrid = { TRANSFORM + CONTENT_SIZE, 0, 0, TRANSFORM, 0, 0, 0, 0 }
  for frame, flags in ipairs(wantInGrid) do
    t.equal(seenInGrid[frame], flags, "the flags in the node grid of frame " .. frame)
  end
end)
