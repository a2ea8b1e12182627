-- Sprite placement by the frame step, and the record's hold on its sprites.
local t = require("harness")
local S = dofile("lua/support.lua")
local unit = S.unit

local function expectNode(node, x, y, z, label)
    local nx, ny, nz = testing.nodeState(node)
    if nx ~= x or ny ~= y or nz ~= z then
        error(string.format("%s: expected (%s, %s) z %s, got (%s, %s) z %s", label, x, y, z, nx, ny, nz), 2)
    end
end

local rt = testing.keep(MapRuntimeC:create())

-- Moves: a vertical move sets the z order 20000 - (offset y + y); a horizontal one keeps it. Both place the
-- sprite with its offsets (regression: the horizontal move used to drop them).
do
    local sprite, outline, timeline = testing.newNode(), testing.newNode(), testing.newNode()
    local u = unit{id_ = "U", index_ = 1, campId_ = 2, mainID_ = 170106, x_ = 10, y_ = 20,
                   offsetX_ = 3, offsetY_ = 4, _hpDiffX = 5, _hpDiffY = 6,
                   sprite_ = sprite, hpOutlineSprite_ = outline, timeLineOutSprite_ = timeline}
    S.frame(rt, {u}, {u})
    expectNode(sprite, 0, 0, 0, "the adding frame does not count as a move")
    expectNode(timeline, 15, 31, 0, "the timeline sprite follows every frame")
    u.y_ = 30
    S.frame(rt, {u})
    expectNode(sprite, 13, 34, 19966, "vertical move")
    expectNode(outline, 15, 36, 0, "outline after a vertical move")
    expectNode(timeline, 15, 41, 0, "timeline after a vertical move")
    u.x_ = 50
    S.frame(rt, {u})
    expectNode(sprite, 53, 34, 19966, "horizontal move keeps the offsets and the z order")
    expectNode(outline, 55, 36, 0, "outline after a horizontal move")
    u.y_ = 30.5
    S.frame(rt, {u})
    expectNode(sprite, 53, 34.5, 19965, "half a pixel up from a whole number")
    u.y_ = 19990.5
    u.offsetY_ = 100  -- not refreshed: the cached offset stays 4
    S.frame(rt, {u})
    expectNode(sprite, 53, 19994.5, 5, "z order truncates toward zero")
    u.destroyed_, u.y_ = true, 0
    S.frame(rt, {u})
    expectNode(sprite, 53, 19994.5, 5, "a destroyed unit is not moved")
end

-- Units without sprites, or with values that are not nodes, are cached and take part; camp-1 units and
-- units without a timeline main id do not take their sprites.
do
    local node = testing.newNode()
    local _, _, _, references = testing.nodeState(node)
    local V = unit{id_ = "V", index_ = 10, campId_ = 2, maskId_ = 8, fireVision_ = 100, sprite_ = "not a node"}
    local T = unit{id_ = "T", index_ = 11, campId_ = 8, x_ = 50, y_ = 5, timeLineOutSprite_ = node}
    local Sh = unit{id_ = "S", index_ = 12, campId_ = 1, sprite_ = node, hpOutlineSprite_ = node}
    S.expectEvents(S.frame(rt, {V, T, Sh}, {V, T, Sh}), {"1 T V"}, "units without real sprites")
    T.y_ = 6
    S.frame(rt, {V, T, Sh})
    expectNode(node, 0, 0, 0, "nobody moved the node")
    t.equal(select(4, testing.nodeState(node)), references, "nobody holds the node")
    rt:clearData()
end

-- Regression: the record retains its sprites, so a sprite the script lets go stays valid while the unit
-- is cached, and is freed once the unit is removed.
do
    local sprite, outline = testing.newNode(), testing.newNode()
    local u = unit{id_ = "U", index_ = 1, campId_ = 8, sprite_ = sprite, hpOutlineSprite_ = outline}
    S.frame(rt, {u}, {u})
    testing.drainPool()  -- the script's own reference was only the autorelease pool's
    t.equal(tolua.isnull(sprite), false, "the record keeps the sprite")
    t.equal(select(4, testing.nodeState(sprite)), 1, "the record holds exactly one reference")
    u.y_ = 7
    S.frame(rt, {u})
    expectNode(sprite, 0, 7, 19993, "the kept sprite is moved")
    S.frame(rt, {u}, {u}, {u})  -- removed and added again: the new record takes its own reference first
    t.equal(select(4, testing.nodeState(sprite)), 1, "re-adding keeps one reference")
    S.frame(rt, {}, {}, {u})
    t.equal(tolua.isnull(sprite), true, "removal lets the sprite go")
    t.equal(tolua.isnull(outline), true, "and the outline")

    local other = testing.newNode()
    local w = unit{id_ = "W", index_ = 2, campId_ = 2, sprite_ = other}
    S.frame(rt, {w}, {w})
    testing.drainPool()
    rt:clearData()
    t.equal(tolua.isnull(other), true, "clearData lets the sprites go")
end
