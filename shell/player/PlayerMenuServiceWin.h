#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Vector.h"
#include "shell/player/PlayerMenuServiceProtocol.h"
#include "windows.h"

namespace player {

class PlayerMenuServiceWin;

// A menu entry of the window's menu bar; retains its parent and its children.
class PlayerMenuItemWin : public PlayerMenuItem {
public:
    ~PlayerMenuItemWin() override;

    void setTitle(const std::string& title) override;
    void setEnabled(bool enabled) override;
    void setChecked(bool checked) override;

    uint16_t getCommandId() const { return _commandId; }
    HMENU getSubMenu() const { return _subMenu; }
    const cocos2d::Vector<PlayerMenuItemWin*>& getChildren() const { return _children; }

private:
    friend class PlayerMenuServiceWin;

    static PlayerMenuItemWin* create(const std::string& menuId, const std::string& title);
    PlayerMenuItemWin(const std::string& menuId, const std::string& title)
        : PlayerMenuItem(menuId, title) {}
    void setParent(PlayerMenuItemWin* parent);
    void renumberChildren();
    // Sets the entry in the parent's menu by command id; answers whether Windows took it.
    bool updateEntry(const MENUITEMINFOW& info) const;
    // The same; a failure is logged with the format, the menu id and the error code.
    bool updateEntry(const MENUITEMINFOW& info, const char* failure) const;

    PlayerMenuItemWin* _parent = nullptr;
    uint16_t _commandId = 0;
    HMENU _subMenu = nullptr;
    bool _menuBarEnabled = true;
    cocos2d::Vector<PlayerMenuItemWin*> _children;
};

// The window's menu bar as a tree of items named by text ids.
class PlayerMenuServiceWin : public PlayerMenuServiceProtocol {
public:
    explicit PlayerMenuServiceWin(HWND window);
    ~PlayerMenuServiceWin() override;

    PlayerMenuItem* addItem(const std::string& menuId, const std::string& title,
                            const std::string& parentId, int order) override;
    PlayerMenuItem* addItem(const std::string& menuId, const std::string& title) override;
    PlayerMenuItem* getItem(const std::string& menuId) override;
    bool removeItem(const std::string& menuId) override;
    void enableMenuBar(bool enabled) override;

    // The item of that id or command id while it is in the menu; null (no message) otherwise.
    PlayerMenuItem* findItem(const std::string& menuId) const;
    PlayerMenuItem* findItemByCommandId(uint16_t commandId) const;

private:
    bool removeItemInternal(const std::string& menuId, bool isTopLevel);

    HWND _window;
    bool _menuBarEnabled = true;
    PlayerMenuItemWin _root;
    std::unordered_map<std::string, PlayerMenuItemWin*> _items;
    std::unordered_map<uint16_t, std::string> _commandId2menuId;
};

}  // namespace player
