-- Components over frames (luarun --frames 4): a controller schedules its node's update, and a
-- script's update function set on the node runs on every frame before and after.
local t = require("harness")

local scene = cc.Scene:create()
local node = cc.Node:create()
scene:addChild(node)
local updates, at_add = 0, nil
node:scheduleUpdateWithPriorityLua(function() updates = updates + 1 end, 5)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [2] = function()
    t.later(updates > 0, "the script's update runs")
    at_add = updates
    t.later(node:addComponent(ccs.ComController:create()), "the controller is added")
    t.later(node:isScheduled("Node::update"), "the node's update is scheduled")
  end,
  [4] = function()
    t.later(updates == at_add + 2, "the script's update still runs every frame after the controller was added")
    t.done()
  end,
})
