-- bindAttribLocation of a script's program: the location takes effect at the program's next link
-- (not before), a second binding of the name moves it at the link after, and an index past the
-- driver's attributes leaves the name where it was.
local t = require("harness")
if not t.gl_view(64, 64) then return end

local program = cc.GLProgram:createWithByteArrays([[
attribute vec4 a_position;
attribute float a_extra;
varying float v_extra;
void main() { v_extra = a_extra; gl_Position = CC_MVPMatrix * a_position; }
]], [[
varying float v_extra;
void main() { gl_FragColor = vec4(v_extra); }
]])
local before = program:getAttribLocation("a_extra")
t.check(before >= 0, "the attribute has a location: " .. before)
local steps = {
  -- binding, whether a link follows, the location then
  { 9, false, before },
  { nil, true, 9 },
  { 11, true, 11 },
  { 15, true, 15 }, -- the last index there is
  { 16, true, 15 },
}
for i, step in ipairs(steps) do
  if step[1] then program:bindAttribLocation("a_extra", step[1]) end
  if step[2] then t.check(program:link(), "step " .. i .. ": the program links") end
  t.equal(program:getAttribLocation("a_extra"), step[3], "step " .. i .. ": the location")
end
t.equal(program:getAttribLocation("a_position"), 0, "the engine's own attribute keeps its place")
