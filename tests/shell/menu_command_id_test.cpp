// Command ids are process-wide: the first item ever made takes 4097, and ids are not reused.

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "shell/player/PlayerMenuServiceWin.h"
#include "shell_test_support.h"
#include "win32_control.h"

TEST(MenuCommandIds, StartAt4097AndAreNeverReused) {
    HWND window = win32_standin::createTopLevelWindow(RECT{0, 0, 960, 640});
    {
        // Scoped so the service is destroyed before the window state is reset.
        player::PlayerMenuServiceWin service(window);
        player::PlayerMenuItem* first = service.addItem("FIRST", "First");
        EXPECT_EQ(service.findItemByCommandId(4097), first);
        // Refused for its duplicate id, and the refusal takes no command id, since SECOND below
        // still gets 4098.
        EXPECT_EQ(service.addItem("FIRST", "Again"), nullptr);
        LogCapture quiet;
        EXPECT_TRUE(service.removeItem("FIRST"));
        // Removing FIRST also drops its id from the command-id lookup.
        EXPECT_EQ(service.findItemByCommandId(4097), nullptr);
        player::PlayerMenuItem* second = service.addItem("SECOND", "Second");
        // 4098, not the freed 4097: command ids keep counting after a removal.
        EXPECT_EQ(service.findItemByCommandId(4098), second);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    win32_standin::reset();
}
