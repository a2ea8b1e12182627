-- "cc.GLNode" and "cc.DrawPrimitives" over frames (run with --frames 3): the node's draw handler
-- runs inside each frame's draw with the node's transform and the flags, and draws a red line
-- across the middle of the surface, whose pixels are read back. The checks after the frames run
-- when the state closes.
local GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_BUFFER_BIT = 0x1908, 0x1401, 0x4000
local GL_TRIANGLES, GL_UNSIGNED_INT = 4, 0x1405
local t = require("harness")
local check = t.later

-- The class and its strict checks, with or without a context.
t.later(pcall(t.fails_starting, "error in function 'create'.", cc.GLNode.create, cc.Node))
t.later(pcall(t.fails_starting, "error in function 'create'.", cc.GLNode.create, cc.GLNode, 1))
local node = cc.GLNode:create()
check(tolua.type(node) == "cc.GLNode" and node:getParent() == nil, "a new GLNode")
t.later(pcall(t.fails_starting, "error in function 'registerScriptDrawHandler'.", node.registerScriptDrawHandler, node, nil))
t.later(pcall(t.fails_starting, "error in function 'registerScriptDrawHandler'.", node.registerScriptDrawHandler, node, function() end, 1))
t.later(pcall(t.fails_starting, "error in function 'unregisterScriptDrawHandler'.", node.unregisterScriptDrawHandler, node, 1))
t.later(pcall(t.fails_starting, "error in function 'setShaderProgram'.", node.setShaderProgram, node, 5))
t.later(pcall(t.fails_starting, "error in function 'setShaderProgram'.", node.setShaderProgram, cc.Node:create(), nil))
t.later(pcall(t.fails_starting, "error in function 'setShaderProgram'.", node.setShaderProgram, node, nil, 1))
t.later(pcall(t.fails_starting, "invalid 'self' in function 'setShaderProgram'", node.setShaderProgram, nil, nil))
node:setShaderProgram(nil)

-- Reached through its parent, a GL node is one: among the children (once left out), by tag and by name.
local holder = cc.Node:create()
holder:addChild(cc.Node:create())
holder:addChild(node, 0, 7)
node:setName("drawn")
local kids = holder:getChildren()
check(#kids == 2 and kids[2] == node, "a GL node among its parent's children: " .. #kids)
check(holder:getChildByTag(7) == node and tolua.type(holder:getChildByName("drawn")) == "cc.GLNode",
      "a GL node found by tag and by name")
node:removeFromParent()

-- "cc.DrawPrimitives" checks its arguments first.
local D = cc.DrawPrimitives
local bad = {
  {"drawPoint", "drawPoint", {1}}, {"drawLine", "drawLine", {{x = 0, y = 0}}}, {"drawRect", "drawRect", {{}, 2}},
  {"drawSolidRect", "drawSolidRect", {{}, {}, 3}}, {"drawPoly", "ccDrawPoly", {{{x = 0, y = 0}}, 1, 3}},
  {"drawPoints", "drawPoints", {{{x = 0, y = 0}}, 2}}, {"drawSolidPoly", "drawSolidPoly", {{}, 1, {}}},
  {"drawCircle", "drawCircle", {{}, 1, 0, 8}}, {"drawCircle", "drawCircle", {{}, 1, 0, 8, false, 1, 1, 1}},
  {"drawSolidCircle", "drawSolidCircle", {{}, 1, 0, "x"}}, {"drawQuadBezier", "drawQuadBezier", {{}, {}, {}}},
  {"drawCubicBezier", "drawCubicBezier", {{}, {}, {}, {}, {}}}, {"drawCatmullRom", "drawCatmullRom", {1, 4}},
  {"drawCardinalSpline", "drawCardinalSpline", {{}, 1}}, {"drawColor4B", "drawColor4B", {1, 2, 3}},
  {"drawColor4F", "drawColor4F", {1, 2, 3, {}}}, {"setPointSize", "setPointSize", {}},
}
for _, case in ipairs(bad) do t.later(pcall(t.fails_starting, "error in function '" .. case[2] .. "'.", D[case[1]], unpack(case[3]))) end
local count = 0
for _ in pairs(D) do count = count + 1 end
check(count == 16, "sixteen draw functions, found " .. count)

if not t.gl_view(32, 32) then return end
D.drawPoints({7, "x"}, 0)  -- a count of 0 draws nothing whatever the table holds
D.drawPoints({}, 0)

local scene = cc.Scene:create()
scene:addChild(node)
node:setPosition(3, 4)
local calls, transform, flags, row = 0, nil, nil, nil
node:registerScriptDrawHandler(function() error("replaced handlers are never called") end)
node:registerScriptDrawHandler(function(matrix, f)
  calls, transform, flags = calls + 1, matrix, f
  gl.clearColor(0, 0, 0, 1)
  gl.clear(GL_COLOR_BUFFER_BIT)
  D.drawColor4B(255.9, 0, 0, 255)
  D.drawLine({x = 0, y = 16}, {x = 32, y = 16})  -- in points, under the view's projection
  row = gl.readPixels(0, 0, 1, 32, GL_RGBA, GL_UNSIGNED_BYTE, 128)  -- one column, bottom to top
end)

-- A second node's handler draws a texture at once: at a point, then scaled into a rectangle (the
-- fixture is an opaque 24 x 16 gradient whose blue is 90 everywhere).
local image = cc.Image:new()
check(image:initWithImageFile("../ui/fixtures/panel.png"), "the texture's image loads")
local texture = cc.Texture2D:new()
check(texture:initWithImage(image), "the texture is made")
texture:retain()  -- a made texture lives for the frame that made it unless it is kept
local textured = cc.GLNode:create()
scene:addChild(textured)
local at_point, in_rect, again_at_point
textured:registerScriptDrawHandler(function()
  gl.clearColor(0, 0, 0, 1)
  gl.clear(GL_COLOR_BUFFER_BIT)
  texture:drawAtPoint({x = 4, y = 4})
  texture:drawInRect({x = 28, y = 24, width = 4, height = 8})
  at_point = gl.readPixels(10, 0, 1, 32, GL_RGBA, GL_UNSIGNED_BYTE, 128)
  in_rect = gl.readPixels(30, 0, 1, 32, GL_RGBA, GL_UNSIGNED_BYTE, 128)
  -- The texture's draws left arrays pointing into memory of their own: a script's draw reads none
  -- of them, whatever its count or indices (these once crashed the process), and the next
  -- frame's texture draws as before.
  gl.drawArrays(GL_TRIANGLES, 0, 3000000)
  gl.drawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, 3, {0, 1, 300000000})
  -- Nor do they leave those arrays off: the texture drawn again right after them is the same.
  gl.clear(GL_COLOR_BUFFER_BIT)
  texture:drawAtPoint({x = 4, y = 4})
  again_at_point = gl.readPixels(10, 0, 1, 32, GL_RGBA, GL_UNSIGNED_BYTE, 128)
end)
cc.Director:getInstance():runWithScene(scene)

t.at_close(function()
  check(calls == 3, "the handler ran once a frame, " .. calls .. " times")
  check(type(transform) == "table" and #transform == 16, "sixteen transform numbers")
  check(transform and transform[13] == 3 and transform[14] == 4 and transform[1] == 1 and transform[16] == 1,
        "the node's transform, translated to its position")
  check(flags == 0, "the draw flags")
  local red = {}
  for y = 0, 31 do if row and row[y * 4 + 1] == 255 and row[y * 4 + 2] == 0 then red[#red + 1] = y end end
  check(#red >= 1 and #red <= 2 and red[1] >= 15 and red[#red] <= 16, "one red line across the middle: rows " .. table.concat(red, ","))

  -- The rows (bottom to top) of a column whose blue is the texture's.
  local function textured_rows(column)
    local rows = {}
    for y = 0, 31 do
      local blue = column and column[y * 4 + 3]
      if blue and math.abs(blue - 90) <= 2 then rows[#rows + 1] = y end
    end
    return table.concat(rows, ",")
  end
  check(textured_rows(at_point) == "4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19",
        "drawAtPoint covers the texture's 16 rows from y 4: rows " .. textured_rows(at_point))
  check(textured_rows(in_rect) == "24,25,26,27,28,29,30,31",
        "drawInRect fills its 8 rows from y 24: rows " .. textured_rows(in_rect))
  t.close(again_at_point, at_point, "the texture drawn again after the script's draws")
  texture:release()
end)
