/*
 * Keeps the window's menu bar as a tree of ref-counted items mirrored into Windows menus, with one
 * map from text id to item and another from command id to text id. Adding an item gives it a fresh
 * command id and turns its parent into a popup the first time the parent needs one. It then
 * inserts the Windows entry, and only after that records the item in its parent's child list and
 * in both maps. Items change their own entry through their parent's menu handle by command id, so
 * an item's setters have effect only once it has a parent. Removal works from the leaves up,
 * deleting each Windows entry before dropping the item from its parent and from the maps.
 */
#include "shell/player/PlayerMenuServiceWin.h"

#include <algorithm>
#include <new>

#include "base/Log.h"
#include "shell/player/WideText.h"

namespace player {

namespace {

// Command ids of menu items; never reused, also when an insertion fails.
uint16_t nextCommandId = 0x1000;

// Any order at or past the child count appends, because addItem clamps it: with 3 children, 9999
// becomes position 3.
const int kAppendOrder = 9999;

// A zeroed MENUITEMINFOW with cbSize set, which Windows needs in order to read the struct; only
// the fields named by mask are used.
MENUITEMINFOW emptyInfo(UINT mask) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(MENUITEMINFOW);
    info.fMask = mask;
    return info;
}

// A title of a single dash makes a separator line instead of a text entry.
UINT typeForTitle(const std::string& title) { return title == "-" ? MFT_SEPARATOR : MFT_STRING; }

}  // namespace

// ---- items

PlayerMenuItemWin* PlayerMenuItemWin::create(const std::string& menuId, const std::string& title) {
    // Autoreleased: an item that nothing has retained by the time the pool drains is freed, as
    // happens to one whose insertion fails in addItem.
    auto* item = new (std::nothrow) PlayerMenuItemWin(menuId, title);
    if (item) {
        item->autorelease();
    }
    return item;
}

// Drops its hold on the parent and destroys a submenu handle it still owns. Removal nulls that
// handle after Windows has destroyed it. Clearing the list then releases the children.
PlayerMenuItemWin::~PlayerMenuItemWin() {
    if (_parent) {
        _parent->release();
    }
    if (_subMenu || _isGroup) {
        cocos2d::log("PlayerMenuItemWin::~PlayerMenuItemWin() - %s (HMENU)", _menuId.c_str());
        if (_subMenu) {
            DestroyMenu(_subMenu);
        }
    } else {
        cocos2d::log("PlayerMenuItemWin::~PlayerMenuItemWin() - %s", _menuId.c_str());
    }
    _children.clear();
}

// Retains the new parent before releasing the old one, so passing the current parent again cannot
// free it in between.
void PlayerMenuItemWin::setParent(PlayerMenuItemWin* parent) {
    if (parent) {
        parent->retain();
    }
    if (_parent) {
        _parent->release();
    }
    _parent = parent;
}

// Orders become the list positions 0, 1, 2 and so on; this runs after each insertion and each
// top-level removal.
void PlayerMenuItemWin::renumberChildren() {
    int order = 0;
    for (PlayerMenuItemWin* child : _children) {
        child->_order = order++;
    }
}

// False with no parent, as for the root, without calling Windows.
bool PlayerMenuItemWin::updateEntry(const MENUITEMINFOW& info) const {
    return _parent && SetMenuItemInfoW(_parent->_subMenu, _commandId, FALSE, &info);
}

bool PlayerMenuItemWin::updateEntry(const MENUITEMINFOW& info, const char* failure) const {
    if (updateEntry(info)) {
        return true;
    }
    cocos2d::log(failure, _menuId.c_str(), GetLastError());
    return false;
}

// The stored title changes only after Windows accepted the new text. The wide copy must outlive
// the call, since dwTypeData points into it.
void PlayerMenuItemWin::setTitle(const std::string& title) {
    if (title.empty()) {
        cocos2d::log("MenuServiceWin::setTitle() - can not set menu title to empty, menu id (%s)",
                     _menuId.c_str());
        return;
    }
    std::u16string wide = toWide(title);
    MENUITEMINFOW info = emptyInfo(MIIM_FTYPE | MIIM_STRING);
    info.fType = typeForTitle(title);
    info.dwTypeData = wide.data();
    if (updateEntry(
            info,
            "MenuServiceWin::setTitle() - set menu title failed, menu id (%s). error code = %u")) {
        _title = title;
    }
}

void PlayerMenuItemWin::setEnabled(bool enabled) {
    MENUITEMINFOW info = emptyInfo(MIIM_STATE);
    // A top-level item stays grayed while enableMenuBar has turned the bar off, yet _isEnabled
    // still records the state that was asked for.
    info.fState = enabled && _menuBarEnabled ? MFS_ENABLED : MFS_GRAYED;
    if (updateEntry(info,
                    "MenuServiceWin::setEnabled() - set menu enabled failed, menu id (%s). error "
                    "code = %u")) {
        _isEnabled = enabled;
    }
}

void PlayerMenuItemWin::setChecked(bool checked) {
    MENUITEMINFOW info = emptyInfo(MIIM_STATE);
    info.fState = checked ? MFS_CHECKED : 0;
    if (updateEntry(info,
                    "MenuServiceWin::setChecked() - set menu checked failed, menu id (%s). error "
                    "code = %u")) {
        _isChecked = checked;
    }
}

// ---- service

PlayerMenuServiceWin::PlayerMenuServiceWin(HWND window) : _window(window), _root("__ROOT__", "") {
    // Takes over the window's existing menu bar, or makes and attaches an empty one, so the root
    // always has a handle and addItem never attaches it as a group.
    _root._subMenu = GetMenu(window);
    if (!_root._subMenu) {
        _root._subMenu = CreateMenu();
        SetMenu(window, _root._subMenu);
    }
}

// Children and parents hold each other; the links to the parents are dropped first so that the
// root's release of its children frees the whole tree (every item is still held by its parent's
// list, so none goes while the links are dropped).
PlayerMenuServiceWin::~PlayerMenuServiceWin() {
    for (auto& entry : _items) {
        entry.second->setParent(nullptr);
    }
    _items.clear();
    _commandId2menuId.clear();
    // The root destroys the menu bar; the window must not keep its handle.
    if (GetMenu(_window) == _root._subMenu) {
        SetMenu(_window, nullptr);
    }
}

PlayerMenuItem* PlayerMenuServiceWin::addItem(const std::string& menuId, const std::string& title) {
    // Appends at the top level of the menu bar.
    return addItem(menuId, title, "", kAppendOrder);
}

PlayerMenuItem* PlayerMenuServiceWin::addItem(const std::string& menuId, const std::string& title,
                                              const std::string& parentId, int order) {
    if (menuId.empty() || title.empty()) {
        cocos2d::log("MenuServiceWin::addItem() - menuId and title must is non-empty");
        return nullptr;
    }
    if (_items.count(menuId)) {
        cocos2d::log("MenuServiceWin::addItem() - menu id (%s) is exists", menuId.c_str());
        return nullptr;
    }
    // An empty or unknown parent id places the item on the menu bar itself.
    PlayerMenuItemWin* parent = &_root;
    if (!parentId.empty()) {
        auto found = _items.find(parentId);
        if (found != _items.end()) {
            parent = found->second;
        }
    }
    // A leaf parent is getting its first child: a new popup is made, attached to the parent's
    // entry, and the parent is marked a group.
    if (!parent->_subMenu) {
        parent->_subMenu = CreateMenu();
        parent->_isGroup = true;
        MENUITEMINFOW attach = emptyInfo(MIIM_SUBMENU);
        attach.hSubMenu = parent->_subMenu;
        if (!parent->updateEntry(attach,
                                 "MenuServiceWin::addItem() - set menu handle failed, menu id "
                                 "(%s). error code = %u")) {
            return nullptr;
        }
    }

    ++nextCommandId;
    PlayerMenuItemWin* item = PlayerMenuItemWin::create(menuId, title);
    if (!item) {
        return nullptr;
    }
    item->_commandId = nextCommandId;
    item->setParent(parent);

    std::u16string wide = toWide(title);
    MENUITEMINFOW info = emptyInfo(MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_FTYPE);
    info.fType = typeForTitle(title);
    // The entry's state is taken from the item's own enabled and checked flags.
    info.fState = (item->_isEnabled ? 0 : MFS_GRAYED) | (item->_isChecked ? MFS_CHECKED : 0);
    info.wID = item->_commandId;
    info.dwTypeData = wide.data();

    // Clamped to the range 0 to the child count: order -5 gives 0, and 9999 with 2 children gives
    // 2.
    const auto position =
        static_cast<size_t>(std::clamp(order, 0, static_cast<int>(parent->_children.size())));
    // By position (TRUE), so the Windows index matches the index in _children.
    if (!InsertMenuItemW(parent->_subMenu, static_cast<UINT>(position), TRUE, &info)) {
        cocos2d::log(
            "MenuServiceWin::addItem() - insert new menu item failed, menu id (%s). error code = "
            "%u",
            menuId.c_str(), GetLastError());
        return nullptr;
    }
    // The list and both maps gain the item only after Windows took its entry.
    parent->_children.insert(position, item);
    _items[menuId] = item;
    _commandId2menuId[item->_commandId] = menuId;
    // Renumbers every sibling, because the insertion shifts the ones after it.
    parent->renumberChildren();
    return item;
}

// Like findItem, but logs an unknown id.
PlayerMenuItem* PlayerMenuServiceWin::getItem(const std::string& menuId) {
    auto found = _items.find(menuId);
    if (found == _items.end()) {
        cocos2d::log("MenuServiceWin::getItem() - Invalid menu id (%s)", menuId.c_str());
        return nullptr;
    }
    return found->second;
}

bool PlayerMenuServiceWin::removeItem(const std::string& menuId) {
    return removeItemInternal(menuId, true);
}

bool PlayerMenuServiceWin::removeItemInternal(const std::string& menuId, bool isTopLevel) {
    auto found = _items.find(menuId);
    if (found == _items.end()) {
        cocos2d::log("MenuServiceWin::removeItem() - Invalid menu id (%s)", menuId.c_str());
        return false;
    }
    PlayerMenuItemWin* item = found->second;
    // Children are removed one at a time from the front, and then the call repeats for the now
    // childless item. That second, top-level call does the deletion and renumbers the parent. A
    // failure on any child stops there and leaves the rest in place.
    if (!item->_children.empty()) {
        while (!item->_children.empty()) {
            if (!removeItemInternal(item->_children.front()->_menuId, false)) {
                return false;
            }
        }
        return removeItemInternal(menuId, true);
    }

    PlayerMenuItemWin* parent = item->_parent;
    // The entry is found in the parent's popup by its command id.
    if (!DeleteMenu(parent->_subMenu, item->_commandId, MF_BYCOMMAND)) {
        cocos2d::log(
            "MenuServiceWin::removeItem() - remove menu item failed, menu id (%s). error code = %u",
            menuId.c_str(), GetLastError());
        return false;
    }
    // Deleting the entry destroyed its submenu; the handle may soon name another menu.
    item->_subMenu = nullptr;
    // Held until the end: taking it out of its parent's list may drop the last other reference.
    item->retain();
    const auto& siblings = parent->_children;
    // Matched by command id rather than by pointer.
    auto sibling = std::find_if(siblings.begin(), siblings.end(), [&](const PlayerMenuItemWin* s) {
        return s->_commandId == item->_commandId;
    });
    if (sibling != siblings.end()) {
        cocos2d::log("MenuServiceWin::removeItem() - remove menu item (%s)", menuId.c_str());
        parent->_children.erase(static_cast<size_t>(sibling - siblings.begin()));
    } else {
        cocos2d::log(
            "MenuServiceWin::removeItem() - remove menu item (%s) failed, not found command id "
            "from "
            "parent->children",
            menuId.c_str());
    }
    _commandId2menuId.erase(item->_commandId);
    _items.erase(menuId);
    // Nested removals empty the list of the item being removed, so only the top-level call
    // renumbers.
    if (isTopLevel) {
        parent->renumberChildren();
    }
    // Redraws the bar so the change shows at once.
    DrawMenuBar(_window);
    item->release();
    return true;
}

// Only the menu bar's own entries change; their children keep their states, and items added later
// start with the bar flag on.
void PlayerMenuServiceWin::enableMenuBar(bool enabled) {
    _menuBarEnabled = enabled;
    for (PlayerMenuItemWin* child : _root._children) {
        MENUITEMINFOW info = emptyInfo(MIIM_STATE);
        info.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
        SetMenuItemInfoW(_root._subMenu, child->_commandId, FALSE, &info);
        child->_menuBarEnabled = enabled;
    }
}

PlayerMenuItem* PlayerMenuServiceWin::findItem(const std::string& menuId) const {
    auto found = _items.find(menuId);
    return found == _items.end() ? nullptr : found->second;
}

PlayerMenuItem* PlayerMenuServiceWin::findItemByCommandId(uint16_t commandId) const {
    auto id = _commandId2menuId.find(commandId);
    // Two lookups, from command id to menu id and then from menu id to item; an id already removed
    // gives null.
    return id == _commandId2menuId.end() ? nullptr : findItem(id->second);
}

}  // namespace player
