#pragma once
// Menu shortcuts: the text after a tab in a menu item's title ("Zoom Out\tCtrl+2") names a key
// with modifiers; pressing that key in the window does what clicking the item does.

#include <string_view>

#include "windows.h"

namespace win32_standin {

// Modifier bits of a shortcut, as an accelerator table holds them.
constexpr unsigned kShortcutShift = 0x04;
constexpr unsigned kShortcutControl = 0x08;
constexpr unsigned kShortcutAlt = 0x10;

struct MenuShortcut {
    UINT virtualKey = 0;  // 'A'..'Z', '0'..'9', VK_F1..VK_F12, or another named key
    unsigned modifiers = 0;
    bool operator==(const MenuShortcut&) const = default;
};

// Reads "Ctrl+Shift+S", "F5", "Alt+Enter" (modifier and key names in any case); false for an
// empty or unknown text, which then is only shown.
bool parseMenuShortcut(std::string_view text, MenuShortcut& shortcut);

// The command id of the first enabled item of the menu tree (greyed items and the items under a
// greyed submenu are skipped) whose shortcut is the pressed one; 0 when there is none.
UINT menuShortcutCommand(HMENU menu, const MenuShortcut& pressed);

}  // namespace win32_standin
