#pragma once
// The native delegates that turn the engine's delegate callbacks into calls of Lua handlers
// through the script engine. Each is a Ref kept alive by an engine object's user object: the
// table view's dictionary (data source, table delegate), the scroll view itself (scroll
// delegate), the assets manager (assets delegate). Their handlers are filed under the view or,
// for the assets delegate, under the delegate object.

#include "base/Ref.h"
#include "extensions/AssetsManager.h"
#include "extensions/ScrollView.h"
#include "extensions/TableView.h"

class LUA_TableViewDataSource : public cocos2d::Ref,
                                public cocos2d::extension::TableViewDataSource {
public:
    cocos2d::Size cellSizeAtIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    cocos2d::extension::TableViewCell* cellForIndex(cocos2d::extension::TableView* table,
                                                    ssize_t idx) override;
    ssize_t cellCount(cocos2d::extension::TableView* table) override;
};

class LUA_TableViewDelegate : public cocos2d::Ref, public cocos2d::extension::TableViewDelegate {
public:
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override;
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override;
    void onCellTouched(cocos2d::extension::TableView* table,
                       cocos2d::extension::TableViewCell* cell) override;
    void onCellHighlighted(cocos2d::extension::TableView* table,
                           cocos2d::extension::TableViewCell* cell) override;
    void onCellUnhighlighted(cocos2d::extension::TableView* table,
                             cocos2d::extension::TableViewCell* cell) override;
    void onCellWillRecycle(cocos2d::extension::TableView* table,
                           cocos2d::extension::TableViewCell* cell) override;
};

class LuaScrollViewDelegate : public cocos2d::Ref, public cocos2d::extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override;
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override;
};

class LuaAssetsManagerDelegateProtocol : public cocos2d::Ref,
                                         public cocos2d::extension::AssetsManagerDelegateProtocol {
public:
    // The handlers filed under the delegate go with it (no script ever holds its box).
    ~LuaAssetsManagerDelegateProtocol() override;
    void onUpdateError(int errorCode) override;
    void onUpdateProgress(int percent) override;
    void onUpdateSuccess() override;
};
