/*
 * Draws text as one textured quad per byte, each quad cut from a grid of equal cells in a
 * character-map image. Every create goes through make. The file-based init overloads find a
 * texture, either by image path or from a property list that names the image. All of them end in
 * the texture overload, which sets the start character and calls setString. setString grows the
 * atlas, stores the text and has updateAtlasValues rebuild every quad.
 */
#include "2d/LabelAtlas.h"

#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// A null allocation yields null, and a failing init yields null after deleting the label, so
// callers never receive a half-initialised object.
template <class Init>
LabelAtlas* make(LabelAtlas* label, Init&& init) {
    if (label && init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

}  // namespace

LabelAtlas* LabelAtlas::create() {
    return make(new (std::nothrow) LabelAtlas(), [](LabelAtlas*) { return true; });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    return make(new (std::nothrow) LabelAtlas(), [&](LabelAtlas* l) {
        return l->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& fntFile) {
    return make(new (std::nothrow) LabelAtlas(),
                [&](LabelAtlas* l) { return l->initWithString(string, fntFile); });
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile,
                                int itemWidth, int itemHeight, int startCharMap) {
    if (charMapFile.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    // An empty name or a resolved path that does not exist fails before the property list is read.
    if (fntFile.empty() || !files->isFileExist(path)) return false;
    const ValueMap dict = files->getValueMapFromFile(path);
    const auto value = [&](const char* key) {
        const auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    if (value("version").asInt() != 1) {
        log("LabelAtlas: \"%s\" has an unsupported version", fntFile.c_str());
        return false;
    }
    const auto slash = path.find_last_of('/');
    // The image name is relative to the property list's folder. For "fonts/digits.plist" the
    // folder is "fonts/", slash kept; a path with no slash uses the name as is.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return initWithString(string, folder + value("textureFilename").asString(),
                          value("itemWidth").asInt(), value("itemHeight").asInt(),
                          value("firstChar").asInt());
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth,
                                int itemHeight, int startCharMap) {
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight,
                                    static_cast<int>(string.size())))
        return false;
    _mapStartChar = startCharMap;
    setString(string);
    return true;
}

void LabelAtlas::setString(const std::string& label) {
    const auto length = static_cast<ssize_t>(label.size());
    // Capacity only grows, so a shorter string keeps the larger atlas.
    if (_textureAtlas && length > _textureAtlas->getCapacity())
        _textureAtlas->resizeCapacity(length);
    _string = label;
    updateAtlasValues();
    // For example, 5 bytes of 16-pixel items give a width of 80 and a height of one item;
    // _quadsToDraw limits drawing to the current text.
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    // Quads are cleared before the texture check, so a missing texture leaves no stale glyphs; a
    // zero _itemsPerRow would divide by zero below.
    if (!_textureAtlas) return;
    _textureAtlas->removeAllQuads();
    Texture2D* texture = getTexture();
    if (!texture || _itemsPerRow <= 0) return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    const Color3B rgb = getQuadColor();
    const Color4B color(rgb.r, rgb.g, rgb.b, getDisplayedOpacity());
    for (size_t i = 0; i < _string.size(); ++i) {
        // The offset wraps modulo 256: with start character '0' (48), '7' gives 7, while '/' (47)
        // gives 255.
        const auto a = static_cast<unsigned char>(static_cast<unsigned char>(_string[i]) -
                                                  static_cast<unsigned>(_mapStartChar));
        // The cell index splits into a horizontal cell a % _itemsPerRow and a vertical cell a /
        // _itemsPerRow. With 10 per row, 16-pixel items and a 160-pixel texture, 7 spans u 0.7 to
        // 0.8, and 255 lands at horizontal 5, vertical 25.
        const float row = static_cast<float>(a % _itemsPerRow);
        const float col = static_cast<float>(a / _itemsPerRow);
        const float left = row * static_cast<float>(_itemWidth) / wide;
        const float right = left + static_cast<float>(_itemWidth) / wide;
        const float top = col * static_cast<float>(_itemHeight) / high;
        const float bottom = top + static_cast<float>(_itemHeight) / high;
        // Quads sit side by side from x = 0, and the top vertices at the item height take the
        // cell's top texture edge.
        const float x0 = static_cast<float>(i) * static_cast<float>(_itemWidth);
        const float x1 = x0 + static_cast<float>(_itemWidth);
        const float y1 = static_cast<float>(_itemHeight);
        V3F_C4B_T2F_Quad quad;
        quad.tl = {Vec3(x0, y1, 0), color, {left, top}};
        quad.tr = {Vec3(x1, y1, 0), color, {right, top}};
        quad.bl = {Vec3(x0, 0, 0), color, {left, bottom}};
        quad.br = {Vec3(x1, 0, 0), color, {right, bottom}};
        _textureAtlas->insertQuad(quad, static_cast<ssize_t>(i));
    }
}

}  // namespace cocos2d
