-- The replacer of a blocked goal on a long, one-row grid whose only free cell lies at the far
-- end: measuring the goal's buried depth looks at the grid's cells once, so the answer comes at
-- once (the test's time limit catches a measure whose cost grows with the square of the depth).
local t = require("harness")

local columns = 400000
local grid = AStarNodeGrid:create(columns, 1)
grid:setWalkable(0, 0, true)
for _, case in ipairs({
    { goal = columns - 1, from = columns - 1, want = 0 }, -- the only free cell, however far
    { goal = columns - 1, from = 0, want = 0 },
    { goal = 1, from = 5, want = 0 },
}) do
    local found = grid:findReplacer(grid:getNode(case.from, 0), grid:getNode(case.goal, 0))
    t.equal(found and found:getX(), case.want, "replacer of " .. case.goal)
end
local solid = AStarNodeGrid:create(columns, 1)
t.equal(solid:findReplacer(solid:getNode(0, 0), solid:getNode(columns - 1, 0)), nil, "no free cell")
