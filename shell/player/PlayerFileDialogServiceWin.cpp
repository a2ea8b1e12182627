/*
 * Runs the Windows common dialogs for the player and converts paths between UTF-8 and wide text.
 * selectFile and selectFiles share openMultipleInternal, which differs between them only in buffer
 * size, flags and how the returned buffer is read. saveFile fills its buffer with a proposed path.
 * selectDirectory uses the shell folder browser, with a callback that preselects a start folder.
 * buildFilter turns the player's extension text into the zero-separated filter list that both file
 * dialogs take, and each dialog is modal on the game window.
 */
#include "shell/player/PlayerFileDialogServiceWin.h"

#include <algorithm>

#include "base/Log.h"
#include "shell/player/WideText.h"

namespace player {

namespace {

// Room for several chosen files: the folder and up to about 64 full names.
const size_t kMultipleFilesBuffer = 16640;

// The given folder (at most MAX_PATH characters of it), else the current directory.
std::u16string startFolderOf(const std::string& directory) {
    if (!directory.empty()) {
        return toWide(directory).substr(0, MAX_PATH);
    }
    // The array is one character longer than the count passed and zero-filled, so the text is
    // ended whatever the call writes.
    WCHAR here[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    return here;
}

// Always gives at least one piece and keeps empty ones: "a;;b" gives "a", "", "b", and "" gives
// one empty piece.
std::vector<std::u16string> splitWideText(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(
            text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> PlayerFileDialogServiceWin::openMultipleInternal(
    const std::string& title, const std::string& directory, const std::string& extensions,
    bool multiple) {
    const std::u16string startFolder = startFolderOf(directory);
    const std::u16string wideTitle = toWide(title);
    const std::u16string filter = buildFilter(extensions);
    // The buffer starts with a zero, so the dialog proposes no name; its size is what nMaxFile
    // reports.
    std::u16string buffer(multiple ? kMultipleFilesBuffer : MAX_PATH, u'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = _window;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = startFolder.c_str();
    dialog.lpstrTitle = wideTitle.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES |
                   OFN_ENABLESIZING | OFN_DONTADDTORECENT |
                   (multiple ? OFN_ALLOWMULTISELECT | OFN_EXPLORER : 0);

    std::vector<std::string> paths;
    if (!GetOpenFileNameW(&dialog)) {
        // A zero extended error means the user cancelled, which is not logged.
        if (const DWORD code = CommDlgExtendedError()) {
            cocos2d::log(
                "PlayerFileDialogServiceWin::openMultipleInternal() - failed, title (%s),  error "
                "code = %u",
                title.c_str(), code);
        }
        return paths;
    }
    if (!multiple) {
        paths.push_back(toUtf8(buffer.c_str()));
        return paths;
    }
    // A folder, then the chosen names, each ended by a zero; one name alone comes as a full path.
    std::vector<std::u16string> texts;
    // Each name is read up to its zero, and the next starts one past it; the list's final double
    // zero ends the loop. E.g. "C:\dir", "a.txt", "b.txt" gives "C:\dir\a.txt" and "C:\dir\b.txt".
    for (const char16_t* text = buffer.c_str(); *text; text += texts.back().size() + 1) {
        texts.emplace_back(text);
    }
    if (texts.size() == 1) {
        paths.push_back(toUtf8(texts[0]));
        return paths;
    }
    // The folder's own separator joins it to the names ("/" on this desktop, "\\" on Windows).
    std::u16string folder = texts[0];
    // texts holds two or more non-empty entries here, so back() is valid; a folder already ending
    // in a separator, such as a drive root, gets none added.
    if (folder.back() != u'\\' && folder.back() != u'/') {
        folder += folder.find(u'/') != std::u16string::npos ? u'/' : u'\\';
    }
    for (size_t i = 1; i < texts.size(); ++i) {
        paths.push_back(toUtf8(folder + texts[i]));
    }
    return paths;
}

std::string PlayerFileDialogServiceWin::selectFile(const std::string& title,
                                                   const std::string& directory,
                                                   const std::string& extensions) {
    std::vector<std::string> paths = openMultipleInternal(title, directory, extensions, false);
    return paths.empty() ? std::string() : paths.front();
}

std::vector<std::string> PlayerFileDialogServiceWin::selectFiles(const std::string& title,
                                                                 const std::string& directory,
                                                                 const std::string& extensions) {
    return openMultipleInternal(title, directory, extensions, true);
}

std::string PlayerFileDialogServiceWin::saveFile(const std::string& title,
                                                 const std::string& path) {
    // The proposed path is cut to MAX_PATH characters, leaving the buffer's extra character as its
    // ending zero; nMaxFile stays MAX_PATH.
    std::u16string buffer(MAX_PATH + 1, u'\0');
    const std::u16string widePath = toWide(path).substr(0, MAX_PATH);
    std::copy(widePath.begin(), widePath.end(), buffer.begin());
    const std::u16string wideTitle = toWide(title);
    const std::u16string filter = buildFilter("");

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = _window;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = wideTitle.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_ENABLESIZING |
                   OFN_DONTADDTORECENT;
    if (!GetSaveFileNameW(&dialog)) {
        if (const DWORD code = CommDlgExtendedError()) {
            cocos2d::log(
                "PlayerFileDialogServiceWin::saveFile() - failed, title (%s),  error code = %u",
                title.c_str(), code);
        }
        return "";
    }
    return toUtf8(buffer.c_str());
}

namespace {

int browseFolderCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data) {
        // Once the dialog is ready it selects the start folder; TRUE says data is a path text, not
        // an item list.
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    }
    return 0;
}

}  // namespace

std::string PlayerFileDialogServiceWin::selectDirectory(const std::string& title,
                                                        const std::string& directory) {
    const std::u16string startFolder = startFolderOf(directory);
    const std::u16string wideTitle = toWide(title);
    WCHAR displayName[MAX_PATH + 1] = {};

    BROWSEINFOW browse{};
    browse.hwndOwner = _window;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = wideTitle.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    browse.lpfn = browseFolderCallback;
    // The start folder outlives the dialog, since SHBrowseForFolderW returns only when the dialog
    // closes.
    browse.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen) {
        return "";
    }
    WCHAR path[MAX_PATH] = {};
    const bool found = SHGetPathFromIDListW(chosen, path);
    // The item list from the browser is freed whether or not a file-system path came from it.
    CoTaskMemFree(chosen);
    return found ? toUtf8(path) : std::string();
}

std::u16string PlayerFileDialogServiceWin::buildFilter(const std::string& extensions) {
    std::u16string filter;
    auto addEntry = [&filter](const std::u16string& description, std::u16string patterns) {
        std::replace(patterns.begin(), patterns.end(), u',', u';');
        // E.g. "Images|*.png,*.jpg;*.txt" gives "Images (*.png;*.jpg)" and "*.png;*.jpg", then
        // "*.txt (*.txt)" and "*.txt", each ended by a zero.
        filter += description + u" (" + patterns + u")" + u'\0' + patterns + u'\0';
    };
    if (extensions.empty()) {
        filter = std::u16string(u"All Files (*.*)") + u'\0' + u"*.*" + u'\0';
    } else {
        const std::u16string wide = toWide(extensions);
        for (const std::u16string& group : splitWideText(wide, u';')) {
            if (group.find(u'|') != std::u16string::npos) {
                const std::vector<std::u16string> parts = splitWideText(group, u'|');
                // splitWideText gives at least two parts when the group holds "|"; any text after
                // a second "|" is dropped.
                addEntry(parts[0], parts[1]);
            } else {
                addEntry(group, group);
            }
        }
    }
    filter += u'\0';
    return filter;
}

}  // namespace player
