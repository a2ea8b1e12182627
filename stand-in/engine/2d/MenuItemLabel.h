#pragma once
// Menu items that show a label.
//
// MenuItemLabel: its label node is its child (held with a reference) and gives the item its size;
// a disabled item shows its disabled colour (grey by default) and gets its own colour back when
// enabled; selecting zooms it to 1.2 times its scale and unselecting zooms back. setString changes
// the text of the label and resizes the item. MenuItemAtlasFont: the label is a LabelAtlas.
// MenuItemFont: the label is a system-font Label in the class-wide font name and size ("Marker
// Felt", 32) taken when the item is made; each item can change its own afterwards.

#include <string>

#include "2d/MenuItem.h"
#include "base/Color.h"

namespace cocos2d {

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback);
    MenuItemLabel() = default;
    ~MenuItemLabel() override;

    bool initWithLabel(Node* label, const ccMenuCallback& callback);
    Node* getLabel() const { return _label; }
    void setLabel(Node* label);
    // Only a label node (Label, LabelAtlas, LabelBMFont, LabelTTF) takes a text.
    void setString(const std::string& label);
    std::string getString() const;
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    static constexpr int kZoomActionTag = static_cast<int>(0xc0c05002);

    Node* _label = nullptr;
    Color3B _colorBackup = Color3B::WHITE;
    Color3B _disabledColor = Color3B(126, 126, 126);
    float _originalScale = 1.0f;
};

class MenuItemAtlasFont : public MenuItemLabel {
public:
    static MenuItemAtlasFont* create(const std::string& value, const std::string& charMapFile,
                                     int itemWidth, int itemHeight, char startCharMap);
    bool initWithString(const std::string& value, const std::string& charMapFile, int itemWidth,
                        int itemHeight, char startCharMap, const ccMenuCallback& callback);
};

class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create();
    static MenuItemFont* create(const std::string& value);
    static MenuItemFont* create(const std::string& value, const ccMenuCallback& callback);

    static void setFontSize(int size) { s_globalFontSize = size; }
    static int getFontSize() { return s_globalFontSize; }
    static void setFontName(const std::string& name) { s_globalFontName = name; }
    static const std::string& getFontName() { return s_globalFontName; }

    bool initWithString(const std::string& value, const ccMenuCallback& callback);
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

protected:
    static inline int s_globalFontSize = 32;
    static inline std::string s_globalFontName = "Marker Felt";

    int _fontSize = 0;
    std::string _fontName;
};

}  // namespace cocos2d
