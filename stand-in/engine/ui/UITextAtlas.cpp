/*
 * Two widgets, an atlas label and a bitmap-font label, each own one Label made by make_text_label
 * in init. Setters first store everything in fields, then load the image or font into the label.
 * showText shows the text only if the label's type matches, and the widget is then resized to the
 * label. Size changes and flips both go through stretchLabel. Clones copy the stored fields back
 * through the same setters, which reload the files.
 */
#include "ui/UITextAtlas.h"

#include "base/Log.h"
#include "ui/UICreate.h"
#include "ui/UILabelFont.h"

namespace cocos2d::ui {

namespace {

// A failed Label creation returns null, and the caller's init then fails.
Label* make_text_label(Widget* owner) {
    Label* label = Label::create();
    if (label) owner->addRendererChild(label, -1);
    return label;
}

// The text in the label's font of that type; nothing while the label has none (it would show in
// the system font otherwise).
void showText(Label* label, Label::LabelType type, const std::string& text) {
    if (label) label->setString(label->getLabelType() == type ? text : std::string());
}

}  // namespace

TextAtlas* TextAtlas::create() { return createDefault<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile,
                             int itemWidth, int itemHeight, const std::string& startCharMap) {
    return createWith<TextAtlas>([&](TextAtlas* atlas) {
        if (!atlas->init()) return false;
        atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
        return true;
    });
}

Ref* TextAtlas::createInstance() { return create(); }

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    _labelAtlasRenderer = make_text_label(this);
    return _labelAtlasRenderer != nullptr;
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile,
                            int itemWidth, int itemHeight, const std::string& startCharMap) {
    // The fields are stored before the label check, so copySpecialProperties can copy them even
    // from a widget that has no label.
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    if (!_labelAtlasRenderer) return;
    // The first byte of startCharMap is taken as unsigned so bytes above 127 do not turn negative;
    // "0" gives 48, and an empty string gives 0.
    const int first = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    // A failed load is only logged. showText then decides from the label's type whether the text
    // shows at all.
    if (!_labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, first))
        log("TextAtlas: character map \"%s\" does not load", charMapFile.c_str());
    showText(_labelAtlasRenderer, Label::LabelType::CHARMAP, stringValue);
    // The widget takes the label's new size.
    adaptRenderers();
}

void TextAtlas::setString(const std::string& value) {
    // An unchanged value returns early. A new value updates the text without reloading the
    // character map.
    if (value == _stringValue) return;
    _stringValue = value;
    showText(_labelAtlasRenderer, Label::LabelType::CHARMAP, value);
    adaptRenderers();
}

// Returns the kept text, even while the label shows nothing.
std::string TextAtlas::getString() const { return _stringValue; }

int TextAtlas::getStringLength() const {
    return _labelAtlasRenderer ? _labelAtlasRenderer->getStringLength() : 0;
}

void TextAtlas::adaptRenderers() { updateContentSizeWithTextureSize(getVirtualRendererSize()); }

Size TextAtlas::getVirtualRendererSize() const {
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

void TextAtlas::flipsChanged() {
    // The last three arguments are whether to adapt, true only when the widget follows the label
    // without unifying sizes, and the flips.
    stretchLabel(_labelAtlasRenderer, _contentSize, _ignoreSize && !_unifySize, _flippedX,
                 _flippedY);
}

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    flipsChanged();  // stretched to the new size
}

void TextAtlas::copySpecialProperties(Widget* model) {
    if (auto* atlas = dynamic_cast<TextAtlas*>(model)) {
        // The whole property set goes through one call, so a clone reloads the character map as
        // well as copying the text.
        setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth,
                    atlas->_itemHeight, atlas->_startCharMap);
    }
}

TextBMFont* TextBMFont::create() { return createDefault<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename) {
    return createWith<TextBMFont>([&](TextBMFont* label) {
        if (!label->init()) return false;
        label->setFntFile(filename);
        label->setString(text);
        return true;
    });
}

Ref* TextBMFont::createInstance() { return create(); }

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    _labelBMFontRenderer = make_text_label(this);
    return _labelBMFontRenderer != nullptr;
}

void TextBMFont::setFntFile(const std::string& fileName) {
    // An empty name or a missing label leaves the earlier font file in place. _fntFileName changes
    // only after these checks.
    if (fileName.empty() || !_labelBMFontRenderer) return;
    _fntFileName = fileName;
    if (!_labelBMFontRenderer->setBMFontFilePath(fileName))
        log("TextBMFont: bitmap font \"%s\" does not load", fileName.c_str());
    // Text stored by setString while there was no font is shown now.
    showText(_labelBMFontRenderer, Label::LabelType::BMFONT, _stringValue);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void TextBMFont::setString(const std::string& value) {
    if (value == _stringValue) return;
    _stringValue = value;
    // Without a font file the text waits for one.
    if (_fntFileName.empty() || !_labelBMFontRenderer) return;
    showText(_labelBMFontRenderer, Label::LabelType::BMFONT, value);
    // The widget takes the label's new size, as after a font load.
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

std::string TextBMFont::getString() const { return _stringValue; }

int TextBMFont::getStringLength() const {
    return _labelBMFontRenderer ? _labelBMFontRenderer->getStringLength() : 0;
}

Size TextBMFont::getVirtualRendererSize() const {
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

void TextBMFont::flipsChanged() {
    stretchLabel(_labelBMFontRenderer, _contentSize, _ignoreSize && !_unifySize, _flippedX,
                 _flippedY);
}

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    flipsChanged();  // stretched to the new size
}

void TextBMFont::copySpecialProperties(Widget* model) {
    if (auto* label = dynamic_cast<TextBMFont*>(model)) {
        // The font is set before the string. With no font file the model's text is only stored,
        // and it waits for a font.
        setFntFile(label->_fntFileName);
        setString(label->_stringValue);
    }
}

}  // namespace cocos2d::ui
