#pragma once

#include "base/Ref.h"
#include "shell/player/PlayerEditBoxServiceWin.h"
#include "shell/player/PlayerFileDialogServiceWin.h"
#include "shell/player/PlayerMenuServiceWin.h"
#include "shell/player/PlayerMessageBoxServiceWin.h"
#include "shell/player/PlayerProtocol.h"
#include "shell/player/PlayerTaskServiceWin.h"
#include "windows.h"

namespace player {

// The player on the game window: owns its five services.
class PlayerWin : public PlayerProtocol, public cocos2d::Ref {
public:
    // Made once by the shell; kept (reference count 1, not autoreleased) until the process ends.
    static PlayerWin* create(HWND window);
    ~PlayerWin() override;

    PlayerFileDialogServiceProtocol* getFileDialogService() override { return _fileDialogService; }
    PlayerMessageBoxServiceProtocol* getMessageBoxService() override { return _messageBoxService; }
    PlayerMenuServiceProtocol* getMenuService() override { return _menuService; }
    PlayerEditBoxServiceProtocol* getEditBoxService() override { return _editBoxService; }
    PlayerTaskServiceProtocol* getTaskService() override { return _taskService; }

    HWND getWindowHandle() const { return _hwnd; }

protected:
    PlayerWin() = default;
    // Services are made once; a second call is a programming error.
    void createServices();

    PlayerMenuServiceWin* _menuService = nullptr;
    PlayerMessageBoxServiceWin* _messageBoxService = nullptr;
    PlayerFileDialogServiceWin* _fileDialogService = nullptr;
    PlayerEditBoxServiceWin* _editBoxService = nullptr;
    PlayerTaskServiceWin* _taskService = nullptr;
    HWND _hwnd = nullptr;
};

}  // namespace player
