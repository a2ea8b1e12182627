#pragma once

namespace player {

class PlayerServiceProtocol {
public:
    PlayerServiceProtocol() = default;
    PlayerServiceProtocol(const PlayerServiceProtocol&) = delete;
    PlayerServiceProtocol& operator=(const PlayerServiceProtocol&) = delete;
    virtual ~PlayerServiceProtocol() = default;
};

class PlayerFileDialogServiceProtocol;
class PlayerMessageBoxServiceProtocol;
class PlayerMenuServiceProtocol;
class PlayerEditBoxServiceProtocol;
class PlayerTaskServiceProtocol;

// The one player of the process, through which its services are reached.
class PlayerProtocol {
public:
    // The current player, or null before the shell has made one.
    static PlayerProtocol* getInstance();

    PlayerProtocol(const PlayerProtocol&) = delete;
    PlayerProtocol& operator=(const PlayerProtocol&) = delete;
    virtual ~PlayerProtocol();

    virtual PlayerFileDialogServiceProtocol* getFileDialogService() = 0;
    virtual PlayerMessageBoxServiceProtocol* getMessageBoxService() = 0;
    virtual PlayerMenuServiceProtocol* getMenuService() = 0;
    virtual PlayerEditBoxServiceProtocol* getEditBoxService() = 0;
    virtual PlayerTaskServiceProtocol* getTaskService() = 0;

protected:
    // A second player is a programming error: the engine's assertion stops the program.
    PlayerProtocol();

private:
    static PlayerProtocol* _instance;
};

}  // namespace player
