#pragma once
// Label widgets of fixed-size glyph images: an atlas label (a character map image, each glyph
// itemWidth by itemHeight from the start character on) and a bitmap-font label (.fnt file).
// Their size is the label's. Until their image or font loads they show nothing (their text is
// kept for it).

#include "2d/Label.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class TextAtlas : public Widget {
public:
    TextAtlas() = default;
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile,
                             int itemWidth, int itemHeight, const std::string& startCharMap);
    static Ref* createInstance();
    bool init() override;

    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startCharMap);
    void setString(const std::string& value);
    std::string getString() const;
    int getStringLength() const;
    void adaptRenderers() override;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _labelAtlasRenderer; }
    Widget* createCloneInstance() override { return TextAtlas::create(); }

protected:
    void flipsChanged() override;
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue, _charMapFileName, _startCharMap;
    int _itemWidth = 0, _itemHeight = 0;
};

class TextBMFont : public Widget {
public:
    TextBMFont() = default;
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);
    static Ref* createInstance();
    bool init() override;

    void setFntFile(const std::string& fileName);
    void setString(const std::string& value);
    std::string getString() const;
    int getStringLength() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _labelBMFontRenderer; }
    Widget* createCloneInstance() override { return TextBMFont::create(); }

protected:
    void flipsChanged() override;
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelBMFontRenderer = nullptr;
    std::string _fntFileName, _stringValue;
};

}  // namespace cocos2d::ui
