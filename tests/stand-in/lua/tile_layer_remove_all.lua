-- removeAllChildren on the TMX layers of both kinds ("cc" and "ccexp"): the tile sprites a script
-- took leave with their tiles (their ids read 0, no sprite comes back there) and the layer lets
-- go of them; the other tiles keep their ids and give sprites again. The fixture's "ground" layer
-- is 4 x 3 tiles holding ids 1 2 3 4 / 5 0 6 7 / 8 9 10 11.

local t = require("harness")

local fixtures = "../bindings/text/fixtures/"
local function p(x, y) return { x = x, y = y } end

local cases = {}
for _, kind in ipairs({ "cc", "ccexp" }) do
  cases[#cases + 1] = { kind .. " layer", function()
    local map = _G[kind].TMXTiledMap:create(fixtures .. "field.tmx")
    local ground = map:getLayer("ground")
    local taken = { ground:getTileAt(p(3, 0)), ground:getTileAt(p(2, 1)) }
    for _, sprite in ipairs(taken) do sprite:retain() end
    if kind == "ccexp" then ground:addChild(cc.Node:create()) end
    ground:removeAllChildren()
    t.equal(ground:getChildrenCount(), 0, kind .. ": children left")
    for i, at in ipairs({ p(3, 0), p(2, 1) }) do
      local what = string.format("%s: the taken tile (%d, %d)", kind, at.x, at.y)
      t.check(taken[i]:getParent() == nil, what .. " leaves the layer")
      -- Its box and the retain above are all that hold it.
      t.equal(taken[i]:getReferenceCount(), 2, what .. ": references")
      t.equal(ground:getTileGIDAt(at), 0, what .. ": id")
      t.check(ground:getTileAt(at) == nil, what .. " gives no sprite again")
    end
    for _, c in ipairs({ { p(0, 0), 1 }, { p(3, 2), 11 }, { p(1, 1), 0 } }) do
      t.equal(ground:getTileGIDAt(c[1]), c[2], string.format("%s: the id at (%d, %d)", kind, c[1].x, c[1].y))
    end
    local again = ground:getTileAt(p(0, 0))
    t.check(again ~= nil and again:getParent() == ground, kind .. ": another tile gives its sprite")
    for _, sprite in ipairs(taken) do sprite:release() end
  end }
end
t.run(cases)
