-- The matrix functions against matrices computed here, on seeded inputs: the older matrix-stack
-- globals with the director's model-view stack (push, pop at the bottom, translate, load of short
-- and long tables, multiply, the argument errors that change nothing), and the global matrix and
-- vector functions (product, inverse, transform, decompose, cross). Matrices are 16 numbers in
-- column order: element (row r, column c) at index c * 4 + r + 1.

local t = require("harness")
local seeded = require("seeded")

local MODELVIEW, PROJECTION = 0, 1

local function identity()
  return { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }
end

local function product(a, b)
  local m = {}
  for c = 0, 3 do
    for r = 0, 3 do
      local s = 0
      for k = 0, 3 do s = s + a[k * 4 + r + 1] * b[c * 4 + k + 1] end
      m[c * 4 + r + 1] = s
    end
  end
  return m
end

local function translation(x, y, z)
  local m = identity()
  m[13], m[14], m[15] = x, y, z
  return m
end

local function copy(m)
  local c = {}
  for i = 1, 16 do c[i] = m[i] end
  return c
end

-- Gauss-Jordan with partial pivoting; nil for a singular matrix.
local function inverse(m)
  local a, inv = {}, {}
  for r = 0, 3 do
    a[r], inv[r] = {}, {}
    for c = 0, 3 do
      a[r][c] = m[c * 4 + r + 1]
      inv[r][c] = r == c and 1 or 0
    end
  end
  for c = 0, 3 do
    local p = c
    for r = c + 1, 3 do if math.abs(a[r][c]) > math.abs(a[p][c]) then p = r end end
    if math.abs(a[p][c]) < 1e-9 then return nil end
    a[c], a[p], inv[c], inv[p] = a[p], a[c], inv[p], inv[c]
    local d = a[c][c]
    for k = 0, 3 do a[c][k], inv[c][k] = a[c][k] / d, inv[c][k] / d end
    for r = 0, 3 do
      if r ~= c then
        local f = a[r][c]
        for k = 0, 3 do a[r][k], inv[r][k] = a[r][k] - f * a[c][k], inv[r][k] - f * inv[c][k] end
      end
    end
  end
  local out = {}
  for r = 0, 3 do for c = 0, 3 do out[c * 4 + r + 1] = inv[r][c] end end
  return out
end

local function scale_of(m)
  local s = 1
  for i = 1, 16 do s = math.max(s, math.abs(m[i])) end
  return s
end

local function matrix_close(got, want, what, eps)
  t.check(type(got) == "table", what .. ": no matrix")
  t.equal(#got, 16, what .. ": length")
  local tol = (eps or 2e-6) * scale_of(want)
  for i = 1, 16 do
    if math.abs(got[i] - want[i]) > tol then
      error(string.format("%s: element %d is %.9g, expected %.9g\n  got  %s\n  want %s", what, i - 1,
                          got[i], want[i], table.concat(got, " "), table.concat(want, " ")), 2)
    end
  end
end

local function random_matrix(g, span)
  local m = {}
  for i = 1, 16 do m[i] = g.int(-span, span) / 8 end
  return m
end

-- Random steps on the model-view stack, the model a Lua list of matrices.
local function stack_run(g, seed)
  local director = cc.Director:getInstance()
  director:resetMatrixStack()
  local stack = { director:getMatrix(MODELVIEW) }
  local projection = director:getMatrix(PROJECTION)
  local log = {}
  local function top() return stack[#stack] end
  local ops = {
    { "push", function()
        kmGLPushMatrix(); stack[#stack + 1] = copy(top())
      end },
    { "pop", function()
        kmGLPopMatrix()
        if #stack > 1 then stack[#stack] = nil end
      end },
    { "translate", function()
        local v = { g.int(-900, 900) / 4, g.int(-900, 900) / 4, g.int(-90, 90) / 2 }
        if g.chance(0.2) then v[2] = tostring(v[2]) end
        kmGLTranslatef(v[1], v[2], v[3])
        stack[#stack] = product(top(), translation(v[1], tonumber(v[2]), v[3]))
      end },
    { "load", function()
        -- Entries past the table's end keep the identity's; past the sixteenth are not used.
        local n = g.pick({ 0, 3, 12, 16, 16, 16, 20 })
        local list, want = {}, identity()
        for i = 1, n do
          list[i] = g.int(-400, 400) / 4
          if i <= 16 then want[i] = list[i] end
          if g.chance(0.1) then list[i] = tostring(list[i]) end
        end
        kmGLLoadMatrix(list)
        stack[#stack] = want
      end },
    { "multiply", function()
        local m = random_matrix(g, 16)
        director:multiplyMatrix(MODELVIEW, m)
        stack[#stack] = product(top(), m)
      end },
    { "identity", function()
        director:loadIdentityMatrix(MODELVIEW); stack[#stack] = identity()
      end },
    { "bad calls", function()
        local cases = {
          { "kmGLTranslatef", function() kmGLTranslatef(1, 2) end },
          { "kmGLTranslatef", function() kmGLTranslatef(1, 2, 3, 4) end },
          { "kmGLTranslatef", function() kmGLTranslatef(1, "y", 3) end },
          { "kmGLPushMatrix", function() kmGLPushMatrix(1) end },
          { "kmGLPopMatrix", function() kmGLPopMatrix({}) end },
          { "kmGLLoadMatrix", function() kmGLLoadMatrix(1) end },
          { "kmGLLoadMatrix", function() kmGLLoadMatrix({ 1, 2, "three", 4 }) end },
          { "kmGLLoadMatrix", function() kmGLLoadMatrix({ 1 }, 2) end },
        }
        local case = g.pick(cases)
        t.fails("error in function '" .. case[1] .. "'.", case[2])
      end },
  }
  for step = 1, 30 do
    local op = g.pick(ops)
    log[#log + 1] = op[1]
    if #log > 5 then table.remove(log, 1) end
    op[2]()
    local what = string.format("seed %d, depth %d, after %s", seed, #stack, table.concat(log, " "))
    matrix_close(director:getMatrix(MODELVIEW), top(), what, 1e-6)
  end
  -- Every pop down to the bottom shows the matrices pushed, in order.
  for depth = #stack, 1, -1 do
    matrix_close(director:getMatrix(MODELVIEW), stack[depth], string.format("seed %d, unwinding at depth %d", seed, depth), 1e-6)
    kmGLPopMatrix()
  end
  matrix_close(director:getMatrix(PROJECTION), projection, string.format("seed %d: projection", seed), 0)
end

local function random_vec(g, keys, span)
  local v = {}
  for _, k in ipairs(keys) do v[k] = g.int(-span, span) / 8 end
  return v
end

local function rotation_matrix(q)
  local x, y, z, w = q.x, q.y, q.z, q.w
  return {
    1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
    0, 0, 0, 1,
  }
end

local function globals(g, seed)
  local what = "seed " .. seed
  local a, b = random_matrix(g, 40), random_matrix(g, 40)
  matrix_close(mat4_multiply(a, b), product(a, b), what .. ": product", 1e-6)
  local inv = inverse(a)
  if inv then
    -- Well conditioned enough for floats: the product with the matrix gives back the identity.
    local check = product(a, inv)
    local worst = 0
    for i = 1, 16 do worst = math.max(worst, math.abs(check[i] - identity()[i])) end
    if scale_of(inv) * scale_of(a) < 1e3 and worst < 1e-9 then
      matrix_close(mat4_getInversed(a), inv, what .. ": inverse", 1e-4)
    end
  end
  local v = random_vec(g, { "x", "y", "z", "w" }, 80)
  local want = {}
  for r = 0, 3 do
    want[r + 1] = a[r + 1] * v.x + a[4 + r + 1] * v.y + a[8 + r + 1] * v.z + a[12 + r + 1] * v.w
  end
  local tol = 1e-5 * scale_of(a) * 20
  t.close(mat4_transformVector(a, v, {}), { x = want[1], y = want[2], z = want[3], w = want[4] },
          what .. ": transform of a vec4", tol)
  local p = mat4_transformVector(a, v.x, v.y, v.z, v.w, {})
  t.close(p, { x = want[1], y = want[2], z = want[3] }, what .. ": transform of x, y, z, w", tol)
  t.equal(p.w, nil, what .. ": a vec3 result has no w")
  -- Translation * rotation * scale comes apart into its three parts (the rotation up to sign).
  local q = random_vec(g, { "x", "y", "z", "w" }, 50)
  local len = math.sqrt(q.x ^ 2 + q.y ^ 2 + q.z ^ 2 + q.w ^ 2)
  if len > 0.5 then
    for k, x in pairs(q) do q[k] = x / len end
    local s = { x = g.int(1, 40) / 8, y = g.int(1, 40) / 8, z = g.int(1, 40) / 8 }
    local tr = random_vec(g, { "x", "y", "z" }, 400)
    local m = product(product(translation(tr.x, tr.y, tr.z), rotation_matrix(q)),
                      { s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1 })
    local parts = mat4_decompose(m, {}, {}, {})
    t.close(parts.scale, s, what .. ": scale", 1e-4)
    t.close(parts.translation, tr, what .. ": translation", 1e-4)
    local r = parts.rotation
    local dot = r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w
    t.check(math.abs(math.abs(dot) - 1) < 1e-4,
            string.format("%s: rotation %s, expected +-%s", what, t.describe(r), t.describe(q)))
    local only = mat4_decompose(m, nil, nil, {})
    t.close(only, { translation = tr }, what .. ": translation alone", 1e-4)
    t.equal(only.scale, nil, what .. ": no scale asked")
    t.equal(only.rotation, nil, what .. ": no rotation asked")
  end
  local c, d = random_vec(g, { "x", "y", "z" }, 80), random_vec(g, { "x", "y", "z" }, 80)
  local cross = { x = c.y * d.z - c.z * d.y, y = c.z * d.x - c.x * d.z, z = c.x * d.y - c.y * d.x }
  t.close(vec3_cross(c, d), cross, what .. ": cross", 1e-3)
  t.close(vec3_cross(c, d, {}), cross, what .. ": cross into a destination", 1e-3)
end

t.run({
  { "matrix stack", function()
      for seed = 1, 80 do stack_run(seeded.generator(seed * 104729), seed) end
    end },
  { "matrix globals", function()
      local g = seeded.generator(5128)
      for seed = 1, 300 do globals(g, seed) end
    end },
  { "no value for unusable arguments", function()
      local m = identity()
      local short = { unpack(m, 1, 15) }
      t.equal(select("#", mat4_getInversed(short)), 0, "inverse of 15 numbers")
      t.equal(select("#", mat4_multiply(m, short)), 0, "product with 15 numbers")
      t.equal(select("#", mat4_decompose(m, {})), 0, "decompose with absent parts")
      t.equal(select("#", mat4_decompose(m, nil, nil, nil)), 0, "decompose asking nothing")
      t.equal(select("#", mat4_transformVector(m, {}, {}, {})), 0, "transform with 4 values")
      t.equal(select("#", vec3_cross({})), 0, "cross of one vector")
    end },
})
