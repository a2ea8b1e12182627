#pragma once

#include <string>

#include "base/Ref.h"
#include "shell/player/PlayerProtocol.h"

namespace player {

// A menu entry named by a text id; reference counted, owned by the menu tree.
class PlayerMenuItem : public cocos2d::Ref {
public:
    const std::string& getMenuId() const { return _menuId; }
    const std::string& getTitle() const { return _title; }
    int getOrder() const { return _order; }
    bool isGroup() const { return _isGroup; }
    bool isEnabled() const { return _isEnabled; }
    bool isChecked() const { return _isChecked; }

    virtual void setTitle(const std::string& title) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setChecked(bool checked) = 0;
    // Keyboard shortcuts are not shown by this player.
    virtual void setShortcut(const std::string& shortcut) {}

protected:
    PlayerMenuItem(const std::string& menuId, const std::string& title)
        : _menuId(menuId), _title(title) {}

    std::string _menuId;
    std::string _title;
    int _order = 0;
    bool _isGroup = false;
    bool _isEnabled = true;
    bool _isChecked = false;
};

class PlayerMenuServiceProtocol : public PlayerServiceProtocol {
public:
    // Order 9999 appends; "" as parent id names the menu bar.
    virtual PlayerMenuItem* addItem(const std::string& menuId, const std::string& title,
                                    const std::string& parentId, int order) = 0;
    virtual PlayerMenuItem* addItem(const std::string& menuId, const std::string& title) = 0;
    virtual PlayerMenuItem* getItem(const std::string& menuId) = 0;
    virtual bool removeItem(const std::string& menuId) = 0;
    virtual void enableMenuBar(bool enabled) = 0;
};

}  // namespace player
