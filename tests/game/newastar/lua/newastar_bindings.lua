-- The "newastar" unit through the script interface: roads, counts and errors.
local t = require("harness")
local one, fails, equal = t.one, t.fails_exactly, t.equal

local finder = one(NewAStar.new, NewAStar)
-- No road: the last argument comes back as given (what scripts written for the game test for).
equal(one(finder.selectRoad, finder, 0, 0, 100, 100), 100, "no road gives the last argument")
equal(one(finder.selectRoad, finder, 0, 0, 100, 100.5), 100.5, "the last argument as it was given")

-- Row 5 walkable, from column 2 to column 6.
local points = {}
for column = 0, 48 do
    points[#points + 1] = { 72, 16 * column - 8 }
end
equal(one(finder.setWalkableGrid, finder, points, true), finder, "setWalkableGrid returns the object")
local road = one(finder.selectRoad, finder, 72, 24, 72, 88)
equal(#road, 5, "road length")
-- A goal just outside the grid (rows 0 to 90, columns 0 to 48) has no road, and no error.
equal(one(finder.selectRoad, finder, 72, 24, 1440, 88), 88, "a goal in row 91")
equal(one(finder.selectRoad, finder, 72, 24, 72, 768), 768, "a goal in column 49")
equal(one(finder.selectRoad, finder, 72, 24, 72, -17), -17, "a goal in column -1")
equal(road[1][1] .. "," .. road[1][2], "72,88", "goal first")
equal(road[5][1] .. "," .. road[5][2], "72,24", "start last")
equal(one(finder.clickPosConvertToIndex, finder, 16), 2, "click position")
equal(one(finder.roadConvertToIndex, finder, 24), 2, "road position")
for _, name in ipairs({ "initData", "resetMap", "initMap" }) do
    equal(one(finder[name], finder), finder, name .. " returns the object")
end
equal(one(finder.setGridNums, finder, 10, 10), finder, "setGridNums returns the object")
equal(one(finder.selectRoad, finder, 72, 24, 72, 88), 88, "initMap blocked the grid")

fails("NewAStar:NewAStar has wrong number of arguments: 1, was expecting 0 \n", NewAStar.new, NewAStar, 1)
fails("NewAStar:selectRoad has wrong number of arguments: 3, was expecting 4 \n", finder.selectRoad, finder, 1, 2, 3)
fails("NewAStar:setWalkableGrid has wrong number of arguments: 1, was expecting 2 \n", finder.setWalkableGrid, finder, {})
fails("NewAStar:roadConvertToIndex has wrong number of arguments: 0, was expecting 1 \n", finder.roadConvertToIndex, finder)
fails("invalid arguments in function 'lua_newastar_NewAStar_selectRoad'", finder.selectRoad, finder, 1, 2, "x", 4)
fails("invalid arguments in function 'lua_newastar_NewAStar_setGridNums'", finder.setGridNums, finder, {}, 1)
fails("invalid arguments in function 'lua_newastar_NewAStar_clickPosConvertToIndex'", finder.clickPosConvertToIndex, finder, {})
fails("invalid arguments in function 'lua_newastar_NewAStar_setWalkableGrid'", finder.setWalkableGrid, finder, 5, nil)
fails("NewAStar:selectRoad: the start (-100, 20) lies outside the road grid", finder.selectRoad, finder, -100, 20, 20, 20)
fails("invalid 'cobj' in function 'lua_newastar_NewAStar_initData'", finder.initData, {})
