/*
 * Parses the shortcut text after a tab in a menu item's title into a key code plus modifier bits,
 * and searches a menu tree for the enabled item whose shortcut equals a pressed one.
 * parseMenuShortcut splits the text on '+': every word but the last must be a modifier, and the
 * last must be a key. keyNamed resolves that key from a letter, a digit, an F-number or a table of
 * names. menuShortcutCommand reads each item's title through menuItemText, parses it the same way
 * and returns the first matching command id, found depth-first.
 */
#include "menu_shortcut.h"

#include <cctype>
#include <string>

#include "win32_control.h"

namespace win32_standin {

namespace {

// The comparison ignores case byte by byte, and the lengths must be equal, so "Ctrl" never matches
// "Control"; both spellings are listed separately where they are accepted.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

UINT keyNamed(std::string_view name) {
    if (name.size() == 1) {
        const auto c =
            static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return 0;
    }
    // This branch takes "F1" to "F12". The size limit allows at most two digits, and "F5" gives
    // 0x6F + 5 = 0x74. "F0", "F13" and "Fx" give 0, and a lone "F" was already taken above as a
    // letter.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return 0;
            number = number * 10 + (c - '0');
        }
        return number >= 1 && number <= 12 ? static_cast<UINT>(0x6F + number) : 0;
    }
    static constexpr struct {
        std::string_view name;
        UINT key;
    } kNamed[] = {{"Enter", 0x0D}, {"Return", 0x0D}, {"Esc", 0x1B},      {"Escape", 0x1B},
                  {"Space", 0x20}, {"Tab", 0x09},    {"Del", 0x2E},      {"Delete", 0x2E},
                  {"Ins", 0x2D},   {"Insert", 0x2D}, {"Home", 0x24},     {"End", 0x23},
                  {"PgUp", 0x21},  {"PgDn", 0x22},   {"Left", 0x25},     {"Up", 0x26},
                  {"Right", 0x27}, {"Down", 0x28},   {"Backspace", 0x08}};
    // A name matches in any case; 0 means an unknown name, which parseMenuShortcut treats as a
    // failure.
    for (const auto& named : kNamed)
        if (sameWord(name, named.name)) return named.key;
    return 0;
}

}  // namespace

bool parseMenuShortcut(std::string_view text, MenuShortcut& shortcut) {
    MenuShortcut parsed;
    while (true) {
        // Searching from index 1 keeps a '+' in the first place inside the word, so a leading '+'
        // never makes an empty word; such a word then fails as a modifier or a key.
        const size_t plus = text.find('+', 1);
        const std::string_view word = text.substr(0, plus);
        // An empty text or a trailing '+' (as in "Ctrl+") leaves an empty word and fails.
        if (word.empty()) return false;
        if (plus == std::string_view::npos) {
            parsed.virtualKey = keyNamed(word);
            if (!parsed.virtualKey) return false;
            // The caller's shortcut is written only on success. A repeated modifier just sets the
            // same bit again.
            shortcut = parsed;
            return true;
        }
        if (sameWord(word, "Ctrl") || sameWord(word, "Control"))
            parsed.modifiers |= kShortcutControl;
        else if (sameWord(word, "Shift"))
            parsed.modifiers |= kShortcutShift;
        else if (sameWord(word, "Alt"))
            parsed.modifiers |= kShortcutAlt;
        else
            return false;
        text.remove_prefix(plus + 1);
    }
}

UINT menuShortcutCommand(HMENU menu, const MenuShortcut& pressed) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        // Separators and greyed items are skipped before any descent, so nothing under a greyed
        // submenu can match.
        if ((info.fType & MFT_SEPARATOR) || (info.fState & MFS_GRAYED)) continue;
        if (info.hSubMenu) {
            if (const UINT command = menuShortcutCommand(info.hSubMenu, pressed)) return command;
            continue;
        }
        // Only the text after the first tab is parsed; a title with no tab or with an unparsable
        // shortcut never matches. Example: "Zoom Out\tCtrl+2" parses to the key '2' with the
        // control bit.
        const std::string title = utf16ToUtf8(menuItemText(menu, i));
        const size_t tab = title.find('\t');
        MenuShortcut shortcut;
        if (tab != std::string::npos &&
            parseMenuShortcut(std::string_view(title).substr(tab + 1), shortcut) &&
            shortcut == pressed)
            return info.wID;
    }
    return 0;
}

}  // namespace win32_standin
