-- 3D sprites against a plain model, over seeded models in the JSON form: bones in a random tree
-- with random bind poses, meshes plain and skinned, key-framed animations. Compared: the nodes
-- attached to bones (the bones' transforms under the sprite's), the sprite's box in world space
-- under seeded transforms and hidden meshes (skinned vertices where the pose moves them), and
-- Animate3D's poses at sampled fractions for whole animations, parts, frame ranges, speeds
-- (backwards below zero), reverses, clones and weights, and over steps of the action.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("MODEL_SEED") or "") or 252
local CASES = 200
local EPS = 2e-3

package.path = "lua/?.lua;" .. package.path
local model = require("sprite3d_model")
local v3, mat_mul, point_by = model.v3, model.mat_mul, model.point_by
local bind_pose, animated_pose, bone_mats = model.bind_pose, model.animated_pose, model.bone_mats
local rand_vec = model.rand_vec

local function close_mat(got, want, what)
  local scale = 1
  for i = 1, 16 do scale = math.max(scale, math.abs(want[i])) end
  for i = 1, 16 do
    if not t.near(got[i], want[i], EPS * scale) then
      error(string.format("%s: entry %d is %.6g, expected %.6g", what, i, got[i] or 0 / 0, want[i]), 2)
    end
  end
end

local function close_vec(got, want, what)
  local scale = math.max(1, math.abs(want.x), math.abs(want.y), math.abs(want.z))
  if not t.same(got, want, EPS * scale) then
    error(string.format("%s: got %s, expected %s", what, t.describe(got), t.describe(want)), 2)
  end
end

-- ---- comparing host and model

local function check_pose(m, sprite, attached, pose, what)
  local world = sprite:getNodeToWorldTransform()
  local mats = bone_mats(m, pose)
  for i = 1, #m.bones do
    close_mat(attached[i]:getNodeToWorldTransform(), mat_mul(world, mats[i]), what .. ", bone " .. i)
    close_vec(attached[i]:getPosition3D(), v3(mats[i][13], mats[i][14], mats[i][15]),
              what .. ", bone " .. i .. " position")
  end
end

local function check_box(m, sprite, pose, hidden, what)
  local lo, hi = model.sprite_box(m, pose, sprite:getNodeToWorldTransform(), hidden)
  local box = sprite:getAABB()
  if lo.x == math.huge then
    t.check(box:isEmpty(), what .. ": every mesh hidden, an empty box")
    return
  end
  close_vec(box._min, lo, what .. ": box min")
  close_vec(box._max, hi, what .. ": box max")
  local r = sprite:getBoundingBox()
  t.check(t.same(r, { x = lo.x, y = lo.y, width = hi.x - lo.x, height = hi.y - lo.y }, EPS * 100),
          what .. ": bounding box " .. t.describe(r))
end

local scene = cc.Scene:create()

local function one_case(seed)
  local g = seeded.generator(seed)
  local m = model.make_model(g)
  local path = os.tmpname()
  local f = assert(io.open(path, "wb"))
  f:write(model.model_json(m))
  f:close()
  local sprite = cc.Sprite3D:create(path)
  t.check(sprite, "the model loads")
  local anims = {}
  for i, a in ipairs(m.animations) do anims[i] = cc.Animation3D:create(path, a.name) end
  os.remove(path)
  cc.Sprite3DCache:getInstance():removeSprite3DData(path)
  local holder = cc.Node:create()
  scene:addChild(holder)
  holder:addChild(sprite)
  local attached = {}
  for i = 1, #m.bones do attached[i] = sprite:getAttachNode("b" .. i) end
  t.equal(sprite:getSkeleton():getBoneCount(), #m.bones, "bones")
  t.equal(sprite:getMeshCount(), #m.meshes, "meshes")

  -- Seeded transforms of the sprite and its parent; some meshes hidden.
  holder:setPosition3D(rand_vec(g, -200, 200))
  holder:setRotation3D(v3(g.int(0, 359), g.int(0, 359), g.int(0, 359)))
  sprite:setPosition3D(rand_vec(g, -100, 100))
  sprite:setRotation3D(v3(g.int(0, 359), g.int(0, 359), g.int(0, 359)))
  sprite:setScaleX(g.int(1, 8) / 4)
  sprite:setScaleY(g.int(1, 8) / 4)
  sprite:setScaleZ(g.int(1, 8) / 4)
  local hidden = {}
  for i = 1, #m.meshes do
    hidden[i] = g.chance(0.25)
    sprite:getMeshByIndex(i - 1):setVisible(not hidden[i])
  end
  local pose = bind_pose(m)
  check_pose(m, sprite, attached, pose, "bind pose")
  check_box(m, sprite, pose, hidden, "bind pose")

  -- An Animate3D of a seeded form, sampled at seeded fractions.
  local which = g.int(1, #m.animations)
  local anim, a = m.animations[which], anims[which]
  t.near(a:getDuration(), anim.duration)
  local from, length, action = 0, anim.duration, nil
  local form = g.int(1, 3)
  if form == 1 then
    action = cc.Animate3D:create(a)
  elseif form == 2 then
    from = g.int(0, 10) / 8 * anim.duration
    length = g.int(1, 10) / 8 * anim.duration
    action = cc.Animate3D:create(a, from, length)
    -- A start beyond the end is held to it, and the length to what is left.
    from = math.min(from, anim.duration)
    length = math.min(length, anim.duration - from)
  else
    local rate = g.pick({ 30, 24, 8 })
    local first = g.int(0, math.floor(anim.duration * rate))
    local last = first + g.int(0, math.floor(anim.duration * rate) - first + 6)
    action = rate == 30 and cc.Animate3D:createWithFrames(a, first, last)
             or cc.Animate3D:createWithFrames(a, first, last, rate)
    from, length = first / rate, math.min((last - first) / rate, anim.duration - first / rate)
  end
  t.check(t.near(action:getOriginInterval(), length), "part length " .. action:getOriginInterval() .. " of " .. length)
  local speed, weight = 1, 1
  if g.chance(0.5) then
    speed = g.pick({ 2, 0.5, -1, -2.5 })
    action:setSpeed(speed)
  end
  if g.chance(0.3) then action = action:reverse(); speed = -speed end
  if g.chance(0.4) then
    weight = g.int(0, 4) / 4
    action:setWeight(weight)
  end
  if g.chance(0.3) then action = action:clone() end
  t.check(t.near(action:getSpeed(), speed), "speed")
  t.check(t.near(action:getDuration(), length / math.abs(speed)), "duration")
  action:startWithTarget(sprite)
  local function time_at(f)
    if speed < 0 then f = 1 - f end
    return from + f * length
  end
  for k = 1, 4 do
    local f = k == 1 and g.pick({ 0, 1 }) or g.int(0, 16) / 16
    action:update(f)
    local what = string.format("fraction %g (form %d, speed %g, weight %g)", f, form, speed, weight)
    pose = animated_pose(m, anim, time_at(f), weight)
    check_pose(m, sprite, attached, pose, what)
    check_box(m, sprite, pose, hidden, what)
  end

  -- Steps of the action: the first step starts the part, later ones move it by dt times the speed.
  if length > 0 and weight == 1 then
    action:stop()
    action:startWithTarget(sprite)
    local elapsed, dt = 0, g.int(1, 8) / 32
    action:step(0)
    for k = 1, 3 do
      action:step(dt)
      elapsed = elapsed + dt
      local f = math.min(1, elapsed / action:getDuration())
      pose = animated_pose(m, anim, time_at(f), 1)
      check_pose(m, sprite, attached, pose, string.format("after %g s (speed %g)", elapsed, speed))
      t.equal(action:isDone(), elapsed >= action:getDuration(), "done after " .. elapsed .. " s")
    end
  end
  holder:removeFromParent()
end

local function write_model(text)
  local path = os.tmpname()
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
  return path
end

local cases = {
  { "a bone keyed a quarter turn apart turns evenly between its keys", function()
      local path = write_model([[{ "bones": [ { "name": "arm" } ], "animations": [ { "name": "turn",
        "duration": 1, "bones": [ { "name": "arm", "keyframes": [
          { "time": 0, "rotation": [0, 0, 0, 1] }, { "time": 1, "rotation": [0, 0, 0.70710678, 0.70710678] } ] } ] } ] }]])
      local sprite = cc.Sprite3D:create(path)
      local action = cc.Animate3D:create(cc.Animation3D:create(path))
      os.remove(path)
      local arm = sprite:getAttachNode("arm")
      action:startWithTarget(sprite)
      for _, f in ipairs({ 0.25, 0.5, 0.8 }) do
        action:update(f)
        local m = arm:getNodeToWorldTransform()
        t.check(t.near(math.deg(math.atan2(m[2], m[1])), 90 * f, 1e-2),
                "turned " .. math.deg(math.atan2(m[2], m[1])) .. " degrees at " .. f)
      end
    end },
  { "a weight that is no number poses the animation itself", function()
      local path = write_model([[{ "bones": [ { "name": "arm" } ], "animations": [ { "name": "lift",
        "duration": 1, "bones": [ { "name": "arm", "keyframes": [ { "time": 0, "translation": [0, 8, 0] } ] } ] } ] }]])
      local sprite = cc.Sprite3D:create(path)
      local action = cc.Animate3D:create(cc.Animation3D:create(path))
      os.remove(path)
      local arm = sprite:getAttachNode("arm")
      action:setWeight(0 / 0)
      action:startWithTarget(sprite)
      action:update(0.5)
      close_vec(arm:getPosition3D(), v3(0, 8, 0), "the arm")
    end },
  { "at a speed that is no number the part holds its first pose and never ends", function()
      local path = write_model([[{ "bones": [ { "name": "arm" } ], "animations": [ { "name": "lift",
        "duration": 1, "bones": [ { "name": "arm", "keyframes": [
          { "time": 0, "translation": [0, 2, 0] }, { "time": 1, "translation": [0, 6, 0] } ] } ] } ] }]])
      local sprite = cc.Sprite3D:create(path)
      local action = cc.Animate3D:create(cc.Animation3D:create(path))
      os.remove(path)
      local arm = sprite:getAttachNode("arm")
      action:setSpeed(0 / 0)
      action:startWithTarget(sprite)
      for _ = 1, 4 do action:step(0.5) end
      close_vec(arm:getPosition3D(), v3(0, 2, 0), "the arm")
      t.equal(action:isDone(), false, "done")
    end },
  { "an animation started over another cross-fades evenly from its pose over the transition time", function()
      local path = write_model([[{ "bones": [ { "name": "arm" } ], "animations": [
        { "name": "low", "duration": 1, "bones": [ { "name": "arm", "keyframes": [ { "time": 0, "translation": [2, 0, 0] } ] } ] },
        { "name": "high", "duration": 1, "bones": [ { "name": "arm", "keyframes": [ { "time": 0, "translation": [6, 0, 0] } ] } ] } ] }]])
      local sprite = cc.Sprite3D:create(path)
      local low = cc.Animate3D:create(cc.Animation3D:create(path, "low"))
      local high = cc.Animate3D:create(cc.Animation3D:create(path, "high"))
      os.remove(path)
      local arm = sprite:getAttachNode("arm")
      local saved = cc.Animate3D:getTransitionTime()
      cc.Animate3D:setTransitionTime(0.1)
      low:startWithTarget(sprite)
      low:step(0)
      high:startWithTarget(sprite)
      local seen = {}
      for k = 1, 8 do
        low:step(1 / 60)
        high:step(1 / 60)
        seen[k] = string.format("%.2f", arm:getPosition3D().x)
      end
      cc.Animate3D:setTransitionTime(saved)
      t.equal(table.concat(seen, " "), "2.00 2.67 3.33 4.00 4.67 5.33 6.00 6.00", "the arm over the frames")

      -- The same inside a sequence, which updates the animation without stepping it.
      sprite = cc.Sprite3D:create(path)
      arm = sprite:getAttachNode("arm")
      cc.Animate3D:setTransitionTime(0.1)
      low, high = cc.Animate3D:create(cc.Animation3D:create(path, "low")), cc.Animate3D:create(cc.Animation3D:create(path, "high"))
      local later = cc.Sequence:create(cc.DelayTime:create(0.04), high)
      low:startWithTarget(sprite)
      low:step(0)
      later:startWithTarget(sprite)
      later:step(0)
      for k = 1, 10 do
        low:step(1 / 60)
        later:step(1 / 60)
        seen[k] = string.format("%.2f", arm:getPosition3D().x)
      end
      cc.Animate3D:setTransitionTime(saved)
      t.equal(table.concat(seen, " "), "2.00 2.00 2.00 2.67 3.33 4.00 4.67 5.33 6.00 6.00", "the arm over the frames of a sequence")

      -- The outgoing one repeated in loops shorter than the transition: its loops go on fading.
      sprite = cc.Sprite3D:create(path)
      arm = sprite:getAttachNode("arm")
      cc.Animate3D:setTransitionTime(0.1)
      local looping = cc.RepeatForever:create(cc.Animate3D:create(cc.Animation3D:create(path, "low"), 0, 0.04))
      high = cc.Animate3D:create(cc.Animation3D:create(path, "high"))
      looping:startWithTarget(sprite)
      looping:step(0)
      high:startWithTarget(sprite)
      for k = 1, 10 do
        looping:step(1 / 60)
        high:step(1 / 60)
        seen[k] = string.format("%.2f", arm:getPosition3D().x)
      end
      cc.Animate3D:setTransitionTime(saved)
      t.equal(table.concat(seen, " "), "2.00 2.67 3.33 4.00 4.67 5.33 6.00 6.00 6.00 6.00", "the arm over the frames of a loop")
    end },
  { "a part whose start or length is no number starts at the beginning or runs to the end", function()
      local path = write_model([[{ "bones": [ { "name": "arm" } ], "animations": [ { "name": "lift",
        "duration": 1, "bones": [ { "name": "arm", "keyframes": [
          { "time": 0, "translation": [0, 2, 0] }, { "time": 1, "translation": [0, 6, 0] } ] } ] } ] }]])
      local animation = cc.Animation3D:create(path)
      for _, part in ipairs({ { 0 / 0, 0.5, "2.00 3.20 4.00 4.00 true" }, { 0.25, 0 / 0, "3.00 4.20 5.40 6.00 true" } }) do
        local sprite = cc.Sprite3D:create(path)
        local arm = sprite:getAttachNode("arm")
        local action = cc.Animate3D:create(animation, part[1], part[2])
        action:startWithTarget(sprite)
        local seen = {}
        for k = 1, 4 do
          action:step(k == 1 and 0 or 0.3)
          seen[k] = string.format("%.2f", arm:getPosition3D().y)
        end
        seen[5] = tostring(action:isDone())
        t.equal(table.concat(seen, " "), part[3], "the arm over steps of a part from " .. part[1] .. " for " .. part[2])
      end
      os.remove(path)
    end },
  { "a node on a turned bone under an unevenly scaled one is placed by their product", function()
      -- The root stretches x twice; the child turns 45 degrees: the child's axes are sheared.
      local path = write_model([[{ "bones": [ { "name": "root", "scale": [2, 1, 1] },
        { "name": "tip", "parent": "root", "translation": [1, 0, 0], "rotation": [0, 0, 0.38268343, 0.92387953] } ] }]])
      local sprite = cc.Sprite3D:create(path)
      os.remove(path)
      local m = sprite:getAttachNode("tip"):getNodeToWorldTransform()
      local c = math.sqrt(0.5)
      close_mat(m, { 2 * c, c, 0, 0, -2 * c, c, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1 }, "the tip")
    end },
}
for i = 1, CASES do
  cases[#cases + 1] = { "seed " .. SEED .. "/" .. i, function() one_case(SEED * 1000 + i) end }
end
t.run(cases)
