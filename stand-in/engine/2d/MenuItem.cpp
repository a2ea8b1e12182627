/*
 * Implements the menu items that a touch menu drives through selected, unselected and activate
 * calls. The base item keeps the enabled and selected flags and the callback. Activating an
 * enabled item runs the callback, then sends a menu-clicked event when a script engine is
 * registered. The sprite item holds up to three image nodes as tagged children, switches their
 * visibility from its selected and enabled states, and takes its size from the normal image. The
 * image item builds those nodes from file names or sprite frames, and the toggle keeps a list of
 * sub-items, parents only the selected one, and steps to the next on each activation.
 */
#include "2d/MenuItem.h"

#include <new>

#include "2d/Sprite.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"

namespace cocos2d {

// A centred anchor makes rect() span half the content size on each side of the position; cascading
// passes the item's colour and opacity on to its child images.
MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

MenuItem* MenuItem::create() { return create(ccMenuCallback()); }

// Two-phase creation: a failed allocation or a failed init deletes the object and returns null,
// and success hands it to the autorelease pool.
MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    auto* item = new (std::nothrow) MenuItem();
    if (item && item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

// Always succeeds; an empty callback is allowed, and activate then just skips the call.
bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled) return;
    // The callback may release the last other reference (a script removing the item).
    retain();
    // The callback runs before the script event, so script handlers see any state it changed.
    if (_callback) _callback(this);
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        ScriptTargetPayload payload{this, nullptr};
        ScriptEventPacket packet{kMenuClickedEvent, &payload};
        engine->dispatchEngineEvent(&packet);
    }
    // Balances the retain above; this release may be the one that frees the item, so it must stay
    // the last step.
    release();
}

// Null is accepted because it clears a slot. A node that is this item or one of its ancestors is
// refused, because adding it as a child would put a cycle into the node tree.
bool MenuItem::canHold(const Node* node, const char* caller) const {
    if (!node || !node->isSelfOrAncestorOf(this)) return true;
    log("%s - the item itself or one of its ancestors cannot be its child; ignored", caller);
    return false;
}

// Example: position (100, 50), size 40×20 and anchor (0.5, 0.5) give a box with origin (80, 40)
// and size 40×20.
Rect MenuItem::rect() const {
    const Size& size = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    return Rect(getPositionX() - size.width * anchor.x, getPositionY() - size.height * anchor.y,
                size.width, size.height);
}

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    auto* item = new (std::nothrow) MenuItemSprite();
    if (item && item->initWithNormalSprite(normal, selected, disabled, ccMenuCallback())) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

// Drops the reference each non-null image slot holds.
MenuItemSprite::~MenuItemSprite() {
    for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
        if (image) image->release();
    }
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const ccMenuCallback& callback) {
    // The flags are set before the images, because each setter calls updateImagesVisibility, which
    // reads _enabled.
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    return true;
}

// The new image is retained before it leaves its old parent, so detaching it cannot free it. Its
// anchor goes to the lower-left corner so it fills the item's box from the origin. The old image
// is removed with cleanup only while it is still this item's child.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot || !canHold(image, "MenuItemSprite")) return;
    if (image) {
        image->retain();
        // Cleanup false keeps the image's actions and schedules, since it is being moved rather
        // than discarded.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (slot && slot->getParent() == this) removeChild(slot, true);
    retain_into(slot, image);  // the old image's end may end this item
    // Balances the temporary retain taken before the image was re-parented.
    if (image) image->release();
}

void MenuItemSprite::setNormalImage(Node* image) {
    RetainScope<MenuItemSprite> hold(this);  // the old image may hold the item alone
    replaceImage(_normalImage, image, kNormalTag);
    // A null new normal image leaves the content size as it was.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    RetainScope<MenuItemSprite> hold(this);  // the old image may hold the item alone
    replaceImage(_selectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    RetainScope<MenuItemSprite> hold(this);  // the old image may hold the item alone
    replaceImage(_disabledImage, image, kDisableTag);
    updateImagesVisibility();
}

// With a selected image, the normal image is swapped for it; without one, the normal image stays
// shown. With no normal image, only the flag changes.
void MenuItemSprite::selected() {
    MenuItem::selected();
    if (!_normalImage) return;
    if (_disabledImage) _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (_normalImage) _normalImage->setVisible(true);
    if (_selectedImage) _selectedImage->setVisible(false);
    if (_disabledImage) _disabledImage->setVisible(false);
}

// An unchanged state returns early, so a repeated call does not reset the visibility that
// selected() chose.
void MenuItemSprite::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Example: a disabled item with a disabled image shows only that image. A disabled item without
// one falls back to the normal image, so it does not go blank. The selected image is hidden in
// every case.
void MenuItemSprite::updateImagesVisibility() {
    if (_selectedImage) _selectedImage->setVisible(false);
    if (_enabled || !_disabledImage) {
        if (_normalImage) _normalImage->setVisible(true);
        if (_disabledImage) _disabledImage->setVisible(false);
    } else {
        if (_normalImage) _normalImage->setVisible(false);
        _disabledImage->setVisible(true);
    }
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create() { return create("", "", ""); }

// An empty file name leaves that image slot empty.
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->initWithNormalImage(normal, selected, disabled, ccMenuCallback())) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled,
                                        const ccMenuCallback& callback) {
    // A non-empty name whose Sprite::create fails also yields null. A bad normal file therefore
    // leaves the item without a normal image rather than failing init.
    auto sprite = [](const std::string& file) -> Node* {
        return file.empty() ? nullptr : Sprite::create(file);
    };
    return initWithNormalSprite(sprite(normal), sprite(selected), sprite(disabled), callback);
}

// Each sprite-frame setter builds a new sprite and goes through the matching image setter, so size
// and visibility are updated as well.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

// ---- MenuItemToggle

MenuItemToggle* MenuItemToggle::create() {
    // The index starts at UINT_MAX, so getSelectedItem returns null and nothing is shown until an
    // index is chosen.
    auto* item = new (std::nothrow) MenuItemToggle();
    if (item && item->initWithCallback(ccMenuCallback())) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    // Adding does not show the item; nothing is displayed until setSelectedIndex or activate picks
    // an index. A duplicate is appended again.
    if (item && canHold(item, "MenuItemToggle::addSubItem")) _subItems.pushBack(item);
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items) {
    Vector<MenuItem*> old = _subItems;  // keeps the shown item alive until it is taken away
    // Only the shown sub-item is this toggle's child. It is detached without cleanup because it
    // may reappear in the new list.
    if (MenuItem* shown = getSelectedItem(); shown && shown->getParent() == this) {
        removeChild(shown, false);
    }
    _subItems.clear();
    for (MenuItem* item : items) addSubItem(item);
    // Resetting the index gets setSelectedIndex(0) past its same-index check, so the first new
    // item is attached even if index 0 was selected before. With an empty list the index stays
    // UINT_MAX.
    _selectedIndex = UINT_MAX;
    setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index == _selectedIndex || index >= _subItems.size()) return;
    // The shown child is found by its tag and detached without cleanup.
    if (Node* shown = getChildByTag(kCurrentItem)) removeChild(shown, false);
    _selectedIndex = index;
    MenuItem* item = _subItems.at(index);
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    addChild(item, 0, kCurrentItem);
    const Size& size = item->getContentSize();
    setContentSize(size);
    // Example: a 60×30 sub-item gives the toggle the size 60×30 and places the item at (30, 15);
    // its centred anchor puts it exactly over the toggle.
    item->setPosition(size.width / 2, size.height / 2);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    // UINT_MAX, or any index past a shortened list, yields null.
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate() {
    if (!_enabled) return;
    if (!_subItems.empty()) {
        const auto count = static_cast<unsigned int>(_subItems.size());
        // Example with three sub-items: index 2 wraps to 0, and an unset index (UINT_MAX) also
        // goes to 0. The switch happens before the base activate, so the callback already sees the
        // new index.
        setSelectedIndex(_selectedIndex < count ? (_selectedIndex + 1) % count : 0);
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Forwards the state to the shown sub-item so its own look follows the toggle's.
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    // Every sub-item takes the state, shown or not, so a later switch shows one that already
    // matches.
    for (MenuItem* item : _subItems) item->setEnabled(enabled);
}

}  // namespace cocos2d
