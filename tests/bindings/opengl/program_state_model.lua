-- A program's uniforms set through "cc.GLProgram" and "cc.GLProgramState" against a model of
-- the values GL holds: seeded sequences of the program's array and single-value setters (which
-- reach GL at once) and of the state's setters by name or location (which reach GL when the state
-- applies its uniforms), read back with "gl._getUniform". The uniform and attribute records the
-- program answers, and the attribute flags of a state as pointers are given, are checked too.
local t = require("harness")
local seeded = require("seeded")
if not t.gl_view(8, 8) then return end

local vertex = [[
attribute vec4 a_position; attribute vec2 a_uv; attribute vec3 a_extra;
varying vec4 v;
void main() { v = vec4(a_uv, a_extra.xy); gl_Position = CC_MVPMatrix * a_position + vec4(a_extra.z); }
]]
local fragment = [[
uniform float u_f; uniform vec2 u_v2; uniform vec3 u_v3; uniform vec4 u_v4;
uniform mat2 u_m2; uniform mat3 u_m3; uniform mat4 u_m4;
uniform int u_i; uniform ivec2 u_i2[2]; uniform ivec3 u_i3; uniform ivec4 u_i4;
varying vec4 v;
void main() {
  float s = u_f + u_v2.x + u_v3.y + u_v4.z + u_m2[1][0] + u_m3[2][1] + u_m4[3][2]
          + float(u_i + u_i2[1].y + u_i3.z + u_i4.w);
  gl_FragColor = v * s;
}
]]
local program = cc.GLProgram:createWithByteArrays(vertex, fragment)
t.check(program ~= nil, "the program links")
local name = program:getProgram()

-- name -> { GL type, values (elements x components) }
local GL_FLOAT, GL_INT = 0x1406, 0x1404
local uniforms = {
  u_f = { 0x1406, 1 }, u_v2 = { 0x8B50, 2 }, u_v3 = { 0x8B51, 3 }, u_v4 = { 0x8B52, 4 },
  u_m2 = { 0x8B5A, 4 }, u_m3 = { 0x8B5B, 9 }, u_m4 = { 0x8B5C, 16 },
  u_i = { GL_INT, 1 }, u_i2 = { 0x8B53, 4, size = 2 }, u_i3 = { 0x8B54, 3 }, u_i4 = { 0x8B55, 4 },
}
local order = { "u_f", "u_v2", "u_v3", "u_v4", "u_m2", "u_m3", "u_m4", "u_i", "u_i2", "u_i3", "u_i4" }

-- The records the program answers.
for uname, u in pairs(uniforms) do
  local record = program:getUniform(uname)
  t.close(record, { location = gl._getUniformLocation(name, uname), size = u.size or 1, type = u[1], name = uname },
          "the record of " .. uname)
end
t.equal(program:getUniform("CC_MVPMatrix"), nil, "built-in uniforms have no record")
t.equal(program:getUniform("u_i2[1]"), nil, "an array element has no record")
for aname, a in pairs({ a_position = { 0x8B52 }, a_uv = { 0x8B50 }, a_extra = { 0x8B51 } }) do
  t.close(program:getVertexAttrib(aname), { index = gl._getAttribLocation(name, aname), size = 1, type = a[1], name = aname },
          "the record of " .. aname)
end

local function loc(uname) return gl._getUniformLocation(name, uname) end
local function trunc(v) return v < 0 and math.ceil(v) or math.floor(v) end

-- The "gl" matrix setters' transpose flags: a number for the 2 x 2 and 3 x 3 ones, a boolean for
-- the 4 x 4 one.
program:use()
local function seq(n) local v = {} for k = 1, n do v[k] = k end return v end
for _, c in ipairs({
  { gl.uniformMatrix2fv, "u_m2", 0, 2, { 1, 2, 3, 4 } }, { gl.uniformMatrix2fv, "u_m2", 1, 2, { 1, 3, 2, 4 } },
  { gl.uniformMatrix3fv, "u_m3", 0, 3, seq(9) }, { gl.uniformMatrix3fv, "u_m3", 1, 3, { 1, 4, 7, 2, 5, 8, 3, 6, 9 } },
  { gl.uniformMatrix4fv, "u_m4", false, 4, seq(16) },
  { gl.uniformMatrix4fv, "u_m4", true, 4, { 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16 } },
}) do
  c[1](loc(c[2]), c[3], c[4] * c[4], seq(c[4] * c[4]))
  t.close(gl._getUniform(name, loc(c[2])), c[5], c[2] .. " set with transpose " .. tostring(c[3]))
end

-- What GL holds: name -> values; all zero at first.
local function fresh()
  local held = {}
  for uname, u in pairs(uniforms) do
    held[uname] = {}
    for k = 1, u[2] do held[uname][k] = 0 end
  end
  return held
end

local function run(seed)
  local g = seeded.generator(seed)
  local held, pending = fresh(), {}
  -- A program of its own: all its uniforms start at zero.
  program = cc.GLProgram:createWithByteArrays(vertex, fragment)
  name = program:getProgram()
  program:use()
  local state = cc.GLProgramState:create(program)
  local function number(int)
    if int then return g.int(-40, 40) + g.pick({ 0, 0.25, 0.9, -0.9 }) end
    return g.int(-64, 64) / 8
  end
  local log = {}
  for step = 1, 14 do
    local op = g.int(1, 4)
    if op == 1 then -- an array setter of the program
      local which = g.pick({ "2iv", "3iv", "4iv", "Matrix2fv", "Matrix3fv", "Matrix4fv" })
      local uname = ({ ["2iv"] = "u_i2", ["3iv"] = "u_i3", ["4iv"] = "u_i4", Matrix2fv = "u_m2", Matrix3fv = "u_m3", Matrix4fv = "u_m4" })[which]
      local int = which:sub(-2) == "iv"
      local count = uname == "u_i2" and g.int(1, 2) or 1
      local per = uname == "u_i2" and 2 or uniforms[uname][2]
      local values = {}
      for k = 1, count * per do values[k] = g.chance(0.1) and "x" or number(int) end
      local wanted = g.chance(0.2) and count * per - 1 or count * per -- a short table reads 0 past its end
      if wanted < #values then values[#values] = nil end
      log[#log + 1] = "setUniformLocationWith" .. which
      t.equal(program["setUniformLocationWith" .. which](program, loc(uname), values, count), program, "the program returned")
      for k = 1, count * per do
        local v = tonumber(values[k]) and type(values[k]) == "number" and values[k] or 0
        held[uname][k] = int and trunc(v) or v
      end
    elseif op == 2 then -- single values through the program
      local uname = g.pick({ "u_f", "u_v2", "u_v3", "u_v4", "u_i" })
      if uname == "u_i" then
        local v = number(true)
        log[#log + 1] = "setUniformLocationI32"
        program:setUniformLocationI32(loc(uname), v)
        held[uname][1] = trunc(v)
      else
        local values = {}
        for k = 1, uniforms[uname][2] do values[k] = number(false) end
        log[#log + 1] = "setUniformLocationF32"
        program:setUniformLocationF32(loc(uname), unpack(values))
        held[uname] = values
      end
    elseif op == 3 then -- a state setter, by name or location
      local uname = g.pick({ "u_f", "u_v2", "u_v3", "u_v4", "u_m4", "u_i" })
      local key = g.chance(0.5) and uname or loc(uname)
      local n = uniforms[uname][2]
      local values = {}
      for k = 1, n do values[k] = number(uname == "u_i") end
      local setter, value = ({ u_f = "setUniformFloat", u_v2 = "setUniformVec2", u_v3 = "setUniformVec3",
                               u_v4 = "setUniformVec4", u_m4 = "setUniformMat4", u_i = "setUniformInt" })[uname], nil
      if n == 1 then value = values[1]
      elseif uname == "u_m4" then value = values
      else value = { x = values[1], y = values[2], z = values[3], w = values[4] } end
      log[#log + 1] = setter .. " " .. tostring(key)
      t.equal(state[setter](state, key, value), state, "the state returned")
      if uname == "u_i" then values[1] = trunc(values[1]) end
      pending[uname] = values
    else
      log[#log + 1] = "applyUniforms"
      state:applyUniforms()
      for uname, values in pairs(pending) do held[uname] = { unpack(values) } end
    end
  end
  state:applyUniforms()
  for uname, values in pairs(pending) do held[uname] = { unpack(values) } end
  for _, uname in ipairs(order) do
    local got = gl._getUniform(name, loc(uname))
    if uname == "u_i2" then
      local second = gl._getUniform(name, loc("u_i2[1]"))
      got = { got[1], got[2], second[1], second[2] }
    end
    for k = 1, #held[uname] do
      if math.abs((got[k] or -1e9) - held[uname][k]) > 1e-6 then
        return ("%s[%d] is %s, not %s after %s"):format(uname, k, tostring(got[k]), tostring(held[uname][k]), table.concat(log, ", "))
      end
    end
  end
  -- Attribute flags: those given a pointer (a name the program lacks changes nothing).
  local flags = 0
  if state:getVertexAttribsFlags() ~= 0 then return "attribute flags before any pointer" end
  for _ = 1, g.int(0, 3) do
    local aname = g.pick({ "a_position", "a_uv", "a_extra", "a_missing" })
    state:setVertexAttribPointer(aname, 2, GL_FLOAT, false, 0, { 0, 0, 0, 0 }, 4)
    if aname ~= "a_missing" then flags = bit.bor(flags, bit.lshift(1, gl._getAttribLocation(name, aname))) end
  end
  if state:getVertexAttribsFlags() ~= flags then
    return ("attribute flags %d, not %d"):format(state:getVertexAttribsFlags(), flags)
  end
  t.equal(state:getVertexAttribCount(), 3, "the state's attributes")
  t.equal(state:getUniformCount(), #order, "the state's uniforms")
end

local failures = {}
for seed = 1, 80 do
  local diff = run(seed)
  if diff and #failures < 5 then failures[#failures + 1] = ("seed %d: %s"):format(seed, diff) end
end
t.check(#failures == 0, table.concat(failures, "\n"))
