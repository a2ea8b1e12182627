-- The "astar" unit through the script interface: results, counts and conversion errors.
local t = require("harness")
local one, fails, equal = t.one, t.fails_exactly, t.equal

-- A grid drawn as text rows ('#' blocked), with a script-held reference.
local function drawGrid(rows)
    local grid = one(AStarNodeGrid.create, AStarNodeGrid, #rows[1], #rows)
    for y, row in ipairs(rows) do
        for x = 1, #row do
            one(grid.setWalkable, grid, x - 1, y - 1, row:sub(x, x) ~= "#")
        end
    end
    return grid
end

-- Path search and smoothing.
do
    local grid = drawGrid({ ".....", ".###.", "....." })
    one(grid.setStartNode, grid, 0, 1)
    one(grid.setEndNode, grid, 4, 1)
    local astar = one(AStar.create, AStar)
    equal(one(astar.findPath, astar, grid), true, "findPath")
    equal(one(astar.getCount, astar), 5, "raw path length")
    local first = one(astar.getNodeAtIndex, astar, 0)
    equal(one(first.getX, first), 0, "first x")
    equal(one(first.getY, first), 1, "first y")
    equal(one(astar.getNodeAtIndex, astar, 5), nil, "past the end")
    equal(one(astar.floyd, astar), astar, "floyd returns the object")
    local path = one(astar.getFloydPath, astar)
    equal(tolua.type(path), "CCArray", "the path is an array")
    equal(one(path.count, path), one(astar.getCount, astar), "the path holds every node")
    equal(one(path.objectAtIndex, path, 0) == one(astar.getNodeAtIndex, astar, 0), true, "the path's nodes")
    local last = one(astar.getNodeAtIndex, astar, one(astar.getCount, astar) - 1)
    equal(one(last.getX, last), 4, "last x")
    equal(one(last.getParent, last) ~= nil, true, "last node has a parent")
    equal(one(grid.getNode, grid, 2, 1) == one(grid.getNode, grid, 2, 1), true, "one box per node")
    equal(one(grid.getNode, grid, 9, 9), nil, "outside the grid")

    -- No start or end node: false, not a crash.
    local empty = one(AStarNodeGrid.create, AStarNodeGrid, 2, 2)
    equal(one(astar.findPath, astar, empty), false, "grid without start and end")
    equal(one(astar.findPath, astar, nil), false, "no grid")
end

-- Grid queries.
do
    local grid = drawGrid({ ".####", ".####", ".####", ".####", ".####" })
    equal(one(grid.getNumCols, grid), 5, "columns")
    equal(one(grid.getNumRows, grid), 5, "rows")
    -- The counts read back as they were given, also a negative one, with no node to reach.
    for _, size in ipairs({ { -3, 5 }, { 4, -2 }, { 0, 7 }, { -1, -1 } }) do
        local sized = one(AStarNodeGrid.create, AStarNodeGrid, size[1], size[2])
        local what = size[1] .. " x " .. size[2]
        equal(one(sized.getNumCols, sized), size[1], what .. ": columns")
        equal(one(sized.getNumRows, sized), size[2], what .. ": rows")
        equal(one(sized.getNode, sized, 0, 0), nil, what .. ": no node")
        one(sized.calculateBuriedDepth, sized)
        equal(one(sized.hasBarrier, sized, 0, 0, 1, 1), true, what .. ": no free cell")
        one(sized.setSize, sized, 2, 3)
        equal(one(sized.getNumCols, sized) .. " x " .. one(sized.getNumRows, sized), "2 x 3",
            what .. ": resized")
    end
    equal(one(grid.calculateBuriedDepth, grid), grid, "calculateBuriedDepth returns the grid")
    local blocked = one(grid.getNode, grid, 3, 2)
    local from = one(grid.getNode, grid, 4, 4)
    local replacer = one(grid.findReplacer, grid, from, blocked)
    equal(one(replacer.getX, replacer), 0, "replacer column")
    equal(one(replacer.getY, replacer), 4, "replacer row: nearest to (4,4)")
    equal(one(grid.hasBarrier, grid, 0, 0, 0, 4), false, "free column")
    equal(one(grid.hasBarrier, grid, 0, 0, 4, 1), true, "through walls")
    -- The nodes under a point come as a "CCArray" of the grid's own node boxes; the third
    -- argument leaves out the nodes of an array.
    local function cells(array)
        local out = {}
        for i = 0, one(array.count, array) - 1 do
            local node = one(array.objectAtIndex, array, i)
            out[#out + 1] = one(node.getX, node) .. "," .. one(node.getY, node)
        end
        return table.concat(out, " ")
    end
    local under = one(grid.getNodesUnderPoint, grid, 2, 3)
    equal(tolua.type(under), "CCArray", "nodes under a point: an array")
    equal(cells(under), "1,2 2,2 1,3 2,3", "nodes under a point")
    equal(one(under.objectAtIndex, under, 0) == one(grid.getNode, grid, 1, 2), true, "the grid's node boxes")
    equal(cells(one(grid.getNodesUnderPoint, grid, 2, 3, nil)), "1,2 2,2 1,3 2,3", "nil third argument")
    local except = CCArray:create()
    except:addObject(one(grid.getNode, grid, 2, 2))
    equal(cells(one(grid.getNodesUnderPoint, grid, 2, 3, except)), "1,2 1,3 2,3", "except form")
    equal(one(grid.getReferenceCount, grid), 2, "create leaves the autorelease reference and the one its box owns")
end

-- Heap, nodes and line slope.
do
    local heap = one(Binary.create, Binary)
    local a, b = one(ANode.create, ANode, 1, 2), one(ANode.create, ANode)
    equal(one(a.getX, a) + one(a.getY, a), 3, "create(x, y)")
    equal(one(a.init, a), true, "init")
    equal(one(heap.push, heap, a), heap, "push returns the heap")
    one(heap.push, heap, b)
    equal(one(heap.getLength, heap), 2, "length")
    equal(one(heap.indexOf, heap, b), 1, "indexOf")
    equal(one(heap.toString, heap), "0.000000,0.000000", "toString")
    equal(one(heap.compareTwoNodes, heap, a, b), false, "equal f")
    equal(one(heap.shift, heap), a, "shift")
    equal(one(heap.updateNode, heap, a), heap, "update of a stranger")
    equal(one(a.setParent, a, b), a, "setParent returns the node")
    equal(one(a.getParent, a), b, "parent")
    equal(math.abs(one(a.getDistanceTo, a, b) - math.sqrt(5)) < 1e-6, true, "distance in single precision")
    equal(one(a.posEquals, a, b), true, "positions")
    equal(one(AStarMathUtil.getSlope, AStarMathUtil, { x = 0, y = 0 }, { x = 2, y = 1 }), 0.5, "slope")
end

-- A heap of grid nodes that a search then walks over: its shifts follow the f the search wrote.
do
    local grid = drawGrid({ "...", "...", "..." })
    local heap = one(Binary.create, Binary)
    local cells = { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { 0, 0 } }
    for _, c in ipairs(cells) do
        one(heap.push, heap, one(grid.getNode, grid, c[1], c[2]))
    end
    one(grid.setStartNode, grid, 0, 0)
    one(grid.setEndNode, grid, 2, 0)
    equal(one(AStar.create, AStar):findPath(grid), true, "search over the heap's nodes")
    equal(one(heap.toString, heap), "0.000000,0.000000,0.000000,3.414214,2.828427,3.414214,2.000000",
          "the f the search wrote, in array order")
    local order = {}
    while one(heap.getLength, heap) > 0 do
        local n = one(heap.shift, heap)
        order[#order + 1] = one(n.getX, n) .. "," .. one(n.getY, n)
    end
    equal(table.concat(order, " "), "0,2 2,2 1,2 0,0 1,1 2,1 0,1", "shift order by the nodes' f")
end

-- Count errors: members, statics, and the two-count functions.
local node = one(ANode.create, ANode)
local grid = one(AStarNodeGrid.create, AStarNodeGrid)
local astar = one(AStar.create, AStar)
local heap = one(Binary.create, Binary)
local countCases = {
    { "ANode:getX has wrong number of arguments: 1, was expecting 0 \n", node.getX, node, 1 },
    { "ANode:create has wrong number of arguments: 1, was expecting 2", ANode.create, ANode, 1 },
    { "AStarNodeGrid:create has wrong number of arguments: 3, was expecting 2", AStarNodeGrid.create, AStarNodeGrid, 1, 2, 3 },
    { "AStar:create has wrong number of arguments: 1, was expecting 0\n ", AStar.create, AStar, 1 },
    { "Binary:create has wrong number of arguments: 2, was expecting 0\n ", Binary.create, Binary, 1, 2 },
    { "AStarMathUtil:getSlope has wrong number of arguments: 1, was expecting 2\n ", AStarMathUtil.getSlope, AStarMathUtil, {} },
    { "AStarNodeGrid:getNodesUnderPoint has wrong number of arguments: 1, was expecting 2 \n", grid.getNodesUnderPoint, grid, 1 },
    { "AStarNodeGrid:setWalkable has wrong number of arguments: 2, was expecting 3 \n", grid.setWalkable, grid, 1, 2 },
    { "AStar:findPath has wrong number of arguments: 0, was expecting 1 \n", astar.findPath, astar },
    { "Binary:push has wrong number of arguments: 0, was expecting 1 \n", heap.push, heap },
    { "cc.Ref:retain has wrong number of arguments: 1, was expecting 0 \n", grid.retain, grid, 1 },
}
for _, case in ipairs(countCases) do
    fails(unpack(case))
end

-- Conversion errors name the binding.
local conversionCases = {
    { "invalid arguments in function 'lua_astar_AStarNodeGrid_getNode'", grid.getNode, grid, 1, "a" },
    { "invalid arguments in function 'lua_astar_ANode_create'", ANode.create, ANode, {}, 2 },
    { "invalid arguments in function 'lua_astar_AStarNodeGrid_setWalkable'", grid.setWalkable, grid, 1, 2, 3 },
    { "invalid arguments in function 'lua_astar_AStar_findPath'", astar.findPath, astar, node },
    { "invalid arguments in function 'lua_astar_AStar_getNodeAtIndex'", astar.getNodeAtIndex, astar, "x" },
    { "invalid arguments in function 'lua_astar_ANode_getDistanceTo'", node.getDistanceTo, node, grid },
    { "invalid arguments in function 'lua_astar_AStarMathUtil_getSlope'", AStarMathUtil.getSlope, AStarMathUtil, 1, 2 },
    { "invalid arguments in function 'lua_astar_AStarNodeGrid_getNodesUnderPoint'", grid.getNodesUnderPoint, grid, 1, 2, node },
}
for _, case in ipairs(conversionCases) do
    fails(unpack(case))
end
fails("invalid arguments in function 'lua_astar_Binary_push'", heap.push, heap, nil)  -- a node is required

-- Bad objects give errors, never crashes.
fails("invalid 'cobj' in function 'lua_astar_ANode_getX'", node.getX, grid)
fails("invalid 'cobj' in function 'lua_astar_AStarNodeGrid_getNumCols'", grid.getNumCols, 42)
fails("AStarNodeGrid:setSize: 100000 x 100000 cells is more than the 4194304 a grid may hold",
      grid.setSize, grid, 100000, 100000)
-- A script gives back only the references scripts hold: the grid's box owns its creation reference.
local given = AStarNodeGrid:create(2, 2)
given:release()
fails("cc.Ref:release: scripts hold no reference to this object (only their retains and the creation reference "
      .. "of an object they own can be given back)", given.release, given)
fails("cc.Ref:autorelease: scripts hold no reference to this object (only their retains and the creation reference "
      .. "of an object they own can be given back)", given.autorelease, given)

print("astar bindings: ok")
