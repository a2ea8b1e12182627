#pragma once
// A touch menu: a layer the size of the window, centred on it, that lays out its items in a
// column, a row, or rows and columns of given counts, and turns a touch into an item's selection
// and activation (a touch that begins on an enabled, visible item selects it; moving off
// unselects it; ending on it activates it).

#include "2d/Layer.h"
#include "base/Value.h"

namespace cocos2d {

class MenuItem;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };
    static constexpr float kDefaultPadding = 5.0f;

    static Menu* create();
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    ~Menu() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    // Rows of the counts given (items per row), centred on the menu across the window's width.
    void alignItemsInColumnsWithArray(const ValueVector& rows);
    // Columns of the counts given (items per column), centred on the menu.
    void alignItemsInRowsWithArray(const ValueVector& columns);

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    void onExit() override;
    // An item taken out while a touch tracks it is no longer the touch's: the touch's end
    // activates nothing.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

protected:
    // The enabled, visible item under the touch, the topmost first; null when there is none.
    MenuItem* getItemForTouch(Touch* touch) const;

    bool _enabled = true;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;  // held with a reference while a touch tracks it
};

}  // namespace cocos2d
