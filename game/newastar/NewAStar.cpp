/*
 * Finds roads with integer A* on the process-wide road grid, which holds both the blocked flags
 * and each search's state. Pixel points map to 16-pixel cells, and setWalkableGrid clears blocked
 * flags. findRoad resets only the search state, so walkable marks last across searches until
 * initMap or setGridNums blocks everything again. CellHeap serves as the open list, and the road
 * is rebuilt from the cells' parent links for pushRoad.
 */
#include "game/newastar/NewAStar.h"

#include <cmath>
#include <cstdlib>

#include <lua.hpp>

#include "base/NumberTruncation.h"
NewAStar::NewAStar() { initMap(); }

// The fields in RoadCell order: heap index, g, h and f at -1, blocked 1, state new, and no parent.
void NewAStar::initMap() {
    for (auto& row : roadGrid) {
        for (RoadCell& cell : row) cell = RoadCell{-1, -1, -1, -1, 1, 0, -1, -1};
    }
}

void NewAStar::resetMap() {
    for (auto& row : roadGrid) {
        for (RoadCell& cell : row) cell = RoadCell{-1, -1, -1, -1, cell.blocked, 0, -1, -1};
    }
}

void NewAStar::initData() {
    open_.clear();
    path_.clear();
}

void NewAStar::setGridNums(int, int) { initMap(); }

int NewAStar::clickPosConvertToIndex(int v) {
    // Any v in [16k, 16k + 15] gives k + 1. For 100: floor(6.25) = 6, then 6 * 16 + 16 = 112, and
    // 112 / 16 = 7.
    return static_cast<int>((static_cast<long long>(std::floor(v * 0.0625) * 16 + 8) + 8) / 16);
}

int NewAStar::roadConvertToIndex(int v) {
    // Rounds to the nearest cell, with ties going up for non-negative v: 100 gives 108 / 16 = 6,
    // while 104 gives 7.
    return static_cast<int>((static_cast<long long>(v) + 8) / 16);
}

void NewAStar::setWalkable(int x, int y) {
    const int row = roadConvertToIndex(x);
    const int column = roadConvertToIndex(y);
    if (roadCellInGrid(row, column)) roadGrid[row][column].blocked = 0;
}

namespace {
// Reads coordinate `n` (1 or 2) of the point table on top of the stack: t[n], else t.x / t.y.
bool pointCoordinate(lua_State* L, int n, int* out) {
    lua_rawgeti(L, -1, n);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_getfield(L, -1, n == 1 ? "x" : "y");
    }
    const bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) *out = cocos2d::truncateToInt32(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ok;
}
}  // namespace

void NewAStar::setWalkableGrid(lua_State* L, int index) {
    // Made absolute because lua_next pushes onto the stack, which would shift a negative index.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    luaL_checktype(L, index, LUA_TTABLE);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        int x = 0;
        int y = 0;
        if (!lua_istable(L, -1) || !pointCoordinate(L, 1, &x) || !pointCoordinate(L, 2, &y)) {
            // Points handled before the bad one stay walkable, and the walk follows lua_next's
            // order.
            lua_pop(L, 2);
            luaL_error(
                L, "NewAStar:setWalkableGrid: every point must be a table {x, y} of two numbers");
            return;
        }
        setWalkable(x, y);
        lua_pop(L, 1);
    }
}

NewAStar::Cell NewAStar::snapStart(Cell start) const {
    Cell best = start;
    // This is larger than any distance in the 7 x 7 square, so the nearest free cell wins, with
    // the first in row-major order kept on ties. If no cell is free, the search starts from the
    // blocked cell itself.
    float bestDistance = 100.0f;
    for (int dr = -3; dr <= 3; ++dr) {
        for (int dc = -3; dc <= 3; ++dc) {
            const int row = start.first + dr;
            const int column = start.second + dc;
            if (!roadCellInGrid(row, column) || roadGrid[row][column].blocked != 0) continue;
            const float d = std::sqrt(static_cast<float>(dr * dr + dc * dc));
            if (d < bestDistance) {
                bestDistance = d;
                best = {row, column};
            }
        }
    }
    return best;
}

NewAStar::Road NewAStar::findRoad(int x1, int y1, int x2, int y2) {
    initData();
    found_ = false;
    Cell start{clickPosConvertToIndex(x1), clickPosConvertToIndex(y1)};
    const Cell goal{clickPosConvertToIndex(x2), clickPosConvertToIndex(y2)};
    // These two return before resetMap, which leaves the previous search's cell state in place;
    // initData has already emptied the road.
    if (!roadCellInGrid(start.first, start.second)) return Road::StartOutside;
    if (!roadCellInGrid(goal.first, goal.second)) return Road::GoalOutside;
    resetMap();
    if (roadGrid[start.first][start.second].blocked != 0) start = snapStart(start);

    auto estimate = [&](int row, int column) {
        return 10 * (std::abs(goal.first - row) + std::abs(goal.second - column));
    };
    RoadCell& first = roadGrid[start.first][start.second];
    first.h = estimate(start.first, start.second);
    first.g = 0;
    first.f = first.h;
    first.state = 1;
    open_.push(start);

    while (!open_.empty()) {
        const Cell current = open_.top();
        // The goal is accepted when it is the cheapest open cell, not when it is first reached. A
        // blocked goal is never opened, so the search ends with None.
        if (current == goal) {
            found_ = true;
            break;
        }
        open_.pop();
        const RoadCell& here = roadGrid[current.first][current.second];
        roadGrid[current.first][current.second].state = 2;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int row = current.first + dr;
                const int column = current.second + dc;
                if (!roadCellInGrid(row, column)) continue;
                RoadCell& next = roadGrid[row][column];
                if (next.blocked == 1 || next.state == 2) continue;
                const int g = here.g + (dr != 0 && dc != 0 ? 14 : 10);
                if (next.state == 0) {
                    next.parentRow = current.first;
                    next.parentColumn = current.second;
                    next.h = estimate(row, column);
                    next.g = g;
                    next.f = g + next.h;
                    next.state = 1;
                    open_.push({row, column});
                } else if (g < next.g) {
                    next.parentRow = current.first;
                    next.parentColumn = current.second;
                    next.g = g;
                    next.f = g + next.h;
                    open_.update(next.heapIndex);
                }
            }
        }
    }
    if (!found_) return Road::None;
    // The start has no parent after resetMap, so the walk ends once it is pushed: the road runs
    // goal first and start last.
    for (Cell cell = goal; cell.first != -1 || cell.second != -1;) {
        path_.push_back(cell);
        const RoadCell& c = roadGrid[cell.first][cell.second];
        cell = {c.parentRow, c.parentColumn};
    }
    return Road::Found;
}

void NewAStar::pushRoad(lua_State* L) const {
    lua_createtable(L, static_cast<int>(path_.size()), 0);
    int k = 1;
    for (const Cell& cell : path_) {
        lua_createtable(L, 2, 0);
        lua_pushnumber(L, cellToPixel(cell.first));
        lua_rawseti(L, -2, 1);
        lua_pushnumber(L, cellToPixel(cell.second));
        lua_rawseti(L, -2, 2);
        lua_rawseti(L, -2, k++);
    }
}
