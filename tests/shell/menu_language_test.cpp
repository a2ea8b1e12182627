// The View menu speaks the user's language: its titles go through the project's "lang" table
// with the language the user names first (the table and the language are read once per process,
// so this runs in a program of its own).

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "shell/app/SimulatorWin.h"
#include "shell/player/PlayerWin.h"
#include "shell_test_support.h"
#include "win32_control.h"

TEST(MenuLanguage, ViewMenuTitlesComeFromTheTableInTheUsersLanguage) {
    TempDir project;
    project.write("lang", R"({"de-DE":{"View":"Ansicht"},"en-US":{"View":"Looks","Zoom":"Z"}})");
    cocos2d::FileUtils::getInstance()->addSearchPath(project.path());
    win32_standin::setPreferredLanguages({u"en-US", u"de-DE"});
    HWND window = win32_standin::createTopLevelWindow(RECT{0, 0, 960, 640});
    player::PlayerWin* player = player::PlayerWin::create(window);
    SimulatorWin* shell = SimulatorWin::getInstance();
    shell->setGLWindow(window);
    {
        LogCapture quiet;
        shell->buildMenus();
    }
    HMENU bar = GetMenu(window);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(win32_standin::menuItemText(bar, 0), u"Looks");
    // A key the language's table lacks shows as itself.
    auto* zoom = player->getMenuService()->getItem("VIEW_SCALE_MENU_100");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->getTitle(), "Zoom Out (100%)");

    LogCapture quiet;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::Director::destroyInstance();
    delete shell;
    player->release();
    win32_standin::reset();
}
