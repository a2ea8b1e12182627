#pragma once

#include <string>
#include <vector>

#include "shell/player/PlayerProtocol.h"
#include "windows.h"

namespace player {

class PlayerFileDialogServiceProtocol : public PlayerServiceProtocol {
public:
    virtual std::string selectFile(const std::string& title, const std::string& directory,
                                   const std::string& extensions) = 0;
    virtual std::vector<std::string> selectFiles(const std::string& title,
                                                 const std::string& directory,
                                                 const std::string& extensions) = 0;
    virtual std::string saveFile(const std::string& title, const std::string& path) = 0;
    virtual std::string selectDirectory(const std::string& title, const std::string& directory) = 0;
};

// The open, save and folder dialogs, owned by the game window. Paths cross as UTF-8; a cancelled
// dialog gives "" (or an empty list).
class PlayerFileDialogServiceWin : public PlayerFileDialogServiceProtocol {
public:
    explicit PlayerFileDialogServiceWin(HWND window) : _window(window) {}

    std::string selectFile(const std::string& title, const std::string& directory,
                           const std::string& extensions) override;
    std::vector<std::string> selectFiles(const std::string& title, const std::string& directory,
                                         const std::string& extensions) override;
    std::string saveFile(const std::string& title, const std::string& path) override;
    std::string selectDirectory(const std::string& title, const std::string& directory) override;

    // The dialog's filter list: "description (patterns)" and "patterns" pairs, each ended by a
    // zero character, and one more zero at the end. "" gives "All Files (*.*)" with "*.*".
    static std::u16string buildFilter(const std::string& extensions);

private:
    std::vector<std::string> openMultipleInternal(const std::string& title,
                                                  const std::string& directory,
                                                  const std::string& extensions, bool multiple);

    HWND _window;
};

}  // namespace player
