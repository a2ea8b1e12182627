-- What a script keeps past the frame that made it: the parent a node is given (it outlives that
-- frame and the grid it came from), and the array of the nodes under a point, which scripts
-- keep without a retain.
local t = require("harness")

local grid = AStarNodeGrid:create(3, 3)
local child = grid:getNode(1, 1)
do
    child:setParent(ANode:create(7, 8)) -- autoreleased: only the child holds it past this frame
    local other = AStarNodeGrid:create(2, 2)
    local orphan = ANode:create(0, 0)
    orphan:setParent(other:getNode(1, 0)) -- the other grid is collected below
    grid:getNode(0, 0):setParent(orphan)
end
local under = grid:getNodesUnderPoint(1, 1)

t.at_frames({
    [3] = function()
        collectgarbage()
        collectgarbage()
        local parent = child:getParent()
        t.equal(parent:getX() * 10 + parent:getY(), 78, "script-made parent")
        local orphan = grid:getNode(0, 0):getParent()
        local kept = orphan:getParent()
        t.equal(kept:getX() * 10 + kept:getY(), 10, "parent from a collected grid")
        t.equal(under:count(), 4, "nodes under a point, frames later")
        -- A search replaces the link; init clears it.
        grid:setWalkable(0, 0, true)
        grid:setWalkable(1, 1, true)
        grid:setWalkable(1, 0, true)
        grid:setStartNode(0, 0)
        grid:setEndNode(1, 1)
        t.equal(AStar:create():findPath(grid), true, "search")
        t.equal(child:getParent(), grid:getNode(0, 0), "the search's parent")
        t.equal(grid:getNode(0, 0):init(), true, "init")
        t.equal(grid:getNode(0, 0):getParent(), nil, "init clears the parent")
        t.done()
    end,
})
