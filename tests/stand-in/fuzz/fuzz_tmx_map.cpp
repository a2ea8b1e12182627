// Feeds arbitrary bytes to the TMX map reader as a map text, then asks every tileset for the
// rectangles of a few tile ids and reads every layer's tiles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "2d/TMXXMLParser.h"
#include "base/AutoreleasePool.h"
#include "tests/support/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    // External tilesets are looked up beside the map, in the scratch folder.
    const std::string folder = fuzz::scratchFolder();
    if (cocos2d::TMXMapInfo* info =
            cocos2d::TMXMapInfo::createWithXML(text, folder.substr(0, folder.size() - 1))) {
        for (cocos2d::TMXTilesetInfo* tileset : info->getTilesets()) {
            for (uint32_t gid : {0u, 1u, 7u, 0x1FFFFFFFu, 0xFFFFFFFFu}) {
                const cocos2d::Rect r = tileset->getRectForGID(gid);
                if (!(r.size.width == tileset->_tileSize.width)) std::abort();
            }
        }
        for (cocos2d::TMXLayerInfo* layer : info->getLayers()) {
            const size_t expected = static_cast<size_t>(layer->_layerSize.width) *
                                    static_cast<size_t>(layer->_layerSize.height);
            if (layer->_tiles.size() != expected) std::abort();
        }
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
