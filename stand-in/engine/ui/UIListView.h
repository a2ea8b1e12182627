#pragma once
// A scrolling list: its items stand one after the other (top to bottom, or left to right) with
// the items margin between them, across the list by its gravity; the inner container grows to
// hold them all. A touch on an item reports the item's selection start and end, and the list
// remembers the selected index.

#include "base/Vector.h"
#include "ui/UIScrollView.h"

namespace cocos2d::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    ListView() = default;
    ~ListView() override;
    static ListView* create();
    static Ref* createInstance();
    bool init() override;

    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const Vector<Widget*>& getItems() const { return _items; }
    ssize_t getIndex(Widget* item) const;
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void addEventListener(const ccListViewCallback& callback) { _listViewCallback = callback; }
    void requestRefreshView() { _refreshViewDirty = true; }
    void refreshView();

    using ScrollView::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setDirection(Direction direction) override;
    void doLayout() override;
    void forceDoLayout() override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    Widget* createCloneInstance() override { return ListView::create(); }

protected:
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    // The items are copied with the list's properties.
    void copyClonedWidgetChildren(Widget*) override {}
    bool canTakeItem(Widget* item) const;
    void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();

    Vector<Widget*> _items;
    Widget* _model = nullptr;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0;
    ssize_t _curSelectedIndex = -1;
    bool _refreshViewDirty = true;
    ccListViewCallback _listViewCallback;
};

}  // namespace cocos2d::ui
