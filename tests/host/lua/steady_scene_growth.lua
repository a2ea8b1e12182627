-- A scene that makes and drops the same kinds of objects every frame (run with --frames 300):
-- nodes with life-cycle and update handlers, labels, sprites and sprite frames, actions with
-- script callbacks and their copies, touch and custom listeners, widgets with their listeners,
-- armatures, skeletons with track handlers, particles, physics bodies with contact listeners,
-- objects made with "new" (custom events, requests, table cells), a map runtime's frames, sounds
-- and scheduled functions. Every object of a round goes before the next round starts, so the live
-- set at the end of each round is the same: after a warm-up, nothing a script can count may grow
-- from one such point to a later one (the engine objects alive, the entries of every table of
-- the Lua registry and of the tables it holds, the cached textures, the Lua heap).
-- Every round makes each kind once, in an order and over frames drawn from a seeded generator,
-- so that every round reaches the same number of objects alive at once.
local t = require("harness")
local seeded = require("seeded")
-- Traces compiled as the frames run would add to the heap: the interpreter alone shows the host's.
jit.off()

local SEED = tonumber(os.getenv("GROWTH_SEED") or "") or 2918
local g = seeded.generator(SEED)
local function check(ok, what) t.later(ok, string.format("seed %d: %s", SEED, what)) end

local SKELETON, ATLAS = "../skeletal-animation/fixtures/hero.json", "../skeletal-animation/fixtures/hero.atlas"
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

local director = cc.Director:getInstance()
local scene = cc.Scene:createWithPhysics()
director:runWithScene(scene)
local dispatcher = director:getEventDispatcher()
local scheduler = director:getScheduler()
local audio = ccexp.AudioEngine
ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("../bindings/studio/fixtures/hero.json")
local shared = cc.RenderTexture:create(4, 4)
shared:retain()
local texture = shared:getSprite():getTexture()

-- Entries of the registry's tables and of the tables they hold (two levels: the box caches of the
-- type metatables, the identity rows, the handler functions, the ownership records ...).
local function registry_entries()
  local seen, total = {}, 0
  -- The map runtime's id strings: the tables of runtimes gone are swept when the next runtime is
  -- made, so their number depends on the order of the frames, not on how long the scene ran.
  local registry = debug.getregistry()
  seen[registry["MapRuntimeC id strings"] or seen] = true
  -- The registry slots of rooted boxes are a high-water mark of the boxes rooted at once, which
  -- the collector's pace moves: the free ones (false, and listed apart) are not counted.
  seen[registry["toluafix_free_box_slots"] or seen] = true
  local function count(tab, depth)
    if seen[tab] then return end
    seen[tab] = true
    for _, v in next, tab do
      total = total + ((depth == 0 and v == false) and 0 or 1)
      if depth < 2 and type(v) == "table" then count(v, depth + 1) end
    end
  end
  count(registry, 0)
  return total
end

local function measure()
  collectgarbage("collect")
  collectgarbage("collect")
  return {
    live = luarun.liveObjects(),
    entries = registry_entries(),
    textures = select(2, director:getTextureCache():getCachedTextureInfo():gsub("\n", "")),
    heap = collectgarbage("count"),
  }
end

-- What a failure names: each table the registry's count reaches, with its path and its own
-- entries, and the cached textures' lines. Taken at the first point before it is measured, and at
-- the last one after, the first point's detail is in the heap at both.
local function detail()
  local registry = debug.getregistry()
  local skip = { [registry["MapRuntimeC id strings"] or registry] = true,
    [registry["toluafix_free_box_slots"] or registry] = true }
  local tables = setmetatable({}, { __mode = "k" })  -- table -> { path, entries }
  local function walk(tab, path, depth)
    if tables[tab] or skip[tab] then return end
    local record = { path, 0 }
    tables[tab] = record
    for k, v in next, tab do
      if not (depth == 0 and v == false) then record[2] = record[2] + 1 end
      if depth < 2 and type(v) == "table" then
        walk(v, path .. "/" .. (type(k) == "string" and k or "(" .. type(k) .. ")"), depth + 1)
      end
    end
  end
  walk(registry, "registry", 0)
  local textures = {}
  for line in director:getTextureCache():getCachedTextureInfo():gmatch("[^\n]+") do
    textures[#textures + 1] = line
  end
  return { tables = tables, textures = textures }
end

-- The tables whose entries changed ("path a -> b"), the entries of tables made or gone by path,
-- and the texture lines only one side holds.
local function changes(early, late)
  local out, churn = {}, {}
  for tab, record in pairs(late.tables) do
    local before = early.tables[tab]
    if not before then
      churn[record[1]] = (churn[record[1]] or 0) + record[2]
    elseif before[2] ~= record[2] then
      out[#out + 1] = string.format("%s %d -> %d", record[1], before[2], record[2])
    end
  end
  for tab, record in pairs(early.tables) do
    if not late.tables[tab] then churn[record[1]] = (churn[record[1]] or 0) - record[2] end
  end
  for path, n in pairs(churn) do
    if n ~= 0 then out[#out + 1] = string.format("%s (tables made and gone) %+d", path, n) end
  end
  local had = {}
  for _, line in ipairs(early.textures) do had[line] = (had[line] or 0) + 1 end
  for _, line in ipairs(late.textures) do
    if (had[line] or 0) > 0 then had[line] = had[line] - 1 else out[#out + 1] = "texture added: " .. line end
  end
  for line, n in pairs(had) do
    if n > 0 then out[#out + 1] = "texture gone: " .. line end
  end
  table.sort(out)
  return #out > 0 and table.concat(out, "; ") or "no table of the registry or texture differs"
end

measure()  -- what measuring itself reaches for the first time is in place before the first point

local function unit(fields)
  local u = { id_ = "?", mainID_ = 0, index_ = 0, classIndex_ = 4, destroyed_ = false, collisionEnabled_ = true,
    collisionLock_ = 0, radius_ = 10, x_ = 0, y_ = 0, radiusOffsetX_ = 0, radiusOffsetY_ = 0, fireVision_ = 120,
    fireRange_ = 90, campId_ = 2, maskId_ = 8, curState = 0, _willNearAttackIndex = 0, offsetX_ = 0,
    offsetY_ = 0, _hpDiffX = 0, _hpDiffY = 0, AImode_ = 0, walkLayer_ = 0, isHide = false }
  for k, v in pairs(fields) do u[k] = v end
  return u
end
local units = { unit{ id_ = "a", index_ = 1 }, unit{ id_ = "b", index_ = 2, campId_ = 8, maskId_ = 2, x_ = 60 } }

local makers = {
  function(round)  -- nodes with handlers, a child, a scheduled update
    local n = cc.Node:create()
    n:registerScriptHandler(function() end)
    n:scheduleUpdateWithPriorityLua(function() end, 0)
    n:addChild(cc.Node:create())
    round.nodes[#round.nodes + 1] = n
  end,
  function(round)  -- labels whose texts change every frame
    local text = "frame " .. t.frame()
    round.nodes[#round.nodes + 1] = cc.Label:createWithSystemFont(text, "Arial", 14)
    for size = 10, 14, 2 do round.nodes[#round.nodes + 1] = cc.Label:createWithTTF(text, FONT, size) end
    round.nodes[#round.nodes + 1] = cc.LabelTTF:create(text, "Arial", 12)
  end,
  function(round)  -- sprites, a sprite frame of their own, the frame cache filled and emptied
    round.nodes[#round.nodes + 1] = cc.Sprite:create("../../sample/res/archer.png")
    local frame = cc.SpriteFrame:create("../../sample/res/raider.png", { x = 0, y = 0, width = 8, height = 8 })
    round.nodes[#round.nodes + 1] = cc.Sprite:createWithSpriteFrame(frame)
    cc.SpriteFrameCache:getInstance():addSpriteFrames("../bindings/ui/fixtures/frames.plist")
    cc.SpriteFrameCache:getInstance():removeSpriteFramesFromFile("../bindings/ui/fixtures/frames.plist")
  end,
  function(round)  -- actions with script callbacks, their copies and reverses
    local n = cc.Node:create()
    local seq = cc.Sequence:create(cc.MoveBy:create(0.02, { x = 1, y = 0 }), cc.CallFunc:create(function() end))
    n:runAction(cc.RepeatForever:create(seq))
    n:runAction(seq:clone())
    n:runAction(seq:reverse())
    n:runAction(cc.Sequence:create(cc.DelayTime:create(0.01), cc.CallFunc:create(function() end), cc.RemoveSelf:create()))
    round.nodes[#round.nodes + 1] = n
  end,
  function(round)  -- listeners: node-bound, fixed priority, custom by name
    local n = cc.Node:create()
    local touch = cc.EventListenerTouchOneByOne:create()
    touch:registerScriptHandler(function() return true end, 40)
    dispatcher:addEventListenerWithSceneGraphPriority(touch, n)
    dispatcher:addEventListenerWithSceneGraphPriority(cc.EventListenerCustom:create("steady", function() end), n)
    local fixed = cc.EventListenerCustom:create("steady", function() end)
    dispatcher:addEventListenerWithFixedPriority(fixed, 1)
    round.fixed[#round.fixed + 1] = fixed
    dispatcher:addCustomEventListener("steady-" .. g.int(1, 3), function() end)
    round.nodes[#round.nodes + 1] = n
  end,
  function(round)  -- widgets with their listeners
    local button = ccui.Button:create("../bindings/ui/fixtures/ball.png")
    button:addTouchEventListener(function() end)
    button:addClickEventListener(function() end)
    button:setTitleText("b" .. t.frame())
    local list = ccui.ListView:create()
    list:pushBackCustomItem(ccui.Text:create("x", "Arial", 10))
    list:addEventListener(function() end)
    local slider = ccui.Slider:create()
    slider:addEventListener(function() end)
    for _, w in ipairs({ button, list, slider, ccui.TextField:create("p", "Arial", 10) }) do
      round.nodes[#round.nodes + 1] = w
    end
  end,
  function(round)  -- an armature playing, with its callbacks
    local armature = ccs.Armature:create("hero")
    armature:getAnimation():play("walk")
    armature:getAnimation():setMovementEventCallFunc(function() end)
    armature:getAnimation():setFrameEventCallFunc(function() end)
    round.nodes[#round.nodes + 1] = armature
  end,
  function(round)  -- a skeleton playing, with track handlers
    local skeleton = sp.SkeletonAnimation:create(SKELETON, ATLAS)
    skeleton:setAnimation(0, "walk", true)
    for kind = 0, 3 do skeleton:registerSpineEventHandler(function() end, kind) end
    skeleton:unregisterSpineEventHandler(1)
    round.nodes[#round.nodes + 1] = skeleton
  end,
  function(round)  -- particles
    round.nodes[#round.nodes + 1] = cc.ParticleSystemQuad:create("../bindings/text/fixtures/fire.plist")
    round.nodes[#round.nodes + 1] = cc.ParticleSun:create()
  end,
  function(round)  -- a physics body and a contact listener on its node
    local n = cc.Node:create()
    n:setPhysicsBody(cc.PhysicsBody:createBox({ width = 10, height = 10 }))
    n:setPosition(100 + g.int(0, 5), 100)
    local contact = cc.EventListenerPhysicsContact:create()
    contact:registerScriptHandler(function() return true end, 53)
    dispatcher:addEventListenerWithSceneGraphPriority(contact, n)
    round.nodes[#round.nodes + 1] = n
  end,
  function()  -- objects that scripts make with "new" and drop
    dispatcher:dispatchEvent(cc.EventCustom:new("steady"))
    local request = cc.XMLHttpRequest:new()
    request:registerScriptHandler(function() end)
    cc.TableViewCell:new():setTag(1)
  end,
  function(round)  -- a map runtime's frames over the same units
    local runtime = MapRuntimeC:create()
    runtime:newTick(units, {}, units, {}, 1 / 60)
    runtime:newTick(units, {}, {}, {}, 1 / 60)
    round.nodes[#round.nodes + 1] = cc.DrawNode:create()
  end,
  function()  -- a sound played, and another stopped at once
    audio:play2d("../bindings/audio/fixtures/tone.ogg")
    audio:stop(audio:play2d("../bindings/audio/fixtures/tone.ogg"))
  end,
  function()  -- a function scheduled that unschedules itself, and one unscheduled at once
    local entry
    entry = scheduler:scheduleScriptFunc(function() scheduler:unscheduleScriptEntry(entry) end, 0, false)
    scheduler:unscheduleScriptEntry(scheduler:scheduleScriptFunc(function() end, 0, false))
  end,
}

-- A round makes objects over a few frames, then drops them all; the points compared come one
-- frame after a round ended, when the frame's autorelease pool has let go of what it held.
local ROUND, WARM, LAST = 8, 5, 241
local round = { nodes = {}, fixed = {} }
local plan = {}  -- frame within the round -> the makers it runs
local early, early_detail  -- what the end of the warm-up left
t.every_frame(function(frame)
  local step = frame % ROUND
  if step == 0 then
    for _, n in ipairs(round.nodes) do
      if not tolua.isnull(n) then n:removeFromParent() end  -- a RemoveSelf may have taken it
    end
    for _, l in ipairs(round.fixed) do dispatcher:removeEventListener(l) end
    for i = 1, 3 do dispatcher:removeCustomEventListeners("steady-" .. i) end
    audio:stopAll()
    round = { nodes = {}, fixed = {} }
    return
  end
  if step == 1 then
    if frame == WARM * ROUND + 1 then
      early_detail = detail()
      early = measure()
    end
    if frame == LAST then
      -- Warm-up: the first rounds fill the caches and the tables to their working sizes.
      local late = measure()
      if late.live ~= early.live or late.entries ~= early.entries or late.textures ~= early.textures
          or late.heap - early.heap >= 16 then
        t.later(false, string.format("seed %d: what changed: %s", SEED, changes(early_detail, detail())))
      end
      local what = string.format("frames %d to %d: ", WARM * ROUND + 1, frame)
      check(late.live == early.live, what .. "engine objects alive " .. early.live .. " -> " .. late.live)
      check(late.entries == early.entries, what .. "registry entries " .. early.entries .. " -> " .. late.entries)
      check(late.textures == early.textures, what .. "cached textures " .. early.textures .. " -> " .. late.textures)
      check(late.heap - early.heap < 16, string.format("%sLua heap %.1f K -> %.1f K", what, early.heap, late.heap))
      t.done()
      return
    end
    plan = {}
    for i = 1, ROUND - 1 do plan[i] = {} end
    for _, make in ipairs(makers) do
      local at = plan[g.int(1, ROUND - 1)]
      table.insert(at, g.int(1, #at + 1), make)
    end
  end
  for _, make in ipairs(plan[step] or {}) do  -- no plan before the first call's round begins
    local first = #round.nodes + 1
    make(round)
    for i = first, #round.nodes do scene:addChild(round.nodes[i]) end
  end
end)
