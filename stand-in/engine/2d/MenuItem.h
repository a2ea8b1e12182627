#pragma once
// The items of a touch menu.
//
// MenuItem: enabled (on by default) and selected states, a callback called with the item when it
// is activated, and the rectangle a menu tests touches against. Activating an enabled item also
// sends the menu-item event, through which the script engine calls the item's tap handler.
// MenuItemSprite: shows a normal, a selected and a disabled image node (its children, held with a
// reference) as its state asks; its size is the normal image's. MenuItemImage: the same made from
// image files or sprite frames. MenuItemToggle: holds sub-items with references and shows the
// selected one; activating it advances to the next.

#include <climits>
#include <functional>
#include <string>

#include "2d/Node.h"
#include "base/Vector.h"
#include "math/Rect.h"

namespace cocos2d {

class SpriteFrame;

using ccMenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    MenuItem();

    bool initWithCallback(const ccMenuCallback& callback);
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }

    // Calls the callback and sends the menu-item event; a disabled item does nothing.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The item's box in its parent's space: its position less the anchor's share of its size.
    Rect rect() const;

protected:
    // False, with a log line naming the caller, for the item itself or one of its ancestors: a
    // node it cannot hold as a child.
    bool canHold(const Node* node, const char* caller) const;

    bool _enabled = true;
    bool _selected = false;
    ccMenuCallback _callback;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    ~MenuItemSprite() override;

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                              const ccMenuCallback& callback);

    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    enum ImageTag { kNormalTag = 0x1, kSelectedTag = 0x2, kDisableTag = 0x3 };
    // Puts the image in the slot and among the children, replacing the one held before.
    void replaceImage(Node*& slot, Node* image, int tag);
    // Shows the image the enabled state asks for.
    void updateImagesVisibility();

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "");

    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const ccMenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create();

    void addSubItem(MenuItem* item);
    // Replaces the sub-items; the first one is shown.
    void setSubItems(const Vector<MenuItem*>& items);
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }

    unsigned int getSelectedIndex() const { return _selectedIndex; }
    // Shows the sub-item at the index, sized as it is; an index past the sub-items is ignored.
    void setSelectedIndex(unsigned int index);
    MenuItem* getSelectedItem() const;

    // Advances to the next sub-item (after the last, the first), then activates.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    static constexpr int kCurrentItem = 0xc0c05001;

    Vector<MenuItem*> _subItems;
    unsigned int _selectedIndex = UINT_MAX;
};

}  // namespace cocos2d
