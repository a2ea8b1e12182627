/*
 * Emulates a slice of the Win32 API in memory on Linux: windows, edit controls, menus, fonts, file
 * drops, message boxes, file and folder dialogs, UI languages, network adapters, argument parsing
 * and process start. All mutable state lives in one State reached through state(). Each handle is
 * a raw pointer to an internal object cast to the handle type, and asWindow/asMenu accept it only
 * while it is in the matching live set. Failing calls record their error through fail(). Message
 * boxes and dialogs first use an answer set through the knobs, then the desktop, then a safe or
 * cancelling fallback. reset() destroys everything and restores the starting state.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "desktop.h"
#include "desktop_boxes.h"
#include "platform/UserLocale.h"
#include "win32_control.h"
#include "windows.h"

// This is the process environment, passed to posix_spawnp so that a started program inherits it.
extern char** environ;

namespace {

struct Menu;

// An entry mirrors the MENUITEMINFOW fields it was given. sub only points at a submenu; that
// submenu is freed through destroyMenuTree, either when its entry is deleted or when the tree
// above it is destroyed.
struct MenuEntry {
    UINT id = 0;
    UINT type = 0;
    UINT state = 0;
    std::u16string text;
    Menu* sub = nullptr;
};

struct Menu {
    std::vector<MenuEntry> entries;
};

// A window has no class registry behind it: proc is null unless the window is an edit or is
// subclassed, and SendMessageW answers 0 for a null proc.
struct Window {
    RECT rect{};
    Menu* menu = nullptr;
    WNDPROC proc = nullptr;
    bool acceptsFiles = false;
    bool visible = false;
    win32_standin::WindowMoved moved = nullptr;
    void* movedUser = nullptr;
    HWND parent = nullptr;
    DWORD style = 0;
    std::u16string className;
    UINT_PTR id = 0;  // a child's id: the menu argument it was made with
    std::u16string text;
    HFONT font = nullptr;
    char16_t passwordChar = 0;  // an edit's: shown for each character of its text
};

// Made on the heap by makeDrop, and the HDROP handle is a pointer to it; DragFinish deletes it.
// Drops are not tracked in State.
struct Drop {
    std::vector<std::u16string> files;
};

// Every call shares this one state; reset() replaces it wholesale after freeing the objects it
// points to.
struct State {
    DWORD lastError = 0;
    std::set<Menu*> menus;
    // Destroyed menus; as Windows recycles handles, the last one destroyed is the next one made.
    std::vector<Menu*> freeMenus;
    std::set<Window*> windows;
    std::set<void*> fonts;
    Window* console = nullptr;
    HWND focus = nullptr;
    Menu* consoleSystemMenu = nullptr;
    int dpi = 0;  // 0: the screen's, asked once
    bool languagesSet = false;
    std::vector<std::u16string> languages;
    bool adaptersSet = false;
    std::vector<win32_standin::Adapter> adapters;
    // 0: no one answers, so a box takes its safe choice.
    int messageBoxAnswer = 0;
    UINT lastMessageBoxStyle = 0;
    win32_standin::MessageBoxShown lastMessageBox;
    std::u16string lastCommandLine;
    win32_standin::DialogAnswer dialogAnswer;
    bool dialogAnswerSet = false;
    win32_standin::DialogShown dialogShown;
    DWORD dialogError = 0;
    bool processStartEnabled = true;
    std::u16string modulePath;  // empty: the running program's
    struct Posted {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Posted> posted;
};

// The function-local static is built on first use, so even a call made before any knob is set sees
// a constructed state.
State& state() {
    static State s;
    return s;
}

// g_arguments owns the UTF-16 texts and g_argumentPointers points into them; __wargv points at the
// pointer array. Changing either vector outside setArguments would leave __wargv dangling.
std::vector<std::u16string> g_arguments;
std::vector<WCHAR*> g_argumentPointers;

// A handle counts as a menu only while it is in the live set. A destroyed handle gives null until
// CreateMenu recycles the same object, and after that the old handle is valid again.
Menu* asMenu(HMENU handle) {
    auto* menu = reinterpret_cast<Menu*>(handle);
    return state().menus.count(menu) ? menu : nullptr;
}

Window* asWindow(HWND handle) {
    auto* window = reinterpret_cast<Window*>(handle);
    return state().windows.count(window) ? window : nullptr;
}

// fail returns FALSE, so callers can write `return fail(code)`; for functions that return counts,
// this is an answer of 0.
BOOL fail(DWORD code) {
    state().lastError = code;
    return FALSE;
}

// erase returning 0 stops the recursion for menus that are already dead, so a submenu reached
// twice is released once. The objects are not deleted but parked in freeMenus for CreateMenu to
// reuse; only reset deletes them.
void destroyMenuTree(Menu* menu) {
    if (!state().menus.erase(menu)) {
        return;
    }
    for (MenuEntry& entry : menu->entries) {
        if (entry.sub) {
            destroyMenuTree(entry.sub);
        }
    }
    menu->entries.clear();
    state().freeMenus.push_back(menu);
}

// The entry named by position or by command id, searched through submenus as Windows does.
MenuEntry* findEntry(Menu* menu, UINT item, BOOL byPosition, Menu** owner = nullptr,
                     size_t* index = nullptr) {
    // Lookup by position stays in this menu and never descends.
    if (byPosition) {
        if (item >= menu->entries.size()) {
            return nullptr;
        }
        if (owner) *owner = menu;
        if (index) *index = item;
        return &menu->entries[item];
    }
    // The first pass prefers a plain command entry of this menu over an entry of the same id that
    // holds a submenu.
    for (size_t i = 0; i < menu->entries.size(); ++i) {
        MenuEntry& entry = menu->entries[i];
        if (entry.id == item && !entry.sub) {
            if (owner) *owner = menu;
            if (index) *index = i;
            return &entry;
        }
    }
    // The second pass takes any entry of this menu with the id, including a submenu holder, and
    // otherwise descends depth-first. owner and index report the menu that really holds the entry,
    // which DeleteMenu needs to erase it from the right vector.
    for (size_t i = 0; i < menu->entries.size(); ++i) {
        MenuEntry& entry = menu->entries[i];
        if (entry.id == item) {
            if (owner) *owner = menu;
            if (index) *index = i;
            return &entry;
        }
        // Submenu pointers whose menu was already destroyed are not descended into.
        if (entry.sub && asMenu(reinterpret_cast<HMENU>(entry.sub))) {
            if (MenuEntry* inner = findEntry(entry.sub, item, FALSE, owner, index)) {
                return inner;
            }
        }
    }
    return nullptr;
}

// Only the fields flagged in fMask change. With MIIM_STRING, a null dwTypeData clears the text.
// The text is copied, so the caller's buffer may go away afterwards, as it does in GetSystemMenu.
// The submenu handle is stored without a check.
void applyInfo(MenuEntry& entry, const MENUITEMINFOW& info) {
    if (info.fMask & MIIM_FTYPE) entry.type = info.fType;
    if (info.fMask & MIIM_STATE) entry.state = info.fState;
    if (info.fMask & MIIM_ID) entry.id = info.wID;
    if (info.fMask & MIIM_SUBMENU) entry.sub = reinterpret_cast<Menu*>(info.hSubMenu);
    if (info.fMask & MIIM_STRING)
        entry.text = info.dwTypeData ? std::u16string(info.dwTypeData) : std::u16string();
}

// The menu of a call that describes an entry, or null with the error set.
Menu* menuForInfo(HMENU handle, const MENUITEMINFOW* info) {
    // cbSize must equal sizeof(MENUITEMINFOW) exactly; a bad handle is reported before a bad info.
    Menu* menu = asMenu(handle);
    if (!menu) {
        fail(ERROR_INVALID_HANDLE);
    } else if (!info || info->cbSize != sizeof(MENUITEMINFOW)) {
        fail(ERROR_INVALID_PARAMETER);
        menu = nullptr;
    }
    return menu;
}

// The locale's language and territory as Windows names them ("de_DE.UTF-8" gives "de-DE").
std::u16string languageFromEnvironment() {
    // Everything from the first '.' or '@' is dropped, so "sr_RS@latin" gives "sr-RS". An empty,
    // "C" or "POSIX" locale gives an empty name, which leaves the language list empty.
    const char* locale = cocos2d::userLocale();
    std::string text = locale ? locale : "";
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") {
        return u"";
    }
    std::replace(text.begin(), text.end(), '_', '-');
    return win32_standin::utf8ToUtf16(text);
}

}  // namespace

// These mirror the C runtime's argument globals and stay empty until setArguments fills them.
int __argc = 0;
WCHAR** __wargv = nullptr;

// ---- errors

DWORD GetLastError() { return state().lastError; }
void SetLastError(DWORD code) { state().lastError = code; }

// ---- text conversion

namespace win32_standin {

// Each lead byte decides the sequence length. Any bad sequence (a stray continuation byte, a short
// tail, an overlong form, a surrogate or a code past U+10FFFF) becomes U+FFFD and advances only
// one byte, so the bytes after it are decoded afresh. Example: C3 A9 gives length 2, then 0xC3 &
// 0x1F = 3, and (3 << 6) | 0x29 = U+00E9.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if ((c >> 5) == 0x6 || (c >> 4) == 0xE || (c >> 3) == 0x1E) {
            length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
            // Shifting 0x3F right by length - 1 gives the masks 0x1F, 0x0F and 0x07, which keep
            // the payload bits of a 2-, 3- or 4-byte lead.
            code = c & (0x3F >> (length - 1));
            bool ok = i + length <= text.size();
            for (size_t k = 1; ok && k < length; ++k) {
                const auto t = static_cast<unsigned char>(text[i + k]);
                ok = (t >> 6) == 0x2;
                code = (code << 6) | (t & 0x3F);
            }
            // As Windows converts: a sequence longer than its character needs, a surrogate and
            // a code past U+10FFFF are not UTF-8 either.
            static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
            // Example: C0 80 decodes to 0, which is below kLeast[2] = 0x80, so it is rejected as
            // overlong.
            if (ok &&
                (code < kLeast[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF))
                ok = false;
            if (!ok) {
                code = 0xFFFD;
                length = 1;
            }
        }
        i += length;
        // A code past the first plane becomes a surrogate pair. For U+1F600, 0xF600 >> 10 = 0x3D
        // gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        // A high surrogate followed by a low one is joined into one code and both units are
        // consumed; any other surrogate is emitted as U+FFFD.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace win32_standin

// Length -1 converts up to and including the terminating zero; the answer counts what was written
// (or, with no output buffer, what would be).
int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int outLength) {
    // Only CP_UTF8 is accepted. An answer of 0 means failure, with the error set. A null output or
    // an outLength of 0 asks for the size; a buffer that is too small gets nothing written.
    if (codePage != CP_UTF8 || !text) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    // With a negative length the terminating zero is part of the input, so it is converted and
    // counted too; with an explicit length no terminator is added.
    std::string input =
        length < 0 ? std::string(text, std::strlen(text) + 1) : std::string(text, length);
    const std::u16string wide = win32_standin::utf8ToUtf16(input);
    const int needed = static_cast<int>(wide.size());
    if (!out || outLength == 0) {
        return needed;
    }
    if (outLength < needed) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(wide.begin(), wide.end(), out);
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int outLength,
                        LPCSTR, BOOL* usedDefault) {
    if (codePage != CP_UTF8 || !text) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    // Invalid input becomes U+FFFD silently, and this flag stays FALSE.
    if (usedDefault) {
        *usedDefault = FALSE;
    }
    const std::u16string input =
        length < 0 ? std::u16string(text) + u'\0' : std::u16string(text, length);
    const std::string narrow = win32_standin::utf16ToUtf8(input);
    const int needed = static_cast<int>(narrow.size());
    if (!out || outLength == 0) {
        return needed;
    }
    if (outLength < needed) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(out, narrow.data(), narrow.size());
    return needed;
}

// ---- windows

namespace {

// The control's id goes in the low word of wParam and the notification code in the high word, with
// the control's handle in lParam. A window without a parent notifies no one.
void notifyParent(HWND handle, WORD code) {
    Window* window = asWindow(handle);
    if (window && window->parent)
        SendMessageW(window->parent, WM_COMMAND, MAKEWPARAM(window->id, code),
                     reinterpret_cast<LPARAM>(handle));
}

// Every change of an edit's text, whether through WM_SETTEXT or typed input, sends EN_CHANGE to
// the parent after the text is stored.
void setEditText(HWND handle, std::u16string text) {
    Window* window = asWindow(handle);
    if (!window) return;
    window->text = std::move(text);
    notifyParent(handle, EN_CHANGE);
}

// The window procedure of the class "Edit".
LRESULT editWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that are not handled answer 0. An unknown handle answers 0 before any message is
    // looked at.
    Window* window = asWindow(handle);
    if (!window) return 0;
    switch (message) {
        case WM_SETTEXT:
            setEditText(handle, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
            return TRUE;
        case WM_GETTEXT: {
            // wParam is the buffer size in characters, terminator included, and at most wParam - 1
            // characters are copied. Example: with the text "hello" and wParam 4, it writes "hel"
            // and a zero and returns 3.
            if (wParam == 0 || !lParam) return 0;
            const size_t copied = std::min<size_t>(window->text.size(), wParam - 1);
            auto* out = reinterpret_cast<WCHAR*>(lParam);
            std::copy_n(window->text.begin(), copied, out);
            out[copied] = 0;
            return static_cast<LRESULT>(copied);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(window->text.size());
        case WM_SETFONT:
            window->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(window->font);
        case EM_SETPASSWORDCHAR:
            window->passwordChar = static_cast<char16_t>(wParam);
            return 0;
        case EM_GETPASSWORDCHAR:
            return window->passwordChar;
        case WM_CHAR: {
            std::u16string text = window->text;
            // Backspace removes a whole surrogate pair at the end, so no half character is left
            // behind.
            if (wParam == VK_BACK) {
                if (text.empty()) return 0;
                const bool pair = text.size() >= 2 && text.back() >= 0xDC00 &&
                                  text.back() < 0xE000 && text[text.size() - 2] >= 0xD800 &&
                                  text[text.size() - 2] < 0xDC00;
                text.resize(text.size() - (pair ? 2 : 1));
            } else if (wParam == VK_RETURN) {
                // Enter inserts CR LF only when the edit has both ES_MULTILINE and ES_WANTRETURN;
                // otherwise it is ignored.
                if ((window->style & (ES_MULTILINE | ES_WANTRETURN)) !=
                    (ES_MULTILINE | ES_WANTRETURN))
                    return 0;
                text += u"\r\n";
            } else if (wParam >= 0x20 && wParam <= 0xFFFF) {
                text += static_cast<char16_t>(wParam);
            } else {
                return 0;
            }
            setEditText(handle, std::move(text));
            return 0;
        }
        case WM_SETFOCUS:
            notifyParent(handle, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(handle, EN_KILLFOCUS);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

namespace {

// The sum is taken in long long and clamped, so a far edge can never wrap around.
LONG farEdge(int from, int extent) {
    return static_cast<LONG>(
        std::clamp<long long>(static_cast<long long>(from) + extent, INT_MIN, INT_MAX));
}

// A window's rectangle at (x, y): one whose far edge would pass the int range is held back by its
// size, so it keeps that size.
RECT windowRectAt(int x, int y, int width, int height) {
    // A far edge that would pass INT_MAX pulls the origin back by the window's size. Example: x =
    // INT_MAX - 10 with width 100 becomes x = INT_MAX - 100 with right = INT_MAX. A negative size
    // leaves the origin alone and relies on the clamp.
    if (width > 0 && x > INT_MAX - width) x = INT_MAX - width;
    if (height > 0 && y > INT_MAX - height) y = INT_MAX - height;
    return RECT{x, y, farEdge(x, width), farEdge(y, height)};
}

}  // namespace

// A new window is hidden, and only class "Edit" gets a procedure, with '*' as its password
// character when ES_PASSWORD is set. A child keeps its menu argument as its control id; a
// top-level window keeps 0.
HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
    auto* window = new Window();
    window->rect = windowRectAt(x, y, width, height);
    window->parent = parent;
    window->style = style;
    window->className = className ? className : u"";
    window->id = parent ? reinterpret_cast<UINT_PTR>(menu) : 0;
    window->text = title ? title : u"";
    if (window->className == u"Edit") {
        window->proc = &editWindowProc;
        if (window->style & ES_PASSWORD) window->passwordChar = u'*';
    }
    state().windows.insert(window);
    return reinterpret_cast<HWND>(window);
}

// WM_DESTROY goes to the procedure while the handle is still valid. Then the desktop stops showing
// the window, the focus is dropped, its menu tree is destroyed, and only then is the object freed.
BOOL DestroyWindow(HWND handle) {
    Window* window = asWindow(handle);
    if (!window) {
        return fail(ERROR_INVALID_HANDLE);
    }
    if (window->proc) {
        window->proc(handle, WM_DESTROY, 0, 0);
    }
    win32_standin::endDesktopShowing(handle);
    if (state().focus == handle) state().focus = nullptr;
    if (window->menu) {
        destroyMenuTree(window->menu);
    }
    state().windows.erase(window);
    delete window;
    return TRUE;
}

// A null rect is reported as an invalid handle too.
BOOL GetWindowRect(HWND handle, RECT* rect) {
    Window* window = asWindow(handle);
    if (!window || !rect) {
        return fail(ERROR_INVALID_HANDLE);
    }
    *rect = window->rect;
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    Window* window = asWindow(handle);
    if (!window) {
        return fail(ERROR_INVALID_HANDLE);
    }
    window->rect = windowRectAt(x, y, width, height);
    if (window->moved) window->moved(handle, window->rect, window->movedUser);
    return TRUE;
}

// Every command other than SW_HIDE makes the window visible. The answer is the previous
// visibility. An unknown handle gives FALSE without setting the error.
BOOL ShowWindow(HWND handle, int command) {
    Window* window = asWindow(handle);
    if (!window) {
        return FALSE;
    }
    const bool wasVisible = window->visible;
    window->visible = command != SW_HIDE;
    return wasVisible;
}

BOOL BringWindowToTop(HWND handle) { return asWindow(handle) ? TRUE : fail(ERROR_INVALID_HANDLE); }

// A null handle clears the focus. Asking for the window that already has the focus sends no
// messages.
HWND SetFocus(HWND handle) {
    if (handle && !asWindow(handle)) {
        fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const HWND previous = asWindow(state().focus) ? state().focus : nullptr;
    if (previous == handle) return previous;
    state().focus = handle;
    // The window losing the focus hears of it first, with the window gaining it in wParam.
    if (previous) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The window that lost the focus may have given it elsewhere meanwhile.
    if (handle && state().focus == handle)
        SendMessageW(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return asWindow(state().focus) ? state().focus : nullptr; }

BOOL IsWindowVisible(HWND handle) {
    const Window* window = asWindow(handle);
    return window && window->visible ? TRUE : FALSE;
}

// A window with a procedure takes its text through WM_SETTEXT, so edits send EN_CHANGE, and the
// answer is the procedure's. A plain window stores the text directly.
BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
    Window* window = asWindow(handle);
    if (!window) return fail(ERROR_INVALID_HANDLE);
    if (window->proc) return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    window->text = text ? text : u"";
    return TRUE;
}

int GetWindowTextLengthW(HWND handle) {
    const Window* window = asWindow(handle);
    if (!window) return fail(ERROR_INVALID_HANDLE);
    return window->proc ? static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0))
                        : static_cast<int>(window->text.size());
}

// A window with a procedure answers through WM_GETTEXT; a plain window copies its text here with
// the same limit of length - 1 characters plus a zero.
int GetWindowTextW(HWND handle, LPWSTR text, int length) {
    const Window* window = asWindow(handle);
    if (!window) return fail(ERROR_INVALID_HANDLE);
    if (window->proc)
        return static_cast<int>(SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(length),
                                             reinterpret_cast<LPARAM>(text)));
    if (!text || length <= 0) return 0;
    const size_t copied = std::min<size_t>(window->text.size(), static_cast<size_t>(length) - 1);
    std::copy_n(window->text.begin(), copied, text);
    text[copied] = 0;
    return static_cast<int>(copied);
}

// Only GWL_WNDPROC is supported. The old procedure is returned so a subclass can chain to it
// through CallWindowProcW.
LONG_PTR SetWindowLongW(HWND handle, int index, LONG_PTR value) {
    Window* window = asWindow(handle);
    if (!window || index != GWL_WNDPROC) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto previous = reinterpret_cast<LONG_PTR>(window->proc);
    window->proc = reinterpret_cast<WNDPROC>(value);
    return previous;
}

LONG_PTR GetWindowLongW(HWND handle, int index) {
    Window* window = asWindow(handle);
    return window && index == GWL_WNDPROC ? reinterpret_cast<LONG_PTR>(window->proc) : 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// Delivery is a direct, synchronous call to the procedure.
LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = asWindow(handle);
    return window && window->proc ? window->proc(handle, message, wParam, lParam) : 0;
}

// Posted messages wait in a queue until dispatchPostedMessages runs.
BOOL PostMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!asWindow(handle)) return fail(ERROR_INVALID_HANDLE);
    state().posted.push_back({handle, message, wParam, lParam});
    return TRUE;
}

namespace win32_standin {

// Desktop edit input is sent before the queue is drained. An entry whose window has been destroyed
// since it was posted reaches SendMessageW as an unknown handle and does nothing.
void dispatchPostedMessages() {
    sendDesktopEditInput();
    // Messages posted while these are handled wait for the next turn.
    std::vector<State::Posted> posted;
    posted.swap(state().posted);
    for (const State::Posted& m : posted) SendMessageW(m.window, m.message, m.wParam, m.lParam);
}

}  // namespace win32_standin

// ---- menus

HMENU CreateMenu() {
    // The most recently destroyed menu object is reused, so a new handle can equal one that was
    // just destroyed.
    std::vector<Menu*>& recycled = state().freeMenus;
    Menu* menu = recycled.empty() ? new Menu() : recycled.back();
    if (!recycled.empty()) {
        recycled.pop_back();
    }
    state().menus.insert(menu);
    return reinterpret_cast<HMENU>(menu);
}

// Every submenu under the menu is destroyed with it.
BOOL DestroyMenu(HMENU handle) {
    Menu* menu = asMenu(handle);
    if (!menu) {
        return fail(ERROR_INVALID_HANDLE);
    }
    destroyMenuTree(menu);
    return TRUE;
}

HMENU GetMenu(HWND handle) {
    Window* window = asWindow(handle);
    return window ? reinterpret_cast<HMENU>(window->menu) : nullptr;
}

// A null menu detaches the current one. A replaced menu is not destroyed, but the attached one is
// destroyed with the window.
BOOL SetMenu(HWND handle, HMENU menuHandle) {
    Window* window = asWindow(handle);
    if (!window || (menuHandle && !asMenu(menuHandle))) {
        return fail(ERROR_INVALID_HANDLE);
    }
    window->menu = asMenu(menuHandle);
    return TRUE;
}

// By position, the index is clamped to the end: item 99 in a menu of 3 entries inserts at 3. By
// command, the entry goes before the entry with that id only when that entry lives directly in
// this menu; otherwise it is appended.
BOOL InsertMenuItemW(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    Menu* menu = menuForInfo(handle, info);
    if (!menu) {
        return FALSE;
    }
    MenuEntry entry;
    applyInfo(entry, *info);
    size_t position = menu->entries.size();
    if (byPosition) {
        position = std::min<size_t>(item, menu->entries.size());
    } else {
        Menu* owner = nullptr;
        size_t index = 0;
        if (findEntry(menu, item, FALSE, &owner, &index) && owner == menu) {
            position = index;
        }
    }
    menu->entries.insert(menu->entries.begin() + static_cast<std::ptrdiff_t>(position), entry);
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    Menu* menu = menuForInfo(handle, info);
    if (!menu) {
        return FALSE;
    }
    MenuEntry* entry = findEntry(menu, item, byPosition);
    if (!entry) {
        return fail(ERROR_MENU_ITEM_NOT_FOUND);
    }
    applyInfo(*entry, *info);
    return TRUE;
}

// The type, state, id and submenu are filled whatever fMask asks for, and the text never is;
// callers read the text through menuItemText. cbSize is not checked here, and a null info reports
// the item as not found.
BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
    Menu* menu = asMenu(handle);
    if (!menu) {
        return fail(ERROR_INVALID_HANDLE);
    }
    MenuEntry* entry = info ? findEntry(menu, item, byPosition) : nullptr;
    if (!entry) {
        return fail(ERROR_MENU_ITEM_NOT_FOUND);
    }
    info->fType = entry->type;
    info->fState = entry->state;
    info->wID = entry->id;
    info->hSubMenu = reinterpret_cast<HMENU>(entry->sub);
    return TRUE;
}

// An invalid handle answers -1, so a loop up to the count runs zero times.
int GetMenuItemCount(HMENU handle) {
    Menu* menu = asMenu(handle);
    return menu ? static_cast<int>(menu->entries.size()) : -1;
}

// As on Windows, deleting an entry destroys its submenu.
BOOL DeleteMenu(HMENU handle, UINT item, UINT flags) {
    // The entry is erased from the menu that holds it, which may be a submenu when the entry is
    // found by command. Its submenu is destroyed only after the erase.
    Menu* menu = asMenu(handle);
    if (!menu) {
        return fail(ERROR_INVALID_HANDLE);
    }
    Menu* owner = nullptr;
    size_t index = 0;
    if (!findEntry(menu, item, (flags & MF_BYPOSITION) != 0, &owner, &index)) {
        return fail(ERROR_MENU_ITEM_NOT_FOUND);
    }
    Menu* sub = owner->entries[index].sub;
    owner->entries.erase(owner->entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (sub) {
        destroyMenuTree(sub);
    }
    return TRUE;
}

BOOL DrawMenuBar(HWND handle) { return asWindow(handle) ? TRUE : fail(ERROR_INVALID_HANDLE); }

// One menu, holding a single Close entry, is made on first use and shared by every window that
// asks for it. The revert flag is ignored. No window owns this menu, so destroying a window leaves
// it in place.
HMENU GetSystemMenu(HWND handle, BOOL) {
    if (!asWindow(handle)) {
        return nullptr;
    }
    if (!state().consoleSystemMenu) {
        state().consoleSystemMenu = reinterpret_cast<Menu*>(CreateMenu());
        MENUITEMINFOW close{};
        close.cbSize = sizeof(close);
        close.fMask = MIIM_ID | MIIM_STRING;
        close.wID = SC_CLOSE;
        std::u16string text = u"Close";
        close.dwTypeData = text.data();
        InsertMenuItemW(reinterpret_cast<HMENU>(state().consoleSystemMenu), 0, TRUE, &close);
    }
    return reinterpret_cast<HMENU>(state().consoleSystemMenu);
}

// ---- drag and drop

void DragAcceptFiles(HWND handle, BOOL accept) {
    if (Window* window = asWindow(handle)) {
        window->acceptsFiles = accept != FALSE;
    }
}

// The index 0xFFFFFFFF asks for the number of files. A null buffer or a length of 0 asks for a
// path's length without its terminator. Otherwise at most length - 1 characters are copied,
// followed by a zero.
UINT DragQueryFileW(HDROP handle, UINT index, LPWSTR file, UINT length) {
    auto* drop = reinterpret_cast<Drop*>(handle);
    if (!drop) {
        return 0;
    }
    if (index == 0xFFFFFFFF) {
        return static_cast<UINT>(drop->files.size());
    }
    if (index >= drop->files.size()) {
        return 0;
    }
    const std::u16string& path = drop->files[index];
    if (!file || length == 0) {
        return static_cast<UINT>(path.size());
    }
    const size_t copied = std::min<size_t>(path.size(), length - 1);
    std::copy_n(path.begin(), copied, file);
    file[copied] = 0;
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP handle) { delete reinterpret_cast<Drop*>(handle); }

// ---- screen, controls, fonts

HDC GetDC(HWND) { return reinterpret_cast<HDC>(&state()); }
// The device context that GetDC gives is just the address of the state, which is non-null;
// releasing it does nothing.
int ReleaseDC(HWND, HDC) { return 1; }

// Any non-null context works. Only LOGPIXELSX and LOGPIXELSY are answered, both with one value.
// The desktop DPI is asked once and cached, and setScreenDpi(0) makes the next call ask again.
int GetDeviceCaps(HDC dc, int index) {
    if (!dc) {
        return 0;
    }
    if (index != LOGPIXELSX && index != LOGPIXELSY) return 0;
    if (state().dpi == 0) state().dpi = win32_standin::desktopScreenDpi();
    return state().dpi;
}

// Only the menu bar height is answered, as a fixed 20; every other metric is 0.
int GetSystemMetrics(int index) { return index == SM_CYMENU ? 20 : 0; }

// The product over the denominator, rounded half away from zero; -1 for a zero denominator or a
// result outside the int range, as the system answers.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    // The magnitude is rounded and the sign put back afterwards, which gives rounding half away
    // from zero. Example: MulDiv(10, 3, 4) computes (30 + 2) / 4 = 8, and MulDiv(-10, 3, 4) gives
    // -8.
    const long long product = static_cast<long long>(number) * numerator;
    const long long magnitude = product < 0 ? -product : product;
    const long long divisor = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
    const long long quotient = (magnitude + divisor / 2) / divisor;
    const long long result = (product < 0) != (denominator < 0) ? -quotient : quotient;
    if (result > INT_MAX || result < INT_MIN) return -1;
    return static_cast<int>(result);
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) { return controls ? TRUE : FALSE; }

HFONT CreateFontW(int height, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, LPCWSTR face) {
    // A font is a heap int holding the requested height, registered in fonts so that DeleteObject
    // and shownEdits can tell live fonts apart. A null face or a height of 0 fails.
    if (!face || height == 0) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* font = new int(height);
    state().fonts.insert(font);
    return reinterpret_cast<HFONT>(font);
}

// Only live fonts are freed; any other object gives FALSE and is left alone.
BOOL DeleteObject(void* object) {
    auto* font = static_cast<int*>(object);
    if (!state().fonts.erase(font)) {
        return FALSE;
    }
    delete font;
    return TRUE;
}

// ---- console, process, files

// The process's standard streams already are its console; the console window is a plain window.
BOOL AllocConsole() {
    // A second call fails while a console window is recorded. The console is an ordinary hidden
    // window of class "ConsoleWindowClass".
    if (state().console) {
        return FALSE;
    }
    state().console = reinterpret_cast<Window*>(CreateWindowExW(
        0, u"ConsoleWindowClass", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    return TRUE;
}

HWND GetConsoleWindow() { return reinterpret_cast<HWND>(state().console); }

// Backslashes become slashes before chdir, and a failure stores the errno value as the last error.
BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::string posix = path;
    std::replace(posix.begin(), posix.end(), '\\', '/');
    return ::chdir(posix.c_str()) == 0 ? TRUE : fail(static_cast<DWORD>(errno));
}

// When the buffer is null or too small, the answer is the size needed including the terminator; on
// success it is the length without it. Example: for "/home" a length of 5 answers 6, and a length
// of 6 copies the path and answers 5. A getcwd failure answers 0 without setting the error.
DWORD GetCurrentDirectoryW(DWORD length, LPWSTR buffer) {
    char here[4096];
    if (!::getcwd(here, sizeof(here))) {
        return 0;
    }
    const std::u16string wide = win32_standin::utf8ToUtf16(here);
    if (!buffer || length <= wide.size()) {
        return static_cast<DWORD>(wide.size() + 1);
    }
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

// Cuts the path to length - 1 characters when it does not fit, as Windows does.
DWORD GetModuleFileNameW(HINSTANCE, LPWSTR buffer, DWORD length) {
    // readlink must succeed even when a module path is set, because that path only replaces the
    // text. Example: a length of 4 copies three characters and a zero and answers 3.
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0 || !buffer || length == 0) {
        return 0;
    }
    path[n] = 0;
    const std::u16string wide =
        state().modulePath.empty() ? win32_standin::utf8ToUtf16(path) : state().modulePath;
    const size_t copied = std::min<size_t>(wide.size(), length - 1);
    std::copy_n(wide.begin(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<DWORD>(copied);
}

// Spaces and tabs separate words outside quotes, and quotes toggle quoting and are dropped.
// Backslashes are literal unless a quote follows them. 2n backslashes before a quote give n
// backslashes, and the quote toggles quoting. 2n+1 backslashes give n backslashes and a literal
// quote. Example: a\\\"b has three backslashes before the quote, which gives a\"b.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count) {
    std::vector<std::u16string> words;
    const std::u16string line = commandLine ? commandLine : u"";
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) break;
        std::u16string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
            if (line[i] == u'\\') {
                size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    word.append(slashes / 2, u'\\');
                    if (slashes % 2) {
                        word += u'"';
                        ++i;
                    }
                } else {
                    word.append(slashes, u'\\');
                }
            } else if (line[i] == u'"') {
                quoted = !quoted;
                ++i;
            } else {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    // One block: the pointer array followed by the texts, freed with LocalFree.
    size_t bytes = (words.size() + 1) * sizeof(LPWSTR);
    // An empty line still gives a block holding just the terminating null pointer, with a count of
    // 0.
    for (const auto& w : words) bytes += (w.size() + 1) * sizeof(WCHAR);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block) return nullptr;
    auto** pointers = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + (words.size() + 1) * sizeof(LPWSTR));
    for (size_t k = 0; k < words.size(); ++k) {
        pointers[k] = text;
        text = std::copy(words[k].begin(), words[k].end(), text);
        *text++ = 0;
    }
    pointers[words.size()] = nullptr;
    if (count) *count = static_cast<int>(words.size());
    return pointers;
}

void LocalFree(void* memory) { std::free(memory); }

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void*, void*, BOOL inheritHandles,
                    DWORD, LPVOID, LPCWSTR, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation) {
    // The program must come from the command line's first word; posix_spawnp looks it up in PATH.
    if (!commandLine || !startupInfo || startupInfo->cb != sizeof(STARTUPINFOW) ||
        applicationName) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    // The command line is recorded before it is parsed or started, so tests see it even when
    // starting is turned off.
    state().lastCommandLine = commandLine;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(commandLine, &count);
    if (!words || count == 0) {
        LocalFree(words);
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::vector<std::string> narrow;
    for (int k = 0; k < count; ++k) narrow.push_back(win32_standin::utf16ToUtf8(words[k]));
    LocalFree(words);
    std::vector<char*> argv;
    for (std::string& w : narrow) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // With starting turned off, the call succeeds without starting anything and reports a process
    // id of 0.
    if (state().processStartEnabled) {
        // Without inheritance the program gets the standard streams alone, as on Windows.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Without inheritance, the child keeps only descriptors 0 to 2.
        if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            return fail(static_cast<DWORD>(error));
        }
    }
    // The process and thread handles are null, so CloseHandle has nothing to release.
    if (processInformation) {
        *processInformation = PROCESS_INFORMATION{nullptr, nullptr, static_cast<DWORD>(pid), 0};
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE) { return TRUE; }

// ---- message boxes

namespace {

// The button that changes nothing: Cancel where the box has one, No for a yes/no question, OK for
// a plain notice.
int safeAnswer(UINT type) {
    // The low four bits of the style select the button set, and any set not listed here is
    // answered OK.
    switch (type & 0xF) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

const char* buttonName(int answer) {
    switch (answer) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        default:
            return "?";
    }
}

}  // namespace

// The caption, text and style are recorded before anything answers, so tests can inspect them even
// when the answer was set in advance. After that comes the answer set in advance, then the desktop
// (a nonzero answer means the box was shown there), and last the safe answer printed on standard
// output.
int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    State& s = state();
    s.lastMessageBoxStyle = type;
    s.lastMessageBox = {caption ? std::u16string(caption) : u"", text ? std::u16string(text) : u"",
                        type};
    if (s.messageBoxAnswer) {
        return s.messageBoxAnswer;
    }
    const int answer = safeAnswer(type);
    const std::string captionText = caption ? win32_standin::utf16ToUtf8(caption) : "";
    const std::string messageText = text ? win32_standin::utf16ToUtf8(text) : "";
    if (const int shown = win32_standin::desktopMessageBox(captionText, messageText, type, answer))
        return shown;
    std::fprintf(stdout, "MessageBox \"%s\": \"%s\" shown to no one; answered %s\n",
                 captionText.c_str(), messageText.c_str(), buttonName(answer));
    std::fflush(stdout);
    return answer;
}

// ---- language and adapters

BOOL GetUserPreferredUILanguages(DWORD flags, ULONG* numLanguages, WCHAR* buffer,
                                 ULONG* bufferLength) {
    // The environment is read only on the first call, and only when no list has been set. Only
    // MUI_LANGUAGE_NAME is supported, and an empty list fails.
    State& s = state();
    if (!s.languagesSet) {
        s.languagesSet = true;
        const std::u16string fromEnvironment = languageFromEnvironment();
        if (!fromEnvironment.empty()) s.languages = {fromEnvironment};
    }
    if (flags != MUI_LANGUAGE_NAME || !bufferLength || s.languages.empty()) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string list;
    // Each name is followed by a zero, and one more zero ends the list. For {"de-DE"} that is 7
    // characters. The count is reported even when the buffer turns out to be too small.
    for (const auto& name : s.languages) list += name + u'\0';
    list += u'\0';
    if (numLanguages) *numLanguages = static_cast<ULONG>(s.languages.size());
    if (!buffer) {
        *bufferLength = static_cast<ULONG>(list.size());
        return TRUE;
    }
    if (*bufferLength < list.size()) {
        *bufferLength = static_cast<ULONG>(list.size());
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(list.begin(), list.end(), buffer);
    return TRUE;
}

namespace {

std::string firstLine(const std::filesystem::path& file) {
    // A missing file gives an empty string, which strtol reads as 0.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// "aa:bb:cc:dd:ee:ff" as bytes; empty when the text is not such an address or is all zeros.
std::vector<BYTE> hardwareAddress(const std::string& text) {
    // Each step reads two hex digits, which must be followed by either the end of the text or a
    // ':' with more text after it. More than MAX_ADAPTER_ADDRESS_LENGTH bytes gives an empty
    // result. Example: "00:1a:2b:3c:4d:5e" gives six bytes, while "00:00:00:00:00:00" gives none.
    std::vector<BYTE> bytes;
    bool any = false;
    for (size_t at = 0; at < text.size(); at += 3) {
        const bool pair = at + 2 <= text.size() &&
                          std::isxdigit(static_cast<unsigned char>(text[at])) &&
                          std::isxdigit(static_cast<unsigned char>(text[at + 1]));
        const bool separated =
            at + 2 == text.size() || (text[at + 2] == ':' && at + 3 < text.size());
        if (!pair || !separated || bytes.size() == MAX_ADAPTER_ADDRESS_LENGTH) {
            return {};
        }
        const auto value = static_cast<BYTE>(std::stoul(text.substr(at, 2), nullptr, 16));
        bytes.push_back(value);
        any = any || value != 0;
    }
    return any ? bytes : std::vector<BYTE>{};
}

// The machine's network interfaces in the order of their index, typed as Windows types its
// adapters: a wireless one as IEEE 802.11, an Ethernet one that sits on a device as Ethernet, a
// loopback as loopback, and the rest (bridges, tunnels, virtual Ethernet) as other.
// HOST_NET_CLASS_DIR names another folder of the same form (for tests).
std::vector<win32_standin::Adapter> adaptersOfSystem() {
    namespace fs = std::filesystem;
    // An empty HOST_NET_CLASS_DIR counts as unset.
    const char* given = std::getenv("HOST_NET_CLASS_DIR");
    const fs::path root = given && *given ? given : "/sys/class/net";
    struct Found {
        long index;
        std::string name;
        win32_standin::Adapter adapter;
    };
    std::vector<Found> found;
    std::error_code error;
    // With the error_code overload, a missing folder yields no entries instead of throwing, and
    // GetAdaptersInfo then answers ERROR_NO_DATA.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const fs::path dir = entry.path();
        // When the type file's number is 1, the presence of wireless or phy80211, and then of
        // device, chooses between the two categories above. 772 means loopback. Anything else,
        // including an unreadable file read as 0, means other.
        const long kind = std::strtol(firstLine(dir / "type").c_str(), nullptr, 10);
        UINT type = MIB_IF_TYPE_OTHER;
        if (kind == 1) {
            if (fs::exists(dir / "wireless", error) || fs::exists(dir / "phy80211", error)) {
                type = IF_TYPE_IEEE80211;
            } else if (fs::exists(dir / "device", error)) {
                type = MIB_IF_TYPE_ETHERNET;
            }
        } else if (kind == 772) {
            type = MIB_IF_TYPE_LOOPBACK;
        }
        const long index = std::strtol(firstLine(dir / "ifindex").c_str(), nullptr, 10);
        found.push_back(
            {index, dir.filename().string(), {type, hardwareAddress(firstLine(dir / "address"))}});
    }
    // Sorting by ifindex, with the name breaking ties, makes the order independent of the order
    // the folder lists its entries in.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    std::vector<win32_standin::Adapter> adapters;
    for (Found& f : found) adapters.push_back(std::move(f.adapter));
    return adapters;
}

}  // namespace

// The caller's buffer is used as an array of IP_ADAPTER_INFO linked through Next in list order.
// Index is the position in this list, not the system's ifindex. A null info or a size that is too
// small gets the needed size.
ULONG GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) {
    State& s = state();
    if (!size) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!s.adaptersSet) {
        s.adaptersSet = true;
        s.adapters = adaptersOfSystem();
    }
    if (s.adapters.empty()) {
        return ERROR_NO_DATA;
    }
    const ULONG needed = static_cast<ULONG>(s.adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (!info || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t k = 0; k < s.adapters.size(); ++k) {
        IP_ADAPTER_INFO& a = info[k];
        a = IP_ADAPTER_INFO{};
        a.Next = k + 1 < s.adapters.size() ? &info[k + 1] : nullptr;
        a.Type = s.adapters[k].type;
        a.AddressLength = static_cast<UINT>(
            std::min<size_t>(s.adapters[k].address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
        std::copy_n(s.adapters[k].address.begin(), a.AddressLength, a.Address);
        a.Index = static_cast<DWORD>(k);
    }
    return ERROR_SUCCESS;
}

// ---- common dialogs

namespace {

// A double-zero-ended list of texts, as a filter list is.
std::u16string filterList(LPCWSTR filter) {
    // Each text is copied with its zero, up to the empty text that ends the list, but that final
    // zero is not appended. Example: "Text\0*.txt\0\0" gives "Text\0*.txt\0". A null filter gives
    // an empty string.
    std::u16string out;
    if (!filter) return out;
    while (*filter) {
        std::u16string piece(filter);
        out += piece + u'\0';
        filter += piece.size() + 1;
    }
    return out;
}

// The dialog shown on the desktop (a cancel when no window is shown there).
win32_standin::DialogAnswer askOnDesktop(const OPENFILENAMEW& dialog, bool save) {
    using win32_standin::utf16ToUtf8;
    // A multi-select open asks for several files, and a save asks for one name.
    win32_standin::FileDialogRequest request;
    request.kind = save                                    ? win32_standin::FileDialogKind::Save
                   : (dialog.Flags & OFN_ALLOWMULTISELECT) ? win32_standin::FileDialogKind::OpenMany
                                                           : win32_standin::FileDialogKind::Open;
    request.title = dialog.lpstrTitle ? utf16ToUtf8(dialog.lpstrTitle) : "";
    request.folder = dialog.lpstrInitialDir ? utf16ToUtf8(dialog.lpstrInitialDir) : "";
    // For a save, a name already in lpstrFile is suggested, and its folder, if it has one,
    // replaces the initial folder.
    if (save && dialog.lpstrFile[0]) {
        const std::filesystem::path given(utf16ToUtf8(dialog.lpstrFile));
        request.name = given.filename().string();
        if (given.has_parent_path()) request.folder = given.parent_path().string();
    }
    // Filter texts come in pairs of a shown name and its patterns.
    for (LPCWSTR entry = dialog.lpstrFilter; entry && *entry;) {
        const std::u16string shown(entry);
        entry += shown.size() + 1;
        const std::u16string patterns(entry);
        entry += patterns.size() + 1;
        request.filters.emplace_back(utf16ToUtf8(shown), utf16ToUtf8(patterns));
    }
    const std::vector<std::string> chosen = win32_standin::desktopFileDialog(request);
    win32_standin::DialogAnswer answer;
    answer.cancelled = chosen.empty();
    // Several chosen paths are joined with single zeros; answerFileDialog adds the closing zeros.
    for (size_t k = 0; k < chosen.size(); ++k) {
        if (k) answer.text += u'\0';
        answer.text += win32_standin::utf8ToUtf16(chosen[k]);
    }
    return answer;
}

// A missing struct, a wrong size or a missing lpstrFile fails with 0xFFFF as the extended error,
// before anything is recorded.
BOOL answerFileDialog(OPENFILENAMEW* dialog, bool save) {
    State& s = state();
    if (!dialog || dialog->lStructSize != sizeof(OPENFILENAMEW) || !dialog->lpstrFile) {
        s.dialogError = 0xFFFF;
        return FALSE;
    }
    s.dialogShown = {dialog->Flags, dialog->lpstrInitialDir ? dialog->lpstrInitialDir : u"",
                     dialog->lpstrTitle ? dialog->lpstrTitle : u"", filterList(dialog->lpstrFilter),
                     dialog->nMaxFile};
    // An answer set in advance is used for one dialog only and then cleared, whatever it was.
    const win32_standin::DialogAnswer answer =
        s.dialogAnswerSet ? s.dialogAnswer : askOnDesktop(*dialog, save);
    s.dialogAnswer = {};
    s.dialogAnswerSet = false;
    if (answer.cancelled) {
        s.dialogError = answer.errorCode;
        return FALSE;
    }
    // One path needs room for its end; a list of several texts for the zero that ends the list.
    const bool list = (dialog->Flags & OFN_ALLOWMULTISELECT) != 0;
    // Example: with multi-select, the text "/d\0x\0y" of 6 characters needs 8, for the trailing
    // zero and the zero that ends the list. With an nMaxFile of 7 it fails.
    const size_t needed = answer.text.size() + (list ? 2 : 1);
    if (needed > dialog->nMaxFile) {
        s.dialogError = 0x3003;  // FNERR_BUFFERTOOSMALL
        return FALSE;
    }
    std::copy(answer.text.begin(), answer.text.end(), dialog->lpstrFile);
    std::fill(dialog->lpstrFile + answer.text.size(), dialog->lpstrFile + needed, u'\0');
    s.dialogError = 0;
    return TRUE;
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) { return answerFileDialog(dialog, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) { return answerFileDialog(dialog, true); }
DWORD CommDlgExtendedError() { return state().dialogError; }

// The answer is a heap u16string passed as the item list. SHGetPathFromIDListW reads it and
// CoTaskMemFree deletes it. A cancel answers null.
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* browse) {
    State& s = state();
    if (!browse) return nullptr;
    s.dialogShown = {browse->ulFlags, u"", browse->lpszTitle ? browse->lpszTitle : u"", u"", 0};
    if (browse->lpfn) {
        // The dialog as its callback sees it: a window that takes the initial selection.
        HWND dialog = CreateWindowExW(0, u"#32770", u"", 0, 0, 0, 0, 0, browse->hwndOwner, nullptr,
                                      nullptr, nullptr);
        // A lambda converted to a function pointer cannot capture, so the target for the selection
        // goes through this static. The callback's BFFM_SETSELECTIONW then lands in the recorded
        // initial folder, which the desktop dialog starts from.
        static std::u16string* selection = nullptr;
        selection = &s.dialogShown.initialDir;
        SetWindowLongW(
            dialog, GWL_WNDPROC,
            reinterpret_cast<LONG_PTR>(+[](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
                if (message == BFFM_SETSELECTIONW && lParam)
                    *selection = reinterpret_cast<LPCWSTR>(lParam);
                return 0;
            }));
        browse->lpfn(dialog, BFFM_INITIALIZED, 0, browse->lParam);
        // The window exists only while the callback runs; later messages to its handle are
        // ignored.
        DestroyWindow(dialog);
    }
    // An answer set in advance is used once and then cleared; without one, the desktop folder
    // dialog answers with the first path chosen.
    win32_standin::DialogAnswer answer = s.dialogAnswer;
    if (!s.dialogAnswerSet) {
        win32_standin::FileDialogRequest request;
        request.kind = win32_standin::FileDialogKind::Folder;
        request.title = win32_standin::utf16ToUtf8(s.dialogShown.title);
        request.folder = win32_standin::utf16ToUtf8(s.dialogShown.initialDir);
        const std::vector<std::string> chosen = win32_standin::desktopFileDialog(request);
        answer.cancelled = chosen.empty();
        answer.text = chosen.empty() ? u"" : win32_standin::utf8ToUtf16(chosen[0]);
    }
    s.dialogAnswer = {};
    s.dialogAnswerSet = false;
    return answer.cancelled ? nullptr : new std::u16string(answer.text);
}

BOOL SHGetPathFromIDListW(PIDLIST_ABSOLUTE item, LPWSTR path) {
    auto* chosen = static_cast<std::u16string*>(item);
    // The path is refused unless it and its terminator fit in MAX_PATH characters.
    if (!chosen || !path || chosen->size() >= MAX_PATH) return FALSE;
    std::copy(chosen->begin(), chosen->end(), path);
    path[chosen->size()] = 0;
    return TRUE;
}

void CoTaskMemFree(void* memory) { delete static_cast<std::u16string*>(memory); }

// ---- knobs

namespace win32_standin {

// The rectangle's edges are turned into a position and a size, and the window starts hidden.
HWND createTopLevelWindow(const RECT& rect) {
    return CreateWindowExW(0, u"GLFW30", u"", 0, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

// Setting 0 makes the next GetDeviceCaps ask the desktop again.
void setScreenDpi(int dpi) { state().dpi = dpi; }

void setPreferredLanguages(const std::vector<std::u16string>& names) {
    state().languagesSet = true;
    state().languages = names;
}

void setAdapters(const std::vector<Adapter>& adapters) {
    state().adaptersSet = true;
    state().adapters = adapters;
}

// A nonzero answer is returned for every box; 0 brings back the desktop and the safe answer.
void setMessageBoxAnswer(int answer) { state().messageBoxAnswer = answer; }
void setDialogAnswer(const DialogAnswer& answer) {
    state().dialogAnswer = answer;
    state().dialogAnswerSet = true;
}
DialogShown lastDialog() { return state().dialogShown; }
UINT lastMessageBoxStyle() { return state().lastMessageBoxStyle; }
MessageBoxShown lastMessageBox() { return state().lastMessageBox; }

// Every call rebuilds the vectors from scratch.
void setArguments(int argc, char** argv) {
    g_arguments.clear();
    g_argumentPointers.clear();
    for (int k = 0; k < argc; ++k) g_arguments.push_back(utf8ToUtf16(argv[k]));
    // The pointers are taken only after all the texts are pushed, so no growth of g_arguments can
    // move the strings they point into.
    for (auto& a : g_arguments) g_argumentPointers.push_back(a.data());
    g_argumentPointers.push_back(nullptr);
    __argc = argc;
    __wargv = g_argumentPointers.data();
}

void setWindowMoved(HWND handle, WindowMoved moved, void* user) {
    if (Window* window = asWindow(handle)) {
        window->moved = moved;
        window->movedUser = user;
    }
}

// Unlike MoveWindow, this keeps the window's size and does not call the moved callback.
void placeWindow(HWND handle, int x, int y) {
    if (Window* window = asWindow(handle)) {
        const RECT r = window->rect;
        window->rect = windowRectAt(x, y, r.right - r.left, r.bottom - r.top);
    }
}

HDROP makeDrop(const std::vector<std::u16string>& files) {
    return reinterpret_cast<HDROP>(new Drop{files});
}

// The results follow the order of the window set, which is the order of the window pointers, not
// the order of creation.
std::vector<EditView> shownEdits(HWND parent) {
    std::vector<EditView> edits;
    for (Window* window : state().windows) {
        if (window->parent != parent || !window->visible || window->className != u"Edit") continue;
        const auto handle = reinterpret_cast<HWND>(window);
        // The height is read only while the font is still live; its absolute value is taken, so a
        // negative height also counts. Stars are shown only for a single-line edit.
        const auto* height = static_cast<const int*>(static_cast<void*>(window->font));
        edits.push_back({handle, window->rect, window->text,
                         height && state().fonts.count(window->font) ? std::abs(*height) : 0,
                         (window->style & ES_MULTILINE) != 0, state().focus == handle,
                         window->passwordChar != 0 && !(window->style & ES_MULTILINE)});
    }
    return edits;
}

bool isMenu(HMENU menu) { return asMenu(menu) != nullptr; }

bool acceptsFiles(HWND handle) {
    Window* window = asWindow(handle);
    return window && window->acceptsFiles;
}

// Only the entries directly in this menu are counted; a bad position gives an empty text.
std::u16string menuItemText(HMENU handle, int position) {
    Menu* menu = asMenu(handle);
    return menu && position >= 0 && static_cast<size_t>(position) < menu->entries.size()
               ? menu->entries[static_cast<size_t>(position)].text
               : u"";
}

int liveMenuCount() { return static_cast<int>(state().menus.size()); }

std::u16string lastProcessCommandLine() { return state().lastCommandLine; }
void setProcessStartEnabled(bool enabled) { state().processStartEnabled = enabled; }
void clearLastProcessCommandLine() { state().lastCommandLine.clear(); }
void setModulePath(const std::u16string& path) { state().modulePath = path; }

// Each procedure is cleared before its window is destroyed, so no WM_DESTROY reaches user code or
// edit handlers. Destroying the windows also destroys their menus. The remaining menus are then
// parked, the parked menus and live fonts are deleted, and State is replaced. g_arguments and
// __wargv are not part of State, so reset leaves them as they are.
void reset() {
    State& s = state();
    while (!s.windows.empty()) {
        Window* window = *s.windows.begin();
        window->proc = nullptr;
        DestroyWindow(reinterpret_cast<HWND>(window));
    }
    while (!s.menus.empty()) destroyMenuTree(*s.menus.begin());
    for (Menu* menu : s.freeMenus) delete menu;
    for (void* font : s.fonts) delete static_cast<int*>(font);
    s = State{};
}

}  // namespace win32_standin
