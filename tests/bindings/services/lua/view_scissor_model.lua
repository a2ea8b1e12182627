-- The GL view's scissor box in design points against a plain model, over seeded frame sizes,
-- design sizes, policies and rectangles: setScissorInPoints puts the rectangle on the frame
-- (x * sx + viewport x, y * sy + viewport y, w * sx, h * sy, each cut to whole pixels toward
-- zero) and getScissorRect reads the box back in design points; the scissor test is on only
-- while GL has it enabled. Prints the seed and the first difference.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local GL_SCISSOR_TEST = 0x0C11
local function f32(x) return tonumber(ffi.new("float", x)) end
local function trunc(x) return x >= 0 and math.floor(x) or math.ceil(x) end

if not t.gl_view(320, 240) then return end
local view = cc.Director:getInstance():getOpenGLView()

t.run({
  { "the scissor box read back in design points", function()
    for seed = 1, 200 do
      local g = seeded.generator(seed)
      local fw, fh = g.int(64, 320), g.int(64, 240)
      local dw, dh, policy = g.int(50, 1000), g.int(50, 1000), g.int(0, 4)
      view:setFrameSize(fw, fh)
      view:setDesignResolutionSize(dw, dh, policy)
      local sx, sy = view:getScaleX(), view:getScaleY()
      local vp = view:getViewPortRect()
      local x, y = g.int(-200, 1000) / 4, g.int(-200, 1000) / 4
      local w, h = g.int(0, 1000) / 4, g.int(0, 1000) / 4
      view:setScissorInPoints(x, y, w, h)
      local bx, by = trunc(f32(f32(x * sx) + vp.x)), trunc(f32(f32(y * sy) + vp.y))
      local bw, bh = trunc(f32(w * sx)), trunc(f32(h * sy))
      local want = { x = (bx - vp.x) / sx, y = (by - vp.y) / sy, width = bw / sx, height = bh / sy }
      local got = view:getScissorRect()
      if not t.same(got, want, 1e-3) then
        error(("seed %d: frame %dx%d design %dx%d policy %d rect %g %g %g %g: got %s, expected %s")
          :format(seed, fw, fh, dw, dh, policy, x, y, w, h, t.describe(got), t.describe(want)), 0)
      end
      local on = g.chance(0.5)
      if on then gl.enable(GL_SCISSOR_TEST) else gl.disable(GL_SCISSOR_TEST) end
      t.equal(view:isScissorEnabled(), on, ("seed %d: scissor test"):format(seed))
    end
    gl.disable(GL_SCISSOR_TEST)
  end },
})
