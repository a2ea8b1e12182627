-- A plain model of 3D sprites for the model tests: seeded models in the JSON form (bones in a
-- random tree with random bind poses, meshes plain and skinned, key-framed animations), their
-- poses at animation times (keys blended linearly, rotations spherically the short way, the
-- nearest key outside them, mixed with the bind pose by weight), the bones' transforms, skinned
-- points and the sprite's box.
local M = {}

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

-- The points of mesh i in the sprite's space at the pose: skinned by the bones' moves from the
-- bind pose where the mesh is skinned.
function M.mesh_points(m, pose, i)
  local mats, binds = M.bone_mats(m, pose), M.bone_mats(m, M.bind_pose(m))
  local points = {}
  for k, v in ipairs(m.meshes[i].vertices) do
    local p = v.p
    if m.meshes[i].skinned then
      local sum = v3(0, 0, 0)
      for j = 1, 2 do
        local q = point_by(mat_mul(mats[v.bones[j]], affine_inverse(binds[v.bones[j]])), p)
        sum = v3(sum.x + q.x * v.weights[j], sum.y + q.y * v.weights[j], sum.z + q.z * v.weights[j])
      end
      p = sum
    end
    points[k] = p
  end
  return points
end

-- The sprite's box: the union of its visible meshes' boxes, its corners taken to world space.
function M.sprite_box(m, pose, world, hidden)
  local points = {}
  for i = 1, #m.meshes do
    if not hidden[i] then
      for _, p in ipairs(M.mesh_points(m, pose, i)) do points[#points + 1] = p end
    end
  end
  if #points == 0 then return min_max(points) end
  local world_points = {}
  for i, c in ipairs(corners(min_max(points))) do world_points[i] = point_by(world, c) end
  return min_max(world_points)
end

M.v3 = v3
M.mat_mul = mat_mul
M.point_by = point_by
M.min_max = min_max
M.make_model = make_model
M.model_json = model_json
M.bind_pose = bind_pose
M.animated_pose = animated_pose
M.bone_mats = bone_mats
M.rand_vec = rand_vec

return M
