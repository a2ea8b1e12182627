-- The "gl" table's state against a model, over seeded call sequences: capabilities enabled and
-- disabled, objects made, bound and deleted, texture parameters of several textures, and the
-- error GL keeps until it is read. Numbers cross as numbers, numeric strings, fractions (cut
-- toward zero) or with 2^32 added (only the low 32 bits count); a value GL does not know leaves
-- the state alone and sets the error.
local t = require("harness")
local seeded = require("seeded")
if not t.gl_view(8, 8) then return end

local GL_TEXTURE_2D, GL_ARRAY_BUFFER, GL_FRAMEBUFFER, GL_RENDERBUFFER = 0x0DE1, 0x8892, 0x8D40, 0x8D41
local INVALID_ENUM = 0x0500
local caps = { 0x0BE2, 0x0B44, 0x0B71, 0x0BD0, 0x8037, 0x809E, 0x80A0, 0x0C11, 0x0B90 }
local params = {
  [0x2801] = { 9728, 9729, 9984, 9985, 9986, 9987 }, -- min filter
  [0x2800] = { 9728, 9729 },                        -- mag filter
  [0x2802] = { 10497, 33071, 33648 },               -- wrap s
  [0x2803] = { 10497, 33071, 33648 },               -- wrap t
}
local defaults = { [0x2801] = 9986, [0x2800] = 9729, [0x2802] = 10497, [0x2803] = 10497 }

-- A number as a script may give it: itself, a numeric string, with a fraction, or past 2^32.
local function spelled(g, n)
  local form = g.int(1, 4)
  if form == 2 then return tostring(n) end
  if form == 3 then return n + g.pick({ 0.25, 0.5, 0.99 }) end
  if form == 4 then return n + 2 ^ 32 end
  return n
end

local function run(seed)
  local g = seeded.generator(seed)
  local enabled, err, log = {}, 0, {}
  for _, cap in ipairs(caps) do enabled[cap] = gl.isEnabled(cap) end
  local textures, objects = {}, {} -- textures: id -> params; objects: { kind, id, bound, deleted }
  local bound_texture
  local function raise(code) if err == 0 then err = code end end
  for step = 1, 30 do
    local op = g.int(1, 7)
    if op == 1 or op == 2 then
      local cap = g.chance(0.9) and g.pick(caps) or 0x1234
      local on = op == 1
      log[#log + 1] = (on and "enable " or "disable ") .. cap;
      (on and gl.enable or gl.disable)(spelled(g, cap))
      if enabled[cap] == nil then raise(INVALID_ENUM) else enabled[cap] = on end
    elseif op == 3 then
      local kind = g.pick({ "Buffer", "Texture", "Framebuffer", "Renderbuffer" })
      local id = (kind == "Framebuffer" or kind == "Renderbuffer") and gl["_create" .. kind](g.int(0, 9)) or gl["_create" .. kind]()
      log[#log + 1] = "create " .. kind .. " " .. id
      objects[#objects + 1] = { kind = kind, id = id }
    elseif op == 4 and #objects > 0 then
      local o = g.pick(objects)
      if not o.deleted then
        log[#log + 1] = "bind " .. o.kind .. " " .. o.id
        local target = ({ Buffer = GL_ARRAY_BUFFER, Texture = GL_TEXTURE_2D, Framebuffer = GL_FRAMEBUFFER, Renderbuffer = GL_RENDERBUFFER })[o.kind]
        gl["_bind" .. o.kind](target, spelled(g, o.id))
        o.bound = true
        if o.kind == "Texture" then
          bound_texture = o.id
          if not textures[o.id] then
            textures[o.id] = {}
            for p, v in pairs(defaults) do textures[o.id][p] = v end
          end
        end
      end
    elseif op == 5 and #objects > 0 then
      local o = g.pick(objects)
      log[#log + 1] = "delete " .. o.kind .. " " .. o.id
      gl["_delete" .. o.kind](o.id)
      o.deleted = true
      if o.kind == "Texture" and bound_texture == o.id then bound_texture = nil end
      if o.kind == "Texture" then textures[o.id] = nil end
    elseif op == 6 and bound_texture then
      local p = g.pick({ 0x2801, 0x2800, 0x2802, 0x2803 })
      local valid = g.chance(0.85)
      local v = valid and g.pick(params[p]) or 0x2702 + (p == 0x2800 and 0 or 0x1000)
      if p == 0x2800 and not valid then v = 9984 end -- a mipmap filter is no magnifying filter
      log[#log + 1] = ("texParameter %x %d"):format(p, v)
      if g.chance(0.5) then gl.texParameteri(GL_TEXTURE_2D, p, spelled(g, v)) else gl.texParameterf(GL_TEXTURE_2D, p, v) end
      if valid then textures[bound_texture][p] = v else raise(INVALID_ENUM) end
    elseif op == 7 then
      log[#log + 1] = "getError"
      local got = gl.getError()
      if got ~= err then return ("getError %d, not %d after %s"):format(got, err, table.concat(log, ", ")) end
      err = 0
    end
  end
  local where = table.concat(log, ", ")
  for cap, on in pairs(enabled) do
    if gl.isEnabled(cap) ~= on then return ("%x enabled %s after %s"):format(cap, tostring(not on), where) end
  end
  if bound_texture then
    for p, v in pairs(textures[bound_texture]) do
      local got = gl.getTexParameter(GL_TEXTURE_2D, p)
      if got ~= v then return ("texture %d parameter %x is %s, not %d after %s"):format(bound_texture, p, tostring(got), v, where) end
    end
  end
  for _, o in ipairs(objects) do
    local want = (o.bound and not o.deleted) and true or false
    if gl["is" .. o.kind](o.id) ~= want then
      return ("is%s(%d) %s after %s"):format(o.kind, o.id, tostring(not want), where)
    end
  end
  local got = gl.getError()
  if got ~= err then return ("getError %d at the end, not %d after %s"):format(got, err, where) end
  -- Leave the state as it was found for the next sequence.
  for _, o in ipairs(objects) do if not o.deleted then gl["_delete" .. o.kind](o.id) end end
  gl._bindFramebuffer(GL_FRAMEBUFFER, 0)
  for _, cap in ipairs(caps) do gl.disable(cap) end
end

local failures = {}
for _, cap in ipairs(caps) do gl.disable(cap) end
for seed = 1, 150 do
  local diff = run(seed)
  if diff and #failures < 4 then failures[#failures + 1] = ("seed %d: %s"):format(seed, diff) end
end
t.check(#failures == 0, table.concat(failures, "\n"))
