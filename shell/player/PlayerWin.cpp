/*
 * Builds the Windows player on a window together with its five services, each given the same
 * window handle, and deletes the services when the player goes.
 */
#include "shell/player/PlayerWin.h"

#include <new>

#include "base/ccMacros.h"

namespace player {

// Not autoreleased, so the caller owns the one reference; null if allocation fails.
PlayerWin* PlayerWin::create(HWND window) {
    auto* made = new (std::nothrow) PlayerWin();
    if (made) {
        made->_hwnd = window;
        made->createServices();
    }
    return made;
}

// Services are deleted in the reverse of their creation order, tasks first.
PlayerWin::~PlayerWin() {
    delete _taskService;
    delete _editBoxService;
    delete _fileDialogService;
    delete _messageBoxService;
    delete _menuService;
}

void PlayerWin::createServices() {
    CCASSERT(_menuService == nullptr, "CAN'T INITIALIZATION SERVICES MORE THAN ONCE");
    _menuService = new PlayerMenuServiceWin(_hwnd);
    _messageBoxService = new PlayerMessageBoxServiceWin(_hwnd);
    _fileDialogService = new PlayerFileDialogServiceWin(_hwnd);
    _editBoxService = new PlayerEditBoxServiceWin(_hwnd);
    _taskService = new PlayerTaskServiceWin(_hwnd);
}

}  // namespace player
