-- "cc.DrawPrimitives" by pixels (run with --frames 1): inside a GL draw handler each figure is
-- drawn alone on a cleared 32 x 32 view and read back; a figure's box is that of its lit pixels.
-- Then the node's transform, loaded with "kmGLLoadMatrix", moves what is drawn to the node.
local GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_BUFFER_BIT = 0x1908, 0x1401, 0x4000
local t = require("harness")
local D = cc.DrawPrimitives
if not t.gl_view(32, 32) then return end

local function shot()
  return gl.readPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, 32 * 32 * 4)
end
local function at(pixels, x, y)
  local i = (y * 32 + x) * 4
  return { pixels[i + 1], pixels[i + 2], pixels[i + 3] }
end
local function lit(r, g, b) return r + g + b > 0 end
local function box(pixels) return t.pixel_box(pixels, 32, lit, 0, 0, 32, 32) end

local p = function(x, y) return { x = x, y = y } end
local triangle = { p(4.5, 4.5), p(24.5, 4.5), p(4.5, 24.5) }
local c = p(16.5, 16.5)
-- { name, draw, the box of what is drawn (x0, y0, x1, y1, each within 1), lit and dark pixels,
-- the colour of the first lit pixel }
local figures = {
  { "a point of size 4", function() D.setPointSize(4); D.drawPoint(p(10, 10)) end,
    { 8, 8, 11, 11 }, { { 10, 10 } } },
  { "two of three points", function() D.setPointSize(2); D.drawPoints({ p(5, 5), p(25, 20), p(1, 1) }, 2) end,
    { 4, 4, 25, 20 }, { { 4, 4 }, { 24, 19 } }, { { 0, 0 }, { 15, 12 } } },
  { "a rectangle's outline", function() D.drawRect(p(4.5, 4.5), p(20.5, 14.5)) end,
    { 4, 4, 20, 14 }, { { 12, 4 }, { 4, 9 }, { 20, 9 }, { 12, 14 } }, { { 12, 9 } } },
  { "a solid rectangle in its own colour", function() D.drawSolidRect(p(4, 4), p(20, 14), { r = 0, g = 1, b = 0, a = 1 }) end,
    { 4, 4, 19, 13 }, { { 12, 9 } }, { { 20, 9 } }, { 0, 255, 0 } },
  { "an open polygon", function() D.drawPoly(triangle, 3, false) end,
    { 4, 4, 24, 24 }, { { 14, 4 }, { 14, 14 } }, { { 4, 14 }, { 8, 8 } } },
  { "a closed polygon", function() D.drawPoly(triangle, 3, true) end,
    { 4, 4, 24, 24 }, { { 14, 4 }, { 14, 14 }, { 4, 14 } }, { { 8, 8 } } },
  { "a solid polygon in its own colour", function() D.drawSolidPoly(triangle, 3, { r = 0, g = 0, b = 1, a = 1 }) end,
    { 4, 4, 23, 23 }, { { 8, 8 } }, { { 20, 20 } }, { 0, 0, 255 } },
  { "a circle", function() D.drawCircle(c, 10, 0, 32, false) end,
    { 6, 6, 26, 26 }, { { 26, 16 }, { 16, 6 } }, { { 16, 16 }, { 21, 16 } } },
  { "a circle with its line to the centre", function() D.drawCircle(c, 10, 0, 32, true) end,
    { 6, 6, 26, 26 }, { { 21, 16 } }, { { 16, 21 } } },
  { "a circle scaled on x", function() D.drawCircle(c, 10, 0, 32, false, 0.5) end,
    { 11, 6, 21, 26 }, { { 21, 16 } }, { { 25, 16 }, { 16, 16 } } },
  { "a solid circle", function() D.drawSolidCircle(c, 10, 0, 32) end,
    { 6, 6, 26, 26 }, { { 16, 16 }, { 24, 16 } }, { { 25, 25 } } },
  { "a solid circle scaled on both axes", function() D.drawSolidCircle(c, 10, 0, 32, 0.5, 0.25) end,
    { 11, 14, 21, 19 }, { { 16, 16 } }, { { 16, 21 } } },
  { "a quadratic Bezier", function() D.drawQuadBezier(p(2.5, 2.5), p(16.5, 30.5), p(30.5, 2.5), 16) end,
    { 2, 2, 30, 16 }, { { 16, 16 } }, { { 16, 24 }, { 16, 8 } } },
  { "a cubic Bezier", function() D.drawCubicBezier(p(2.5, 2.5), p(2.5, 30.5), p(30.5, 30.5), p(30.5, 2.5), 16) end,
    { 2, 2, 30, 23 }, { { 16, 23 } }, { { 16, 12 } } },
  { "a Catmull-Rom spline through its points", function() D.drawCatmullRom({ p(2.5, 2.5), p(16.5, 28.5), p(30.5, 2.5) }, 32) end,
    { 2, 2, 30, 28 }, { { 16, 28 } }, { { 16, 12 } } },
  { "a cardinal spline", function() D.drawCardinalSpline({ p(2.5, 16.5), p(30.5, 16.5) }, 0.5, 8) end,
    { 2, 16, 30, 16 }, { { 16, 16 } }, {} },
}

local node = cc.GLNode:create()
node:setPosition(6, 8)
local results, moved, colours, silent, defaults = {}, nil, {}, {}, nil
node:registerScriptDrawHandler(function(transform)
  gl.clearColor(0, 0, 0, 1)
  -- Before any colour or point size is set: an opaque white point of one pixel.
  gl.clear(GL_COLOR_BUFFER_BIT)
  D.drawPoint(p(10.5, 10.5))
  local s = shot()
  defaults = { box = box(s), colour = at(s, 10, 10), alpha = s[(10 * 32 + 10) * 4 + 4] }
  for _, f in ipairs(figures) do
    gl.clear(GL_COLOR_BUFFER_BIT)
    D.drawColor4B(255, 255, 255, 255)
    D.setPointSize(1)
    f[2]()
    results[f[1]] = shot()
  end
  -- A spline list with an entry that is not a point draws nothing and raises nothing.
  gl.clear(GL_COLOR_BUFFER_BIT)
  silent = { catmull = pcall(D.drawCatmullRom, { p(2.5, 2.5), true, p(30.5, 2.5) }, 8),
             cardinal = pcall(D.drawCardinalSpline, { p(2.5, 2.5), 7 }, 0.5, 8) }
  silent.drawn = box(shot())
  -- The current colour, as bytes and as floats.
  gl.clear(GL_COLOR_BUFFER_BIT)
  D.drawColor4F(1, 0.5, 0, 1)
  D.drawLine(p(0, 4.5), p(32, 4.5))
  D.drawColor4B(0, 64, 255, 255)
  D.drawLine(p(0, 8.5), p(32, 8.5))
  local s = shot()
  colours = { at(s, 16, 4), at(s, 16, 8) }
  -- Drawn in the node's space: a 4 x 4 point at its origin lands on its position.
  gl.clear(GL_COLOR_BUFFER_BIT)
  kmGLPushMatrix()
  kmGLLoadMatrix(transform)
  D.drawColor4B(255, 255, 255, 255)
  D.setPointSize(2)
  D.drawPoint(p(0, 0))
  kmGLPopMatrix()
  moved = shot()
end)
local scene = cc.Scene:create()
scene:addChild(node)
cc.Director:getInstance():runWithScene(scene)

t.at_close(function()
  local failed = {}
  for _, f in ipairs(figures) do
    local name, want, on, off, colour = f[1], f[3], f[4] or {}, f[5] or {}, f[6]
    local pixels = results[name]
    local ok, err = pcall(function()
      t.check(pixels, "drawn")
      local b = box(pixels)
      t.check(b ~= "none", "something drawn")
      t.close({ b.x0, b.y0, b.x1, b.y1 }, want, "box", 1)
      for _, xy in ipairs(on) do t.check(lit(unpack(at(pixels, xy[1], xy[2]))), "lit at " .. xy[1] .. "," .. xy[2]) end
      for _, xy in ipairs(off) do t.check(not lit(unpack(at(pixels, xy[1], xy[2]))), "dark at " .. xy[1] .. "," .. xy[2]) end
      if colour then t.close(at(pixels, on[1][1], on[1][2]), colour, "colour", 1) end
    end)
    if not ok then failed[#failed + 1] = name .. ": " .. tostring(err) end
  end
  t.check(#failed == 0, table.concat(failed, "\n"))
  t.close(silent, { catmull = true, cardinal = true, drawn = "none" }, "splines of a bad list")
  t.close(defaults, { box = { x0 = 10, y0 = 10, x1 = 10, y1 = 10 }, colour = { 255, 255, 255 }, alpha = 255 },
          "the default colour and point size", 0)
  t.close(colours, { { 255, 128, 0 }, { 0, 64, 255 } }, "the current colour", 1)
  t.close(box(moved), { x0 = 5, y0 = 7, x1 = 6, y1 = 8 }, "the point at the node's position", 0)
end)
