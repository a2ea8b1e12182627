-- A handmade skeleton played over luarun's frames (run with --frames 260). The fixture has three
-- bones (root; hip at y 10; head 20 above the hip) and three slots in draw order: "body" (page
-- hero.png, slot alpha 0x80), "glow" (page glow.png, additive) and "head" (hero.png). "walk" (1 s)
-- moves the hip from x 0 to 10 and fires "step" at 0.5 s and "beat" at 0.75 s; "jump" (0.5 s)
-- lifts the hip from y 0 to 20.
--
-- What the frames draw is read back with luarun.drawnBatches() (the batches of the last rendered
-- frame): bone positions show in the vertices of the regions they carry. Track notifications
-- reach the handlers as event tables and are logged in order.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local check = t.later

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local hero = sp.SkeletonAnimation:create(SKELETON, ATLAS)
check(tolua.type(hero) == "sp.SkeletonAnimation", "create answers an sp.SkeletonAnimation")
scene:addChild(hero)
-- The twin reads the hero's setup data; it is added after the hero, so it draws after it.
local twin = sp.SkeletonAnimation:createWithData(hero)
scene:addChild(twin)

local log = {}
local function logger(e)
  local line = string.format("%s %d %s %d", e.type, e.trackIndex, e.animation, e.loopCount)
  if e.eventData then
    local d = e.eventData
    line = line .. string.format(" %s %d %g [%s]", d.name, d.intValue, d.floatValue, d.stringValue)
  end
  log[#log + 1] = line
end
for kind = 0, 3 do hero:registerSpineEventHandler(logger, kind) end

-- The extremes of a batch's vertices: min x, min y, max x, max y.
local function box(batch)
  local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
  for _, v in ipairs(batch.vertices) do
    x0, y0, x1, y1 = math.min(x0, v[1]), math.min(y0, v[2]), math.max(x1, v[1]), math.max(y1, v[2])
  end
  return x0, y0, x1, y1
end
local function same_box(batch, want, what)
  local x0, y0, x1, y1 = box(batch)
  check(t.near(x0, want[1], 1e-3) and t.near(y0, want[2], 1e-3) and t.near(x1, want[3], 1e-3) and t.near(y1, want[4], 1e-3),
        string.format("%s: box (%g, %g, %g, %g), want (%g, %g, %g, %g)", what, x0, y0, x1, y1,
                      want[1], want[2], want[3], want[4]))
end
local function colour(batch) local v = batch.vertices[1]; return { v[3], v[4], v[5], v[6] } end
local function same_list(got, want) return table.concat(got, ",") == table.concat(want, ",") end

-- The head's box in the batches of one node (its third batch) gives the head bone's position.
local function head_bone(batches, first)
  local x0, y0 = box(batches[first + 2])
  return x0 + 8, y0 + 8
end

-- The setup pose of both nodes, and how node colour, opacity and blending reach the vertices.
local function check_setup_draw()
  local b = luarun.drawnBatches()
  check(#b == 6, "two nodes draw three batches each, got " .. #b)
  if #b ~= 6 then return end
  for i, want in ipairs({
    { texture = 1, width = 64, src = 1, dst = 771 },  -- body: hero.png, premultiplied alpha
    { texture = 2, width = 16, src = 1, dst = 1 },    -- glow: glow.png, additive
    { texture = 1, width = 64, src = 1, dst = 771 },  -- head: hero.png again
  }) do
    for _, batch in ipairs({ b[i], b[i + 3] }) do
      check(batch.texture == want.texture and batch.textureWidth == want.width,
            "batch " .. i .. " draws from page " .. want.texture)
      check(batch.src == want.src and batch.dst == want.dst,
            string.format("batch %d blends %d %d, got %d %d", i, want.src, want.dst, batch.src, batch.dst))
      check(#batch.vertices == 4 and same_list(batch.indices, { 0, 1, 2, 2, 3, 0 }),
            "batch " .. i .. " is one quad 0,1,2,2,3,0")
    end
  end
  same_box(b[1], { -16, -6, 16, 26 }, "body around the hip at (0, 10)")
  same_box(b[3], { -8, 22, 8, 38 }, "head around the head bone at (0, 30)")
  check(same_list(colour(b[1]), { 128, 128, 128, 128 }), "slot alpha 0x80 premultiplied: 128 128 128 128")
  check(same_list(colour(b[3]), { 255, 255, 255, 255 }), "an opaque slot draws white")
  check(same_list({ b[1].vertices[1][7], b[1].vertices[1][8] }, { 0, 1 }), "body uvs from its atlas rect")
end

local function check_tinted_draw()
  local b = luarun.drawnBatches()
  check(same_list(colour(b[1]), { 255, 0, 0, 128 }), "red node, not premultiplied: 255 0 0 128, got " .. table.concat(colour(b[1]), " "))
  check(same_list(colour(b[3]), { 255, 0, 0, 255 }), "red node, opaque slot")
  check(b[1].src == 770 and b[1].dst == 771 and b[2].src == 770 and b[2].dst == 1,
        "the node's blend function, with GL_ONE for the additive slot")
  check(same_list(colour(b[4]), { 128, 128, 128, 128 }), "the twin keeps its own colour")
end

local twin_y = {}
local steps = {
  { when = function(f) return f == 2 end, run = function()
      check_setup_draw()
      hero:setColor({ r = 255, g = 0, b = 0 })
      hero:setOpacityModifyRGB(false)
      hero:setBlendFunc(770, 771)
    end },
  { when = function(f) return f == 3 end, run = function()
      check_tinted_draw()
      hero:setColor({ r = 255, g = 255, b = 255 })
      hero:setOpacityModifyRGB(true)
      hero:setBlendFunc(1, 771)
      check(hero:setAnimation(0, "walk", true) == hero, "setAnimation answers the node")
      check(log[1] == "start 0 walk 0", "the start handler runs inside setAnimation")
      check(hero:getCurrentAniName(0) == "walk", "walk plays on track 0")
      twin:setAnimation(0, "jump", false)
      check(twin:getCurrentAniName(0) == "jump" and hero:getCurrentAniName(0) == "walk",
            "nodes sharing data play their own animations")
    end },
  -- Time scale on the twin, each measured over six frames starting one frame after the change.
  { when = function(f) return f == 5 end, run = function() twin_y.a = select(2, head_bone(luarun.drawnBatches(), 4)) end },
  { when = function(f) return f == 11 end, run = function()
      twin_y.b = select(2, head_bone(luarun.drawnBatches(), 4))
      twin:setTimeScale(2)
    end },
  { when = function(f) return f == 12 end, run = function() twin_y.c = select(2, head_bone(luarun.drawnBatches(), 4)) end },
  { when = function(f) return f == 18 end, run = function()
      twin_y.d = select(2, head_bone(luarun.drawnBatches(), 4))
      twin:setTimeScale(0)
    end },
  { when = function(f) return f == 19 end, run = function() twin_y.e = select(2, head_bone(luarun.drawnBatches(), 4)) end },
  { when = function(f) return f == 25 end, run = function()
      twin_y.f = select(2, head_bone(luarun.drawnBatches(), 4))
      check(t.near(twin_y.b - twin_y.a, 4, 1e-3), "scale 1: six frames lift the hip 4, got " .. (twin_y.b - twin_y.a))
      check(t.near(twin_y.d - twin_y.c, 8, 1e-3), "scale 2: six frames lift it 8, got " .. (twin_y.d - twin_y.c))
      check(twin_y.f == twin_y.e, "scale 0 freezes the pose")
      check(twin:getTimeScale() == 0, "time scale reads back")
      twin:setTimeScale(1)
      local x = head_bone(luarun.drawnBatches(), 1)
      check(x > 0 and x < 10, "the walk moves the hero's hip along x, got " .. x)
    end },
  -- Two rounds of the looping walk, then a jump with a walk queued after it.
  { when = function() return #log >= 7 end, run = function()
      hero:setAnimation(0, "jump", false)
      hero:addAnimation(0, "walk", false)
      check(hero:getCurrentAniName(0) == "jump", "jump replaced walk")
    end },
  { when = function() return log[#log] == "complete 0 walk 1" end, run = function()
      hero:clearTrack(0)
      check(hero:getCurrentAniName(0) == "", "a cleared track has no animation")
    end },
}

local frame, next_step = 0, 1
director:getScheduler():scheduleScriptFunc(function()
  frame = frame + 1
  local step = steps[next_step]
  if step and step.when(frame) then
    next_step = next_step + 1
    step.run()
  end
end, 0, false)

local WANT = {
  "start 0 walk 0",
  "event 0 walk 0 step 7 0.25 [left]", "event 0 walk 0 beat 2 0 []", "complete 0 walk 1",
  "event 0 walk 0 step 7 0.25 [left]", "event 0 walk 0 beat 2 0 []", "complete 0 walk 2",
  "end 0 walk 0", "start 0 jump 0",
  "complete 0 jump 1", "end 0 jump 0", "start 0 walk 0",
  "event 0 walk 0 step 7 0.25 [left]", "event 0 walk 0 beat 2 0 []", "complete 0 walk 1",
  "end 0 walk 0",
}

-- luarun gives no call after its frames: the last checks run when the state closes.
t.at_close(function()
  check(next_step == #steps + 1, "every step ran (stopped before step " .. next_step .. ")")
  check(table.concat(log, "\n") == table.concat(WANT, "\n"),
        "track events in order:\n  " .. table.concat(log, "\n  "))
end)
