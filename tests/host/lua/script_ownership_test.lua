-- What scripts own and what they may give back, over the director's frames (run with luarun
-- --frames 120): casts that answer nil for an object of another class, objects whose creation
-- reference the script's box owns, releases beyond the references scripts hold, matrix kinds,
-- cycles in the scene graph, frames run from inside a frame, names with zero bytes.
--
-- The checks after the frames run from a scheduled function; the verdict when the Lua state
-- closes fails the process when a check failed or the frames never came.

local t = require("harness")
local check = t.later


local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)

-- ---- casts: nil for an object that is not of the asked class (nor derived from it)
local node, sprite = cc.Node:create(), cc.Sprite:create()
local grid = AStarNodeGrid:create(2, 2)
for _, case in ipairs({
  { node, "cc.Sprite" }, { node, "cc.Label" }, { node, "AStarNodeGrid" }, { node, "MapRuntimeC" },
  { node, "const cc.Sprite" }, { sprite, "cc.Label" }, { grid, "cc.Node" }, { grid, "MapRuntimeC" },
}) do
  local before = tolua.type(case[1])
  check(tolua.cast(case[1], case[2]) == nil, before .. " cast to " .. case[2] .. " answers nil")
  check(tolua.type(case[1]) == before, before .. " keeps its type after a refused cast to " .. case[2])
end
for _, case in ipairs({
  { sprite, "cc.Node", "cc.Sprite" }, { sprite, "cc.Ref", "cc.Sprite" }, { sprite, "cc.Sprite", "cc.Sprite" },
  { sprite, "const cc.Node", "cc.Sprite" }, { node, "cc.Node", "cc.Node" }, { grid, "cc.Ref", "AStarNodeGrid" },
}) do
  check(tolua.cast(case[1], case[2]) == case[1], case[3] .. " cast to " .. case[2] .. " answers the same box")
  check(tolua.type(case[1]) == case[3], case[3] .. " stays typed " .. case[3] .. " after a cast to " .. case[2])
end
local again = tolua.cast(tolua.cast(sprite, "cc.Node"), "cc.Sprite")
check(again == sprite and pcall(again.getTexture, again), "a sprite cast up and down again is a sprite")

-- ---- objects whose box owns the creation reference: no retain needed, freed with the box
local before = luarun.liveObjects()
local kept = { runtime = MapRuntimeC:create(), grid = AStarNodeGrid:create(4, 3), empty = AStarNodeGrid:create() }
local made = luarun.liveObjects() - before
check(made >= 3, "the map runtime and the grids count as live objects")
local function handOver()  -- a map runtime the scene holds outlives its dropped box
  local runtime = MapRuntimeC:create()
  runtime:setName("handed")
  scene:addChild(runtime)
end
handOver()

-- ---- releases: only references that scripts hold are given back
local NOTHING = "scripts hold no reference to this object"
local sequences = {
  { "retain, autorelease, release", { "retain", "autorelease", "release!" } },
  { "release of a created node", { "release!" } },
  { "autorelease of a created node", { "autorelease!" } },
  { "retain, release, release", { "retain", "release", "release!" } },
  { "retain twice, release twice", { "retain", "retain", "release", "release" } },
  { "retain, autorelease twice", { "retain", "autorelease", "autorelease!" } },
}
local released = {}
for _, case in ipairs(sequences) do
  local n = cc.Node:create()
  for _, step in ipairs(case[2]) do
    local name, refuse = step:match("^(%a+)(!?)$")
    if refuse == "!" then
      check(pcall(t.fails, "cc.Ref:" .. name .. ": " .. NOTHING, n[name], n), case[1] .. ": " .. name .. " is refused")
    else
      check(pcall(n[name], n), case[1] .. ": " .. name .. " is accepted")
    end
  end
  released[#released + 1] = n
end
check(pcall(t.fails, NOTHING, director:getScheduler().release, director:getScheduler()), "the scheduler is the engine's")
local ownedOnce = MapRuntimeC:create()
check(pcall(ownedOnce.release, ownedOnce), "a script gives back the creation reference its box owns")
check(pcall(t.fails, NOTHING, ownedOnce.release, ownedOnce), "but only once")
released[#released + 1] = ownedOnce

-- ---- the matrix stacks: kinds 0 to 2 only
local identity = director:getMatrix(0)
for _, kind in ipairs({ -1, 3, 2147483648, -2147483649, 1e300, 0 / 0 }) do
  for _, name in ipairs({ "getMatrix", "pushMatrix", "popMatrix", "loadIdentityMatrix" }) do
    check(pcall(t.fails, "cc.Director:" .. name .. ": matrix stack kind", director[name], director, kind), name .. " refuses kind " .. kind)
  end
  for _, name in ipairs({ "loadMatrix", "multiplyMatrix" }) do
    check(pcall(t.fails, "cc.Director:" .. name .. ": matrix stack kind", director[name], director, kind, identity), name .. " refuses kind " .. kind)
  end
end
local scaled = {}
for i = 1, 16 do scaled[i] = identity[i] * 2 end
director:pushMatrix(2)
director:loadMatrix(2, scaled)
check(director:getMatrix(2)[1] == 2 and director:getMatrix(2)[16] == 2, "a loaded matrix reads back")
director:popMatrix(2)
check(director:getMatrix(2)[1] == identity[1], "the pop gives the matrix below back")

-- ---- cycles: a node is never made a child of itself or of one of its descendants
local top, middle, leaf = cc.Node:create(), cc.Node:create(), cc.Node:create()
top:addChild(middle)
middle:addChild(leaf)
local CYCLE = "a node cannot be made a child of itself or of one of its descendants"
for _, case in ipairs({
  { "itself", top, top }, { "its parent", middle, top }, { "its grandparent", leaf, top }, { "its parent", leaf, middle },
}) do
  local parent, child = case[2], case[3]
  check(pcall(t.fails, "cc.Node:addChild: " .. CYCLE, parent.addChild, parent, child), "addChild of " .. case[1])
  check(pcall(t.fails, CYCLE, parent.addChild, parent, child, 1), "addChild with an order of " .. case[1])
  check(pcall(t.fails, CYCLE, parent.addChild, parent, child, 1, 7), "addChild with a tag of " .. case[1])
  check(pcall(t.fails, CYCLE, parent.addChild, parent, child, 1, "n"), "addChild with a name of " .. case[1])
  check(pcall(t.fails, "cc.Node:setParent: " .. CYCLE, child.setParent, child, parent), "setParent to " .. case[1])
end
check(top:getParent() == nil and leaf:getParent() == middle and #top:getChildren() == 1, "the refusals changed nothing")
check(leaf:getScene() == nil, "getScene walks up to a root that is no scene")

-- A parent set directly is not held by the child: once it is freed the child has no parent.
local orphan = cc.Node:create()
orphan:retain()
orphan:setParent(cc.Node:create())
check(orphan:getParent() ~= nil, "setParent sets the parent")

-- ---- a zero byte in a name
local named = cc.Node:create()
named:setName("ab\0cd")
check(named:getName() == "ab\0cd", "getName answers all five bytes")
top:addChild(named)
check(top:getChildByName(named:getName()) == named, "getChildByName finds the name it was given")

-- ---- the frames
local frames, nestedChecked, exitRefusal = 0, false, nil
local nextScene
scene:registerScriptHandler(function(event)
  if event == "exit" then exitRefusal = pcall(t.fails, "cc.Director:mainLoop: called from inside a frame", director.mainLoop, director) end
end)

local entry
entry = director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 1 then
    check(pcall(t.fails, "cc.Director:mainLoop: called from inside a frame", director.mainLoop, director), "mainLoop inside a frame")
    check(pcall(t.fails, "cc.Director:drawScene: called from inside a frame", director.drawScene, director), "drawScene inside a frame")
  elseif frames == 100 then
    for name, object in pairs(kept) do check(not tolua.isnull(object), name .. " lives after 100 frames without retain") end
    check(kept.runtime:clearData() == kept.runtime, "the map runtime still works")
    check(kept.grid:getNumCols() == 4 and kept.grid:getNode(3, 2) ~= nil, "the grid still works")
    local handed = scene:getChildByName("handed")
    check(handed ~= nil and tolua.type(handed) == "MapRuntimeC", "the scene keeps the map runtime handed to it")
    check(handed and handed:clearData() == handed, "and it still works")
    for i, n in ipairs(released) do check(tolua.isnull(n), "released object " .. i .. " is freed, once") end
    check(orphan:getParent() == nil, "a freed parent is no parent")
    orphan:release()
  elseif frames == 101 then  -- the calls above lent the autorelease pool references until now
    collectgarbage("collect")  -- boxes dropped earlier go first
    collectgarbage("collect")
    local live = luarun.liveObjects()
    kept = nil
    collectgarbage("collect")
    collectgarbage("collect")
    check(live - luarun.liveObjects() == made, "dropping the boxes frees the map runtime and the grids: "
          .. (live - luarun.liveObjects()) .. " of " .. made)
    nextScene = cc.Scene:create()
    director:replaceScene(nextScene)
  elseif frames == 103 then
    check(exitRefusal == true, "mainLoop from a scene's exit handler is refused")
    check(director:getRunningScene() == nextScene, "the scene change completed")
    nestedChecked = true
    director:getScheduler():unscheduleScriptEntry(entry)
    director:endToLua()
  end
end, 0, false)

t.at_close(function()
  check(nestedChecked, "the frames ran: " .. frames)
end)
