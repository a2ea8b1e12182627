#pragma once
// A tile map drawn from a grid image: the map is a TGA image whose pixels' red values name the
// tile of each cell (0: no tile). One quad per tile; the map can be read and changed until it is
// released.

#include <cstdint>
#include <string>
#include <vector>

#include "2d/AtlasNode.h"

namespace cocos2d {

class TileMapAtlas : public AtlasNode {
public:
    // Null when the tile image or the map does not load.
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth,
                                int tileHeight);
    TileMapAtlas() = default;

    // False when the tile image or the map does not load; the node then has no map and draws
    // nothing, whatever it had before.
    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth,
                          int tileHeight);
    // The map's pixel at a cell (black outside the map or after releaseMap).
    Color3B getTileAt(const Vec2& position) const;
    // Changes the tile of a cell that has one; a cell without a tile, one outside the map and a
    // tile of red value 0 are refused with a log line.
    void setTile(const Color3B& tile, const Vec2& position);
    void releaseMap();
    int getMapWidth() const { return _mapWidth; }
    int getMapHeight() const { return _mapHeight; }
    void updateAtlasValues() override;

    // An uncompressed or run-length TGA (8, 24 or 32 bits) as RGB rows from the bottom; false
    // for anything else or a short file.
    static bool readTGA(const std::vector<uint8_t>& file, int* width, int* height,
                        std::vector<Color3B>* pixels);

private:
    bool loadMap(const std::string& mapFile);
    // No map and nothing drawn.
    void dropMap();
    V3F_C4B_T2F_Quad quadFor(int x, int y, const Color3B& tile) const;

    int _mapWidth = 0;
    int _mapHeight = 0;
    std::vector<Color3B> _map;
};

}  // namespace cocos2d
