/*
 * Implements the label-based menu items. A shared helper builds each one in two phases. The base
 * label item keeps one label node as a retained child, sizes itself from it, and passes text
 * changes to whichever label class that node turns out to be. Selecting runs a tagged zoom to 1.2
 * times the saved scale and unselecting zooms back; activation cancels the zoom first. Disabling
 * swaps in the disabled colour and keeps the old one to restore; the atlas and font items differ
 * only in how they build the label they hand to initWithLabel.
 */
#include "2d/MenuItemLabel.h"

#include <new>

#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/LabelBMFont.h"
#include "2d/LabelTTF.h"
#include "base/Log.h"
#include "base/RetainInto.h"

namespace cocos2d {

namespace {

// Runs the init lambda on a new Item and autoreleases it on success; a failed allocation or init
// deletes the object and returns null.
template <class Item, class Init>
Item* make(Init&& init) {
    auto* item = new (std::nothrow) Item();
    if (item && init(item)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, ccMenuCallback()); }

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback) {
    return make<MenuItemLabel>([&](MenuItemLabel* i) { return i->initWithLabel(label, callback); });
}

MenuItemLabel::~MenuItemLabel() {
    if (_label) _label->release();
}

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback) {
    // initWithCallback always returns true; a null label leaves an item with no label, and init
    // still succeeds.
    initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    _disabledColor = Color3B(126, 126, 126);
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == _label || !canHold(label, "MenuItemLabel::setLabel")) return;
    if (label) {
        // A label owned by another node is refused rather than taken, unlike the sprite item,
        // which detaches its images from their old parents.
        if (label->getParent() && label->getParent() != this) {
            log("MenuItemLabel::setLabel - the label already has a parent; ignored");
            return;
        }
        // Retained before the old label is removed; the anchor at the origin lets it cover the
        // item's box, which takes the label's size.
        label->retain();
        label->setAnchorPoint(Vec2::ZERO);
        setContentSize(label->getContentSize());
        // A label already parented here is not added a second time.
        if (!label->getParent()) addChild(label);
    }
    if (_label && _label->getParent() == this) removeChild(_label, true);
    retain_into(_label, label);  // the old label's end may end this item
    // Balances the temporary retain taken above.
    if (label) label->release();
}

void MenuItemLabel::setString(const std::string& text) {
    // Each label class is tried in turn; any other node type, or no label, logs a line and leaves
    // the size unchanged.
    if (auto* l = dynamic_cast<Label*>(_label))
        l->setString(text);
    else if (auto* atlas = dynamic_cast<LabelAtlas*>(_label))
        atlas->setString(text);
    else if (auto* bm = dynamic_cast<LabelBMFont*>(_label))
        bm->setString(text);
    else if (auto* ttf = dynamic_cast<LabelTTF*>(_label))
        ttf->setString(text);
    else {
        log("MenuItemLabel::setString - the item shows no label");
        return;
    }
    setContentSize(_label->getContentSize());
}

std::string MenuItemLabel::getString() const {
    if (auto* l = dynamic_cast<Label*>(_label)) return l->getString();
    if (auto* atlas = dynamic_cast<LabelAtlas*>(_label)) return atlas->getString();
    if (auto* bm = dynamic_cast<LabelBMFont*>(_label)) return bm->getString();
    if (auto* ttf = dynamic_cast<LabelTTF*>(_label)) return ttf->getString();
    // An unknown or missing label reads as an empty string.
    return std::string();
}

void MenuItemLabel::activate() {
    if (!_enabled) return;
    // Cancels a running zoom and snaps back to the saved scale, so the callback sees the item at
    // its resting size.
    stopAllActions();
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    MenuItem::selected();
    // While a zoom is running the current scale is mid-animation, so the saved scale is kept.
    // Example: scale 1 is saved and zooms to 1.2; a second selection mid-zoom still aims at 1.2.
    if (Action* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        _originalScale = getScale();
    Action* zoom = ScaleTo::create(0.1f, _originalScale * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(0.1f, _originalScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // The colour is saved and swapped only on a real change, so disabling twice does not store the
    // disabled colour as the one to restore.
    if (_enabled != enabled) {
        if (!enabled) {
            _colorBackup = getColor();
            setColor(_disabledColor);
        } else {
            setColor(_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value,
                                             const std::string& charMapFile, int itemWidth,
                                             int itemHeight, char startCharMap) {
    return make<MenuItemAtlasFont>([&](MenuItemAtlasFont* i) {
        return i->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap,
                                 ccMenuCallback());
    });
}

bool MenuItemAtlasFont::initWithString(const std::string& value, const std::string& charMapFile,
                                       int itemWidth, int itemHeight, char startCharMap,
                                       const ccMenuCallback& callback) {
    // On a platform with signed char, a character above 127 is passed as 128 to 255 rather than as
    // a negative value.
    LabelAtlas* label = LabelAtlas::create(value, charMapFile, itemWidth, itemHeight,
                                           static_cast<unsigned char>(startCharMap));
    return initWithLabel(label, callback);
}

MenuItemFont* MenuItemFont::create() { return create("", ccMenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& value) {
    return create(value, ccMenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value, const ccMenuCallback& callback) {
    return make<MenuItemFont>([&](MenuItemFont* i) { return i->initWithString(value, callback); });
}

bool MenuItemFont::initWithString(const std::string& value, const ccMenuCallback& callback) {
    // Copies the class-wide name and size at creation, so later class-wide changes reach only
    // items made afterwards.
    _fontName = s_globalFontName;
    _fontSize = s_globalFontSize;
    Label* label = Label::createWithSystemFont(value, _fontName, static_cast<float>(_fontSize));
    return initWithLabel(label, callback);
}

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    // Only a Label is updated and resized; for any other label only the stored size changes.
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontSize(static_cast<float>(size));
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontName(name);
        setContentSize(label->getContentSize());
    }
}

}  // namespace cocos2d
