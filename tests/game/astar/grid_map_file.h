#pragma once
// Reader of the octile grid-map files and their scenario lists, shared by the path-finding
// tests and benchmarks. The files are read in place from the folder named by GRIDMAPS_DIR, or
// else ../shared/data/gridmaps beside the repository.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/astar/AStarNodeGrid.h"

struct GridMap {
    int width = 0;
    int height = 0;
    std::vector<char> passable;  // row-major, 1 = free

    bool free(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               passable[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] != 0;
    }
};

struct GridQuery {
    int startX = 0, startY = 0, goalX = 0, goalY = 0;
    double optimalLength = 0.0;
};

inline std::string gridMapsDir(const std::string& sourceDir) {
    if (const char* dir = std::getenv("GRIDMAPS_DIR")) return dir;
    return sourceDir + "/../shared/data/gridmaps";
}

// False when the file is absent or malformed.
inline bool loadGridMap(const std::string& path, GridMap& map) {
    std::ifstream in(path);
    if (!in) return false;
    std::string word;
    map = GridMap{};
    while (in >> word && word != "map") {
        if (word == "height") in >> map.height;
        if (word == "width") in >> map.width;
    }
    if (map.width <= 0 || map.height <= 0) return false;
    map.passable.reserve(static_cast<std::size_t>(map.width) *
                         static_cast<std::size_t>(map.height));
    std::string row;
    for (int y = 0; y < map.height; ++y) {
        if (!(in >> row) || static_cast<int>(row.size()) < map.width) return false;
        for (int x = 0; x < map.width; ++x)
            map.passable.push_back(row[static_cast<std::size_t>(x)] == '.' ||
                                   row[static_cast<std::size_t>(x)] == 'G');
    }
    return true;
}

inline bool loadScenario(const std::string& path, std::vector<GridQuery>& queries) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string bucket, mapName;
        int width = 0, height = 0;
        GridQuery q;
        if (fields >> bucket >> mapName >> width >> height >> q.startX >> q.startY >> q.goalX >>
            q.goalY >> q.optimalLength) {
            queries.push_back(q);
        }
    }
    return !queries.empty();
}

// Marks the map's free cells walkable on a grid of the same size.
inline void markWalkable(AStarNodeGrid* grid, const GridMap& map) {
    grid->setSize(map.width, map.height);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) grid->setWalkable(x, y, map.free(x, y));
    }
}
