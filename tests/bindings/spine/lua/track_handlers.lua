-- Track handlers that change the tracks or drop their own node from inside a notification (run
-- with --frames 4). The nodes are made on frame 2 and called on frame 3, when only the scene holds
-- them: a node removed by its handler is freed as soon as nothing else holds it.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local check = t.later

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

local function make()
  local node = sp.SkeletonAnimation:create(SKELETON, ATLAS)
  scene:addChild(node)
  return node
end

local replayer, victims
t.at_frames({
  [2] = function()
    replayer = make()
    victims = { start = make(), clear = make(), clearAll = make() }
    victims.clear:setAnimation(0, "walk", true)
    victims.clearAll:setAnimation(1, "walk", true)
  end,
  [3] = function()
    -- An end handler that plays on its own track: the item ends once, and the handler's
    -- animation wins over the one being switched in.
    local log = {}
    local function logger(e) log[#log + 1] = e.type .. " " .. e.trackIndex .. " " .. e.animation end
    replayer:registerSpineEventHandler(logger, 0)
    replayer:registerSpineEventHandler(function(e)
      logger(e)
      replayer:setAnimation(0, "walk", true)
    end, 1)
    replayer:setAnimation(0, "jump", false)
    replayer:setAnimation(0, "jump", false)
    check(table.concat(log, ", ") == "start 0 jump, end 0 jump, start 0 walk",
          "each item ends once and the end handler's animation plays: " .. table.concat(log, ", "))
    check(replayer:getCurrentAniName(0) == "walk", "walk plays, got " .. replayer:getCurrentAniName(0))

    -- A complete handler that plays the next animation, over the node's own updates.
    log = {}
    local chainer = make()
    chainer:registerSpineEventHandler(logger, 0)
    chainer:registerSpineEventHandler(logger, 1)
    chainer:registerSpineEventHandler(function(e)
      logger(e)
      chainer:setAnimation(0, "walk", false)
    end, 2)
    chainer:setAnimation(0, "jump", false)
    chainer:update(0.6)
    chainer:update(0.6)
    check(table.concat(log, ", ") == "start 0 jump, complete 0 jump, end 0 jump, start 0 walk",
          "complete, end, then the next start: " .. table.concat(log, ", "))

    -- Handlers that remove their node from the scene while the node calls them.
    for _, case in ipairs({
      { node = victims.start, kind = 0, call = function(n) return n:setAnimation(0, "jump", false) end },
      { node = victims.clear, kind = 1, call = function(n) return n:clearTrack(0) end },
      { node = victims.clearAll, kind = 1, call = function(n) return n:clearTracks() end },
    }) do
      local node, calls = case.node, 0
      node:registerSpineEventHandler(function()
        calls = calls + 1
        node:removeFromParent()
      end, case.kind)
      check(case.call(node) == node, "the call answers the node")
      check(calls == 1 and tolua.isnull(node), "the handler ran once and its node is gone")
    end
    t.done()
  end,
})
