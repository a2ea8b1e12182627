#pragma once
// Text drawn from a character map image: one item per byte of the text, the item of a byte
// being (byte - start character) counted along the rows of the image. The label is as wide as
// its bytes times the item width and one item high.

#include <string>

#include "2d/AtlasNode.h"

namespace cocos2d {

class LabelAtlas : public AtlasNode {
public:
    // A label without a character map (scripts call initWithString next).
    static LabelAtlas* create();
    // Null when the image (or the property list naming it) does not load.
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);
    static LabelAtlas* create(const std::string& string, const std::string& fntFile);

    bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    // A property list with "textureFilename", "itemWidth", "itemHeight", "firstChar" and
    // "version" 1.
    bool initWithString(const std::string& string, const std::string& fntFile);
    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth,
                        int itemHeight, int startCharMap);

    void setString(const std::string& label);
    const std::string& getString() const { return _string; }
    int getStartChar() const { return _mapStartChar; }
    void updateAtlasValues() override;

protected:
    LabelAtlas() = default;

    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace cocos2d
