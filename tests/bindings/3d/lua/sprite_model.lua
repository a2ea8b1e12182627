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

-- ---- vectors, quaternions, column-major 4x4 matrices

local function v3(x, y, z) return { x = x, y = y, z = z } end
local function lerp(a, b, f) return a + (b - a) * f end
local function lerp3(a, b, f) return v3(lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f)) end

local function qnorm(q)
  local l = math.sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w)
  return { x = q.x / l, y = q.y / l, z = q.z / l, w = q.w / l }
end

-- Spherical blend the short way: the angle moves evenly with f.
local function slerp(a, b, f)
  local d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w
  if d < 0 then
    b, d = { x = -b.x, y = -b.y, z = -b.z, w = -b.w }, -d
  end
  local wa, wb
  if d > 0.9995 then
    wa, wb = 1 - f, f
  else
    local th = math.acos(d)
    wa, wb = math.sin((1 - f) * th) / math.sin(th), math.sin(f * th) / math.sin(th)
  end
  return qnorm({ x = a.x * wa + b.x * wb, y = a.y * wa + b.y * wb, z = a.z * wa + b.z * wb,
                 w = a.w * wa + b.w * wb })
end

local function mat_mul(a, b)
  local m = {}
  for c = 0, 3 do
    for r = 1, 4 do
      local s = 0
      for k = 0, 3 do s = s + a[k * 4 + r] * b[c * 4 + k + 1] end
      m[c * 4 + r] = s
    end
  end
  return m
end

local function trs(tr, q, s)
  local x, y, z, w = q.x, q.y, q.z, q.w
  return {
    (1 - 2 * (y * y + z * z)) * s.x, (2 * (x * y + z * w)) * s.x, (2 * (x * z - y * w)) * s.x, 0,
    (2 * (x * y - z * w)) * s.y, (1 - 2 * (x * x + z * z)) * s.y, (2 * (y * z + x * w)) * s.y, 0,
    (2 * (x * z + y * w)) * s.z, (2 * (y * z - x * w)) * s.z, (1 - 2 * (x * x + y * y)) * s.z, 0,
    tr.x, tr.y, tr.z, 1,
  }
end

-- Inverse of a matrix whose upper 3x3 is invertible and last row (0 0 0 1).
local function affine_inverse(m)
  local a, b, c = m[1], m[5], m[9]
  local d, e, f = m[2], m[6], m[10]
  local g, h, i = m[3], m[7], m[11]
  local det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
  local r = {
    (e * i - f * h) / det, -(d * i - f * g) / det, (d * h - e * g) / det, 0,
    -(b * i - c * h) / det, (a * i - c * g) / det, -(a * h - b * g) / det, 0,
    (b * f - c * e) / det, -(a * f - c * d) / det, (a * e - b * d) / det, 0,
    0, 0, 0, 1,
  }
  local tx, ty, tz = m[13], m[14], m[15]
  r[13] = -(r[1] * tx + r[5] * ty + r[9] * tz)
  r[14] = -(r[2] * tx + r[6] * ty + r[10] * tz)
  r[15] = -(r[3] * tx + r[7] * ty + r[11] * tz)
  return r
end

local function point_by(m, p)
  return v3(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14],
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15])
end

local function min_max(points)
  local lo, hi = v3(math.huge, math.huge, math.huge), v3(-math.huge, -math.huge, -math.huge)
  for _, p in ipairs(points) do
    for _, k in ipairs({ "x", "y", "z" }) do
      lo[k], hi[k] = math.min(lo[k], p[k]), math.max(hi[k], p[k])
    end
  end
  return lo, hi
end

local function corners(lo, hi)
  local list = {}
  for _, x in ipairs({ lo.x, hi.x }) do
    for _, y in ipairs({ lo.y, hi.y }) do
      for _, z in ipairs({ lo.z, hi.z }) do list[#list + 1] = v3(x, y, z) end
    end
  end
  return list
end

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

-- ---- seeded models in the JSON form

local function rand_quat(g)
  return qnorm({ x = g.int(-100, 100), y = g.int(-100, 100), z = g.int(-100, 100),
                 w = g.int(-100, 100) + 0.5 })
end
local function rand_vec(g, lo, hi) return v3(g.int(lo, hi) / 4, g.int(lo, hi) / 4, g.int(lo, hi) / 4) end
local function rand_scale(g) return v3(g.int(2, 12) / 4, g.int(2, 12) / 4, g.int(2, 12) / 4) end

local function nums(list) return "[" .. table.concat(list, ", ") .. "]" end
local function vec_json(v) return string.format("[%.17g, %.17g, %.17g]", v.x, v.y, v.z) end
local function quat_json(q) return string.format("[%.17g, %.17g, %.17g, %.17g]", q.x, q.y, q.z, q.w) end

-- A model: bones (parent before child), meshes (some skinned), animations over the bones.
local function make_model(g)
  local m = { bones = {}, meshes = {}, animations = {} }
  for i = 1, g.int(1, 4) do
    m.bones[i] = { name = "b" .. i, parent = i > 1 and g.int(0, i - 1) or 0,
                   t = rand_vec(g, -40, 40), r = rand_quat(g), s = rand_scale(g) }
  end
  for i = 1, g.int(1, 3) do
    local mesh = { name = "m" .. i, skinned = g.chance(0.5), vertices = {} }
    for k = 1, g.int(3, 6) do
      local v = { p = rand_vec(g, -60, 60) }
      if mesh.skinned then
        local a, b = g.int(1, #m.bones), g.int(1, #m.bones)
        local wa = g.int(0, 4) / 4
        v.bones, v.weights = { a, b }, { wa, 1 - wa }
      end
      mesh.vertices[k] = v
    end
    m.meshes[i] = mesh
  end
  for i = 1, g.int(1, 2) do
    local anim = { name = "a" .. i, duration = g.int(1, 12) / 4, curves = {} }
    for b = 1, #m.bones do
      if g.chance(0.8) then
        local keys, time = {}, 0
        for k = 1, g.int(1, 4) do
          time = k == 1 and g.int(0, 2) / 8 * anim.duration or math.min(anim.duration, time + g.int(1, 4) / 8 * anim.duration)
          if k > 1 and time <= keys[#keys].time then break end
          local key = { time = time }
          if g.chance(0.7) then key.t = rand_vec(g, -40, 40) end
          if g.chance(0.7) then key.r = rand_quat(g) end
          if g.chance(0.5) then key.s = rand_scale(g) end
          keys[#keys + 1] = key
        end
        anim.curves[b] = keys
      end
    end
    m.animations[i] = anim
  end
  return m
end

local function model_json(m)
  local bones, meshes, anims = {}, {}, {}
  for i, b in ipairs(m.bones) do
    bones[i] = string.format('{ "name": "%s", %s"translation": %s, "rotation": %s, "scale": %s }',
                             b.name, b.parent > 0 and ('"parent": "b' .. b.parent .. '", ') or "",
                             vec_json(b.t), quat_json(b.r), vec_json(b.s))
  end
  for i, mesh in ipairs(m.meshes) do
    local values, indices = {}, { 0, 1, 2 }
    for k = 4, #mesh.vertices do
      indices[#indices + 1] = 0
      indices[#indices + 1] = k - 2
      indices[#indices + 1] = k - 1
    end
    for _, v in ipairs(mesh.vertices) do
      values[#values + 1] = string.format("%.17g, %.17g, %.17g", v.p.x, v.p.y, v.p.z)
      if mesh.skinned then
        values[#values + 1] = string.format("%.17g, %.17g, 0, 0, %d, %d, 0, 0",
                                            v.weights[1], v.weights[2], v.bones[1] - 1, v.bones[2] - 1)
      end
    end
    meshes[i] = string.format('{ "name": "%s", "attributes": %s, "vertices": [%s], "indices": %s }',
                              mesh.name, mesh.skinned and '["position", "blendweight", "blendindex"]'
                              or '["position"]', table.concat(values, ", "), nums(indices))
  end
  for i, a in ipairs(m.animations) do
    local curves = {}
    for b, keys in pairs(a.curves) do
      local list = {}
      for k, key in ipairs(keys) do
        local parts = { string.format('"time": %.17g', key.time) }
        if key.t then parts[#parts + 1] = '"translation": ' .. vec_json(key.t) end
        if key.r then parts[#parts + 1] = '"rotation": ' .. quat_json(key.r) end
        if key.s then parts[#parts + 1] = '"scale": ' .. vec_json(key.s) end
        list[k] = "{ " .. table.concat(parts, ", ") .. " }"
      end
      curves[#curves + 1] = string.format('{ "name": "b%d", "keyframes": [%s] }', b, table.concat(list, ", "))
    end
    anims[i] = string.format('{ "name": "%s", "duration": %.17g, "bones": [%s] }', a.name, a.duration,
                             table.concat(curves, ", "))
  end
  return string.format('{ "meshes": [%s], "bones": [%s], "animations": [%s] }', table.concat(meshes, ", "),
                       table.concat(bones, ", "), table.concat(anims, ", "))
end

-- ---- the model's poses

local function bind_pose(m)
  local pose = {}
  for i, b in ipairs(m.bones) do pose[i] = { t = b.t, r = b.r, s = b.s } end
  return pose
end

-- The value of one channel at animation time `time` (seconds): linear between keys, the nearest
-- key outside them; nil for a channel without keys.
local function channel_at(keys, field, time, blend)
  local list = {}
  for _, key in ipairs(keys) do
    if key[field] then list[#list + 1] = key end
  end
  if #list == 0 then return nil end
  if time <= list[1].time then return list[1][field] end
  for k = 1, #list - 1 do
    local a, b = list[k], list[k + 1]
    if time < b.time then return blend(a[field], b[field], (time - a.time) / (b.time - a.time)) end
  end
  return list[#list][field]
end

-- The pose at animation time `time`, mixed with the bind pose by weight.
local function animated_pose(m, anim, time, weight)
  local pose = bind_pose(m)
  for b, keys in pairs(anim.curves) do
    local bone = m.bones[b]
    local tr = channel_at(keys, "t", time, lerp3) or bone.t
    local r = channel_at(keys, "r", time, slerp) or bone.r
    local s = channel_at(keys, "s", time, lerp3) or bone.s
    pose[b] = { t = lerp3(bone.t, tr, weight), r = slerp(bone.r, r, weight), s = lerp3(bone.s, s, weight) }
  end
  return pose
end

-- Every bone's transform in the sprite's space.
local function bone_mats(m, pose)
  local mats = {}
  for i, b in ipairs(m.bones) do
    local l = trs(pose[i].t, pose[i].r, pose[i].s)
    mats[i] = b.parent > 0 and mat_mul(mats[b.parent], l) or l
  end
  return mats
end

-- The union of the visible meshes' boxes, its corners taken to world space.
local function sprite_box(m, pose, world, hidden)
  local mats, binds = bone_mats(m, pose), bone_mats(m, bind_pose(m))
  local points = {}
  for i, mesh in ipairs(m.meshes) do
    if not hidden[i] then
      local local_points = {}
      for k, v in ipairs(mesh.vertices) do
        local p = v.p
        if mesh.skinned then
          local sum = v3(0, 0, 0)
          for j = 1, 2 do
            local q = point_by(mat_mul(mats[v.bones[j]], affine_inverse(binds[v.bones[j]])), p)
            sum = v3(sum.x + q.x * v.weights[j], sum.y + q.y * v.weights[j], sum.z + q.z * v.weights[j])
          end
          p = sum
        end
        local_points[k] = p
      end
      for _, p in ipairs(local_points) do points[#points + 1] = p end
    end
  end
  if #points == 0 then return min_max(points) end
  local world_points = {}
  for i, c in ipairs(corners(min_max(points))) do world_points[i] = point_by(world, c) end
  return min_max(world_points)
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
  local lo, hi = sprite_box(m, pose, sprite:getNodeToWorldTransform(), hidden)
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
  local m = make_model(g)
  local path = os.tmpname()
  local f = assert(io.open(path, "wb"))
  f:write(model_json(m))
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
