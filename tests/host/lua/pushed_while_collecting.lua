-- An engine list or map handed to a script (an animation's frames, the search paths, a frame's
-- user info, an armature's bones, the children "cc.utils" finds) comes whole and as it was asked
-- for, even when the collector runs a finalizer during the push whose script code sets that list
-- anew and so lets its elements go.
-- luarun pushed_while_collecting.lua --frames 4: the lists are made on one frame and read on the
-- next, so that the autorelease pool no longer holds what they hold.
local t = require("harness")

local N = 10000  -- frames
local TEXTS = 20000  -- search paths, user info entries, bones
local texture = cc.Director:getInstance():getTextureCache():addImage(
  "../stand-in/fixtures/3d/materials/textures/red.png")
t.check(texture ~= nil, "fixture image")

-- Leaves `count` finalizers that call f once the collector finds them.
local armed = false
local function arm(f, count)
  for _ = 1, count do
    local p = newproxy(true)
    getmetatable(p).__gc = function() if armed then f() end end
  end
end

-- Calls read() with finalizers armed that run reset() when the collector, run in one step that
-- takes a whole cycle, starts halfway through the read; calibrate() reads a list of the same
-- length first, to learn what one read allocates. Answers read's result and whether a finalizer
-- ran during the read.
local function read_while_collecting(calibrate, read, reset)
  collectgarbage()
  collectgarbage("stop")
  local before = collectgarbage("count")
  calibrate()
  local cost = collectgarbage("count") - before
  collectgarbage("restart")
  collectgarbage("setpause", 1000)
  collectgarbage()
  local ran = false
  arm(function() ran = true; reset() end, 10)
  local total = collectgarbage("count")
  collectgarbage("setpause", 100 + math.max(1, math.floor(cost / 2 / total * 100)))
  collectgarbage("setstepmul", 10000000)
  collectgarbage("restart", -1)
  armed = true
  local result = read()
  armed = false
  collectgarbage("setpause", 200)
  collectgarbage("setstepmul", 200)
  return result, ran
end

-- Texts made anew each time, so that no string of them is alive in the state when they are
-- pushed (a push then allocates).
local function path(i, where) return "/" .. (where or "nowhere") .. "/" .. i .. "/" end
local function paths(where)
  local list = {}
  for i = 1, TEXTS do list[i] = path(i, where) end
  return list
end
local function info(value)
  local map = {}
  for i = 1, TEXTS do map["key" .. i] = (value or "value") .. i end
  return map
end

-- An animation of N frames (box-less until read); the animation frame made with it holds TEXTS
-- entries of user info.
local function animation()
  local frames = {}
  local shown = cc.SpriteFrame:createWithTexture(texture, { x = 0, y = 0, width = 1, height = 1 })
  for i = 1, N do frames[i] = shown end
  local made = cc.Animation:createWithSpriteFrames(frames, 0.1)
  made:retain()
  return made
end
-- A loaded node tree of TEXTS children named "n" (box-less until read).
local function loaded_tree()
  local path = os.tmpname() .. ".json"
  local children = {}
  for i = 1, TEXTS do children[i] = '{ "classname": "Node", "name": "n" }' end
  local file = assert(io.open(path, "w"))
  file:write('{ "nodeTree": { "classname": "Node", "name": "root", "children": [',
    table.concat(children, ","), "] } }")
  file:close()
  local root = cc.CSLoader:createNode(path)
  os.remove(path)
  root:retain()
  return root
end

local animations, frame, armature, trees
local function bone_name(i) return "bone" .. i end

t.at_frames({
  [2] = function()
    animations = { animation(), animation() }
    frame = cc.AnimationFrame:create(animations[1]:getFrames()[1]:getSpriteFrame(), 1, info())
    frame:retain()
    armature = ccs.Armature:create()
    armature:retain()
    for i = 1, TEXTS do armature:addBone(ccs.Bone:create(bone_name(i)), "") end
    trees = { loaded_tree(), loaded_tree() }
  end,
  [3] = function()
    local spare, read = animations[1], animations[2]
    local got, ran = read_while_collecting(function() return spare:getFrames() end,
      function() return read:getFrames() end, function() read:setFrames({}) end)
    t.check(ran, "a finalizer ran while the frames were pushed")
    t.equal(#got, N, "frames pushed")
    for i = 1, N do
      t.check(tolua.isnull(got[i]) or got[i]:getDelayUnits() == 1, "frame " .. i)
    end

    local files = cc.FileUtils:getInstance()
    local kept = files:getSearchPaths()
    files:setSearchPaths(paths())
    local listed
    local function list() return files:getSearchPaths() end
    listed, ran = read_while_collecting(list, list, function()
      files:setSearchPaths({})
      files:setSearchPaths(paths("elsewhere"))  -- likely in the memory the old list had
    end)
    files:setSearchPaths(kept)
    t.check(ran, "a finalizer ran while the search paths were pushed")
    t.equal(#listed, TEXTS, "search paths pushed")
    for i = 1, TEXTS do t.equal(listed[i], path(i), "search path " .. i) end

    local map
    local function user_info() return frame:getUserInfo() end
    map, ran = read_while_collecting(user_info, user_info, function()
      frame:setUserInfo({})
      frame:setUserInfo(info("other"))
    end)
    t.check(ran, "a finalizer ran while the user info was pushed")
    for k, v in pairs(info()) do t.equal(map[k], v, k) end

    local function bones() return armature:getBoneDic() end
    map, ran = read_while_collecting(bones, bones, function()
      for i = 1, TEXTS do armature:removeBone(armature:getBone(bone_name(i)), false) end
    end)
    t.check(ran, "a finalizer ran while the bones were pushed")
    local count = 0
    for name, bone in pairs(map) do
      count = count + 1
      t.check(tolua.isnull(bone) or bone:getName() == name, name)
    end
    t.equal(count, TEXTS, "bones pushed")
    armature:release()

    local spare_tree, tree = trees[1], trees[2]
    local found
    found, ran = read_while_collecting(function() return cc.utils:findChildren(spare_tree, "n") end,
      function() return cc.utils:findChildren(tree, "n") end,
      function() tree:removeAllChildren() end)
    t.check(ran, "a finalizer ran while the children found were pushed")
    t.equal(#found, TEXTS, "children found")
    for i = 1, TEXTS do t.check(tolua.isnull(found[i]) or found[i]:getName() == "n", "child " .. i) end
    for _, root in ipairs(trees) do root:release() end
    for _, made in ipairs(animations) do made:release() end
    frame:release()
  end,
  [4] = function() t.done() end,
})
