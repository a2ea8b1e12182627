-- Nodes a script made and never gave a parent, running actions (paused: the nodes do not run).
-- Once nothing but those actions holds such a node, scripts alone decide whether it lives: when
-- they can no longer reach it, it goes with its actions. A node something else holds too (another
-- node's user object), before or after the scripts drop it, keeps its actions.
local t = require("harness")
local check = t.later

local director = cc.Director:getInstance()
director:runWithScene(cc.Scene:create())

local holders = { cc.Node:create(), cc.Node:create() }
for _, holder in ipairs(holders) do holder:retain() end

local function runningNode()  -- a node and its action: two engine objects
  local node = cc.Node:create()
  node:runAction(cc.MoveBy:create(100, { x = 1, y = 1 }))
  return node
end

local before, heldLater
t.at_frames({
  [2] = function()
    collectgarbage("collect")
    before = luarun.liveObjects()
    runningNode() -- dropped at once
    holders[1]:setUserObject(runningNode()) -- held from the start
    heldLater = runningNode()
  end,
  -- Frame 2's pool let go; frame 3's update found the nodes held by their actions alone.
  [4] = function()
    holders[2]:setUserObject(heldLater) -- held again after that, then dropped by the script
    heldLater = nil
    collectgarbage("collect")
    collectgarbage("collect")
  end,
  [6] = function()
    -- Each held node keeps its action: two objects a node.
    local live = luarun.liveObjects() - before
    check(live == 4, "the dropped node and its action went, the held ones stay: " .. live .. " live, not 4")
    for _, holder in ipairs(holders) do
      holder:setUserObject(nil)
      holder:release()
    end
    t.done()
  end,
})
