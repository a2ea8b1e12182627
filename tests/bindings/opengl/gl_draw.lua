-- The "gl" table on the real context: clear and read back, a shader compiled and linked through
-- "gl" drawing a triangle into a framebuffer, and arrays checked against what GL reads or writes.
local GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, GL_FLOAT = 0x0DE1, 0x1908, 0x1401, 0x1406
local GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_COMPLETE = 0x8D40, 0x8CE0, 0x8CD5
local GL_ARRAY_BUFFER, GL_STATIC_DRAW, GL_TRIANGLES, GL_COLOR_BUFFER_BIT = 0x8892, 0x88E4, 4, 0x4000
local GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_COMPILE_STATUS, GL_LINK_STATUS = 0x8B31, 0x8B30, 0x8B81, 0x8B82
local GL_FLOAT_VEC4, GL_UNSIGNED_SHORT = 0x8B52, 0x1403

local t = require("harness")
if not t.gl_view(32, 32) then return end

-- Bytes read back: as many as expected, each within 1.
local function pixels(got, want, what)
  t.equal(#got, #want, what .. ": values")
  t.close(got, want, what, 1)
end

-- Clear the default surface to a colour and read it back.
gl.clearColor(1, 0.5, 0, 1)
gl.clear(GL_COLOR_BUFFER_BIT)
pixels(gl.readPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {255, 128, 0, 255}, "cleared pixel")
assert(gl.getError() == 0, "no GL error")
-- A colour mask keeps the channels it masks out: red and alpha stay as cleared.
gl.colorMask(0, 1, 1, 0)
gl.clearColor(0, 1, 1, 0)
gl.clear(GL_COLOR_BUFFER_BIT)
gl.colorMask(1, 1, 1, 1)
pixels(gl.readPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {255, 255, 255, 255}, "masked clear")
-- Reading back follows the pack settings (not the unpack ones): a row length of 4 pixels makes a
-- 2 x 2 rectangle take 4 x 4 + 2 x 4 bytes; an empty rectangle takes none.
gl.pixelStorei(0x0D02, 4)  -- GL_PACK_ROW_LENGTH
t.fails("error in function 'glReadPixels'.", gl.readPixels, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 23)
t.equal(#gl.readPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 24), 24, "bytes under a row length")
t.equal(#gl.readPixels(0, 0, 0, 2, GL_RGBA, GL_UNSIGNED_BYTE, 0), 0, "an empty rectangle")
gl.pixelStorei(0x0D02, 0)

-- Extensions: pieces without separators.
local extensions = gl.getSupportedExtensions()
assert(#extensions > 0, "extensions listed")
for _, e in ipairs(extensions) do assert(#e > 0 and not e:find("[ ,]"), "extension piece " .. e) end

-- A program compiled and linked through "gl".
local function shader(kind, source)
  local id = gl._createShader(kind)
  gl._shaderSource(id, source)
  gl._compileShader(id)
  return id
end
local vs = shader(GL_VERTEX_SHADER, "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }")
local fs = shader(GL_FRAGMENT_SHADER, "uniform vec4 u_color; void main() { gl_FragColor = u_color; }")
assert(gl._getShaderParameter(vs, GL_COMPILE_STATUS) == 1 and gl._getShaderParameter(fs, GL_COMPILE_STATUS) == 1, "compiled")
assert(gl._getShaderSource(fs) == "uniform vec4 u_color; void main() { gl_FragColor = u_color; }", "source read back")
-- A program of the vertex shader above and this fragment shader, its position at attribute 0.
local function link(fragment)
  local linked = gl._createProgram()
  gl._attachShader(linked, vs)
  gl._attachShader(linked, fragment)
  gl._bindAttribLocation(linked, 0, "a_position")
  gl._linkProgram(linked)
  assert(gl._getProgramParameter(linked, GL_LINK_STATUS) == 1, "linked: " .. gl._getProgramInfoLog(linked))
  return linked
end
local program = link(fs)
assert(#gl._getAttachedShaders(program) == 2, "two shaders attached")
assert(gl._getAttribLocation(program, "a_position") == 0, "attribute location")
assert(gl._getUniformLocation(program, nil) == -1 and gl._getAttribLocation(program, nil) == -1, "a nil name reads as \"\"")
local size, kind, name = gl._getActiveUniform(program, 0)
assert(size == 1 and kind == GL_FLOAT_VEC4 and name == "u_color", "active uniform")
-- The attribute's name is longer than any uniform's: it comes back whole.
size, kind, name = gl._getActiveAttrib(program, 0)
assert(size == 1 and kind == 0x8B50 and name == "a_position", "active attribute " .. name)
local broken = shader(GL_FRAGMENT_SHADER, "void main() { nonsense; }")
assert(gl._getShaderParameter(broken, GL_COMPILE_STATUS) == 0 and #gl._getShaderInfoLog(broken) > 0, "a failed compile logs why")
assert(gl._getShaderSource(gl._createShader(GL_VERTEX_SHADER)) == "", "no source reads as empty")

-- A triangle over the lower-left half of a framebuffer's texture.
local texture = gl._createTexture()
gl._bindTexture(GL_TEXTURE_2D, texture)
gl._texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0, {})
local framebuffer = gl._createFramebuffer(0)
gl._bindFramebuffer(GL_FRAMEBUFFER, framebuffer)
gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0)
assert(gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE, "framebuffer complete")
gl.viewport(0, 0, 16, 16)
gl.clearColor(0, 0, 0, 1)
gl.clear(GL_COLOR_BUFFER_BIT)
gl._useProgram(program)
local color = gl._getUniformLocation(program, "u_color")
gl.uniform4f(color, 0, 1, 0, 1)
pixels(gl._getUniform(program, color), {0, 1, 0, 1}, "uniform read back by location")
local buffer = gl._createBuffer()
gl._bindBuffer(GL_ARRAY_BUFFER, buffer)
gl.bufferData(GL_ARRAY_BUFFER, 6, {-1, -1, 1, -1, -1, 1}, GL_STATIC_DRAW)
gl.enableVertexAttribArray(0)
gl.vertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0)
gl.drawArrays(GL_TRIANGLES, 0, 3)
pixels(gl.readPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {0, 255, 0, 255}, "inside the triangle")
pixels(gl.readPixels(13, 13, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {0, 0, 0, 255}, "outside the triangle")
-- The same triangle drawn again through script indices, in blue.
gl.uniform4fv(color, 1, 4, {0, 0, 1, 1})
gl.drawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 3, {0, 1, 2})
pixels(gl.readPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {0, 0, 255, 255}, "indexed draw")
gl.drawElements(GL_TRIANGLES, 3, 0x1406, 3, {0, 1, 2})  -- not an index type: nothing happens
-- Script indices are drawn from, not an element buffer left bound; the binding is kept.
local elements = gl._createBuffer()
gl._bindBuffer(0x8893, elements)  -- GL_ELEMENT_ARRAY_BUFFER
gl.bufferData(0x8893, 6, {0, 0, 0, 0, 0, 0}, GL_STATIC_DRAW)  -- index 0 only: draws nothing
gl.clear(GL_COLOR_BUFFER_BIT)
gl.drawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 3, {0, 1, 2})
pixels(gl.readPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {0, 0, 255, 255}, "script indices over a bound element buffer")
gl.drawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0)  -- the bound buffer's indices
assert(gl.getError() == 0, "the element buffer stays bound")
gl._bindBuffer(0x8893, 0)
gl._deleteBuffer(elements)
-- A pointer at an offset into the buffer: the triangle after two leading values (8 bytes).
gl.bufferData(GL_ARRAY_BUFFER, 8, {9, 9, -1, -1, 1, -1, -1, 1}, GL_STATIC_DRAW)
gl.vertexAttribPointer(0, 2, GL_FLOAT, false, 0, 8)
gl.clear(GL_COLOR_BUFFER_BIT)
gl.drawArrays(GL_TRIANGLES, 0, 3)
pixels(gl.readPixels(2, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {0, 0, 255, 255}, "drawn from an offset")
gl.vertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0)

-- Entries past a table's end read as 0: a buffer reserved with an empty table and filled in part
-- later (its last vertex stays at the origin), a uniform array shorter than its count.
gl.bufferData(GL_ARRAY_BUFFER, 6, {}, GL_STATIC_DRAW)
gl.bufferSubData(GL_ARRAY_BUFFER, 0, 4, {-1, -1, 1, -1})
gl.uniform4fv(color, 1, 4, {1, 0, 1})
pixels(gl._getUniform(program, color), {1, 0, 1, 0}, "a short uniform array")
gl.clear(GL_COLOR_BUFFER_BIT)
gl.drawArrays(GL_TRIANGLES, 0, 3)
pixels(gl.readPixels(8, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {255, 0, 255, 0}, "inside the reserved buffer's triangle")
pixels(gl.readPixels(2, 13, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {0, 0, 0, 255}, "outside it")

-- _texSubImage2D uploads the script's bytes and answers them.
pixels(gl._texSubImage2D(GL_TEXTURE_2D, 0, 8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4, {10, 20, 30, 40}), {10, 20, 30, 40}, "uploaded")
pixels(gl.readPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4), {10, 20, 30, 40}, "upload read back")
assert(gl.getError() == 0, "no GL error after drawing")

-- Arrays shorter than what the call reads or writes are refused, and nothing is called.
t.fails("error in function 'glReadPixels'.", gl.readPixels, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 15)
t.fails("error in function 'glReadPixels'.", gl.readPixels, 0, 0, 3, 1, 0x1907, GL_UNSIGNED_BYTE, 8)  -- RGB: 9 bytes
t.fails("error in function 'glUniform4fv'.", gl.uniform4fv, color, 2, 4, {0, 0, 0, 0})
t.fails("error in function 'glUniformMatrix4fv'.", gl.uniformMatrix4fv, 0, false, 15, {})
t.fails("error in function 'glVertexAttrib3fv'.", gl.vertexAttrib3fv, 1, 2, {1, 2})
t.fails("error in function 'glDrawElements'.", gl.drawElements, GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 3, {0, 1, 2})
t.fails("error in function 'glDrawElements'.", gl.drawElements, GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0)  -- no element buffer
t.fails("error in function 'glTexSubImage2D'.", gl._texSubImage2D, GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 15)
t.fails("error in function 'glTexImage2D'.", gl._texImage2D, GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 15, {})
t.fails("error in function 'glTexImage2D'.", gl._texImage2D, GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1, {1})
t.fails("error in function 'glCompressedTexSubImage2D'.", gl.compressedTexSubImage2D, GL_TEXTURE_2D, 0, 0, 0, 4, 4, 0x83F1, 8, 7, {})
-- A rectangle too big for any array is refused too (its byte count once wrapped round to a
-- negative number, and GL wrote past the 4 bytes).
t.fails("error in function 'glReadPixels'.", gl.readPixels, 0, 0, 2147483647, 2147483647, GL_RGBA, GL_UNSIGNED_BYTE, 4)
t.fails("error in function 'glTexSubImage2D'.", gl._texSubImage2D, GL_TEXTURE_2D, 0, 0, 0, 2147483647, 2147483647, GL_RGBA, GL_UNSIGNED_BYTE, 4)
-- A count past the script's own array is refused before anything is sized from it (a huge count
-- once filled a vector of 2^31 entries).
t.fails("error in function 'glVertexAttrib2fv'.", gl.vertexAttrib2fv, 1, 2147483647, {1, 2})
t.fails("error in function 'glBufferData'.", gl.bufferData, GL_ARRAY_BUFFER, 2147483647, {1}, GL_STATIC_DRAW)
t.fails("error in function 'glUniformMatrix4fv'.", gl.uniformMatrix4fv, 0, false, 2147483647, {})
t.fails("error in function 'glCompressedTexImage2D'.", gl.compressedTexImage2D, GL_TEXTURE_2D, 0, 0x83F1, 4, 4, 0, 8, 7, {})
-- So is the length of a sparse table, far past the few entries it holds (it once sized 512 MB).
local sparse = require("table.new")(0, 32)  -- all in the hash part: its length is 2^27
for i = 0, 27 do sparse[2 ^ i] = 1 end
assert(#sparse >= 2 ^ 20, "a sparse table of length " .. #sparse)
for _, call in ipairs({
  { "glBufferData", gl.bufferData, GL_ARRAY_BUFFER, #sparse, sparse, GL_STATIC_DRAW },
  { "glBufferSubData", gl.bufferSubData, GL_ARRAY_BUFFER, 0, #sparse, sparse },
  { "glDrawElements", gl.drawElements, GL_TRIANGLES, 3, 0x1405, #sparse, sparse },
  { "glCompressedTexImage2D", gl.compressedTexImage2D, GL_TEXTURE_2D, 0, 0x83F1, 4, 4, 0, 8, #sparse, sparse },
}) do
  t.fails("error in function '" .. call[1] .. "'.", unpack(call, 2))
end
-- A table that holds every entry up to the count is taken.
local ok, err = pcall(gl.bufferData, GL_ARRAY_BUFFER, 4, { 1, 2, 3, 4 }, GL_STATIC_DRAW)
t.check(ok, "a full table: " .. tostring(err))
t.fails("error in function 'glGetUniformfv'.", gl._getUniform, program, 99)
-- A uniform is read by its location, also where locations and active-uniform indices differ
-- (an array takes a location for each element).
do
  local fs2 = shader(GL_FRAGMENT_SHADER, "uniform float u_arr[3]; uniform vec4 u_tint;"
                     .. " void main() { gl_FragColor = u_tint * (u_arr[0] + u_arr[1] + u_arr[2]); }")
  local p2 = link(fs2)
  gl._useProgram(p2)
  local tint, second = gl._getUniformLocation(p2, "u_tint"), gl._getUniformLocation(p2, "u_arr[1]")
  gl.uniform4f(tint, 0.25, 0.5, 0.75, 1)
  gl.uniform1fv(gl._getUniformLocation(p2, "u_arr"), 3, 3, {1, 2, 3})
  t.close(gl._getUniform(p2, tint), {0.25, 0.5, 0.75, 1}, "a vec4 after an array")
  t.close(gl._getUniform(p2, second), {2}, "an array's element")
  t.equal(#gl._getUniform(p2, second), 1, "one value for an array's element")
  gl._useProgram(program)
  gl._deleteProgram(p2)
end
gl._bindBuffer(GL_ARRAY_BUFFER, 0)
t.fails("error in function 'glVertexAttribPointer'.", gl.vertexAttribPointer, 0, 2, GL_FLOAT, false, 0, 64)  -- no array buffer
assert(gl.getError() == 0, "refusals reach no GL call")

gl._bindFramebuffer(GL_FRAMEBUFFER, 0)
gl._deleteFramebuffer(framebuffer)
gl._deleteTexture(texture)
gl._deleteBuffer(buffer)
gl._deleteProgram(program)
assert(not gl.isFramebuffer(framebuffer) and not gl.isTexture(texture) and not gl.isBuffer(buffer), "deleted")
