#pragma once

#include <utility>
#include <vector>

#include "game/newastar/CellHeap.h"
#include "game/newastar/RoadGrid.h"

struct lua_State;

// Road finder on the shared road grid: integer A* (10 straight, 14 diagonal, Manhattan
// estimate times 10) that snaps a blocked start to the nearest free cell in a 7 x 7 square.
// Constructing one blocks the whole shared grid again.
class NewAStar {
public:
    using Cell = CellHeap::Cell;

    enum class Road { Found, None, StartOutside, GoalOutside };

    NewAStar();

    static void initMap();
    static void resetMap();
    void initData();
    // The grid keeps its fixed size; this only blocks it again.
    void setGridNums(int rows, int columns);
    // Marks walkable the cells of the points in the table at `index` on L's stack: each point
    // a table {x, y} (array or named fields) of pixel coordinates. Raises a Lua error for a
    // malformed point.
    static void setWalkableGrid(lua_State* L, int index);
    static void setWalkable(int x, int y);  // one pixel point

    // The search. On Found, road() holds the road from the goal back to the start.
    Road findRoad(int x1, int y1, int x2, int y2);
    const std::vector<Cell>& road() const { return path_; }
    // Pushes the road as a new table of {x, y} pixel pairs, goal first.
    void pushRoad(lua_State* L) const;

    static int clickPosConvertToIndex(int v);
    static int roadConvertToIndex(int v);
    static int cellToPixel(int k) { return k * 16 - 8; }

    bool found() const { return found_; }

private:
    Cell snapStart(Cell start) const;

    bool found_ = false;
    CellHeap open_;
    std::vector<Cell> path_;
};
