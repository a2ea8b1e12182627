#pragma once

namespace cocos2d {

// The user's locale name ("de_DE.UTF-8"): the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty; null when none is. The game's language and the player's menus both follow it.
const char* userLocale();

}  // namespace cocos2d
