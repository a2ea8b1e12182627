// The menu service: the item tree, its Windows menus, command ids and the log texts.

#include <gtest/gtest.h>

#include <memory>

#include "base/AutoreleasePool.h"
#include "shell/player/PlayerMenuServiceWin.h"
#include "menu_shortcut.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

using player::PlayerMenuItem;
using player::PlayerMenuItemWin;
using player::PlayerMenuServiceWin;

// Each test gets a fresh window and service; TearDown drains the pool before destroying the
// service and discards the teardown's log.
class MenuServiceTest : public testing::Test {
protected:
    void SetUp() override {
        window = win32_standin::createTopLevelWindow(RECT{0, 0, 960, 640});
        service = std::make_unique<PlayerMenuServiceWin>(window);
    }
    void TearDown() override {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        LogCapture quiet;
        service.reset();
        win32_standin::reset();
    }

    // Order 9999 is clamped to the sibling count, so the default appends.
    PlayerMenuItemWin* add(const std::string& id, const std::string& title,
                           const std::string& parent = "", int order = 9999) {
        return static_cast<PlayerMenuItemWin*>(service->addItem(id, title, parent, order));
    }
    // Looks the entry up by command id (FALSE), not position; the tests use it for items inside
    // submenus too.
    MENUITEMINFOW entry(const PlayerMenuItem* item) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        GetMenuItemInfoW(GetMenu(window),
                         static_cast<const PlayerMenuItemWin*>(item)->getCommandId(), FALSE, &info);
        return info;
    }
    std::vector<std::string> ids(const PlayerMenuItemWin* parent) {
        std::vector<std::string> out;
        for (PlayerMenuItemWin* child : parent->getChildren()) out.push_back(child->getMenuId());
        return out;
    }

    HWND window = nullptr;
    std::unique_ptr<PlayerMenuServiceWin> service;
};

TEST_F(MenuServiceTest, ItemsTakeConsecutiveCommandIdsAndAreFoundByThem) {
    PlayerMenuItemWin* view = add("VIEW_MENU", "View");
    PlayerMenuItemWin* zoom = add("ZOOM", "Zoom", "VIEW_MENU");
    ASSERT_TRUE(view && zoom);
    // A child added right after its parent takes the next id.
    EXPECT_EQ(zoom->getCommandId(), view->getCommandId() + 1);
    EXPECT_EQ(service->findItemByCommandId(view->getCommandId()), view);
    // No item answers to command id 0.
    EXPECT_EQ(service->findItemByCommandId(0), nullptr);
    EXPECT_EQ(service->getItem("ZOOM"), zoom);
    EXPECT_EQ(win32_standin::menuItemText(GetMenu(window), 0), u"View");
}

TEST_F(MenuServiceTest, RefusedAdditionsAreLogged) {
    add("VIEW_MENU", "View");
    // Captured after the first add, so only the refusals below are compared.
    LogCapture log;
    EXPECT_EQ(service->addItem("VIEW_MENU", "Again"), nullptr);
    // An empty id and an empty title give the same line.
    EXPECT_EQ(service->addItem("", "Title"), nullptr);
    EXPECT_EQ(service->addItem("ID", ""), nullptr);
    EXPECT_EQ(service->getItem("NOPE"), nullptr);
    EXPECT_EQ(log.text(),
              "MenuServiceWin::addItem() - menu id (VIEW_MENU) is exists\n"
              "MenuServiceWin::addItem() - menuId and title must is non-empty\n"
              "MenuServiceWin::addItem() - menuId and title must is non-empty\n"
              "MenuServiceWin::getItem() - Invalid menu id (NOPE)\n");
}

// A and B append; C at -5 clamps to 0 (C A B); D at 1 gives C D A B; E's unknown parent puts it on
// the bar, appended (C D A B E).
TEST_F(MenuServiceTest, OrderClampsAndChildrenAreRenumbered) {
    add("A", "a");
    add("B", "b");
    add("C", "c", "", -5);
    add("D", "d", "", 1);
    add("E", "e", "NO_SUCH_PARENT");
    std::vector<std::string> order;
    for (int i = 0; i < GetMenuItemCount(GetMenu(window)); ++i) {
        order.push_back(
            win32_standin::utf16ToUtf8(win32_standin::menuItemText(GetMenu(window), i)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "d", "a", "b", "e"}));
    const char* byOrder[] = {"C", "D", "A", "B", "E"};
    // Every sibling's order is renumbered to its position after each insertion.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(service->getItem(byOrder[i])->getOrder(), i) << byOrder[i];
    }
}

TEST_F(MenuServiceTest, FirstChildTurnsItsParentIntoAGroupAndDashIsASeparator) {
    PlayerMenuItemWin* view = add("VIEW_MENU", "View");
    // A leaf has no submenu until its first child arrives.
    EXPECT_FALSE(view->isGroup());
    PlayerMenuItemWin* separator = add("SEP", "-", "VIEW_MENU");
    EXPECT_TRUE(view->isGroup());
    ASSERT_TRUE(win32_standin::isMenu(view->getSubMenu()));
    EXPECT_EQ(entry(view).hSubMenu, view->getSubMenu());
    EXPECT_EQ(entry(separator).fType, static_cast<UINT>(MFT_SEPARATOR));
    EXPECT_EQ(ids(view), (std::vector<std::string>{"SEP"}));
}

TEST_F(MenuServiceTest, EnableCheckAndTitleChangeTheEntryAndTheItem) {
    add("VIEW_MENU", "View");
    PlayerMenuItemWin* item = add("ITEM", "Item", "VIEW_MENU");
    item->setChecked(true);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(entry(item).fState, static_cast<UINT>(MFS_CHECKED));
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    // The entry shows only MFS_GRAYED although the item still reports checked: disabling replaces
    // the whole state.
    EXPECT_EQ(entry(item).fState, static_cast<UINT>(MFS_GRAYED));
    item->setTitle("Größer");
    EXPECT_EQ(item->getTitle(), "Größer");
    // The UTF-8 title reaches the submenu entry as UTF-16.
    EXPECT_EQ(win32_standin::menuItemText(
                  static_cast<PlayerMenuItemWin*>(service->getItem("VIEW_MENU"))->getSubMenu(), 0),
              u"Größer");

    LogCapture log;
    // An empty title is refused, logged, and leaves the old title in place.
    item->setTitle("");
    EXPECT_EQ(item->getTitle(), "Größer");
    EXPECT_EQ(log.text(),
              "MenuServiceWin::setTitle() - can not set menu title to empty, menu id (ITEM)\n");
}

TEST_F(MenuServiceTest, DisabledMenuBarKeepsTopLevelItemsGrey) {
    PlayerMenuItemWin* view = add("VIEW_MENU", "View");
    service->enableMenuBar(false);
    // Disabling the bar greys top-level entries, and the item's own setEnabled(true) cannot lift
    // that.
    EXPECT_EQ(entry(view).fState, static_cast<UINT>(MFS_GRAYED));
    view->setEnabled(true);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(entry(view).fState, static_cast<UINT>(MFS_GRAYED));
    service->enableMenuBar(true);
    // Re-enabling the bar clears the grey.
    EXPECT_EQ(entry(view).fState, static_cast<UINT>(MFS_ENABLED));
}

TEST_F(MenuServiceTest, RemovingAGroupRemovesItsChildrenFirst) {
    add("VIEW_MENU", "View");
    add("ONE", "One", "VIEW_MENU");
    add("TWO", "Two", "VIEW_MENU");
    add("OTHER", "Other");
    // Drained before the capture so only the removal's lines are compared.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    const uint16_t viewId =
        static_cast<PlayerMenuItemWin*>(service->getItem("VIEW_MENU"))->getCommandId();
    // Counted so the removal can be shown to free exactly one menu: VIEW_MENU's submenu, as ONE
    // and TWO are leaves.
    const int menusBefore = win32_standin::liveMenuCount();

    LogCapture log;
    EXPECT_TRUE(service->removeItem("VIEW_MENU"));
    EXPECT_FALSE(service->removeItem("VIEW_MENU"));
    // Children go first in insertion order, each logged as removed then destroyed; only the
    // group's line carries (HMENU), and the second removal only logs the miss.
    EXPECT_EQ(log.text(),
              "MenuServiceWin::removeItem() - remove menu item (ONE)\n"
              "PlayerMenuItemWin::~PlayerMenuItemWin() - ONE\n"
              "MenuServiceWin::removeItem() - remove menu item (TWO)\n"
              "PlayerMenuItemWin::~PlayerMenuItemWin() - TWO\n"
              "MenuServiceWin::removeItem() - remove menu item (VIEW_MENU)\n"
              "PlayerMenuItemWin::~PlayerMenuItemWin() - VIEW_MENU (HMENU)\n"
              "MenuServiceWin::removeItem() - Invalid menu id (VIEW_MENU)\n");
    EXPECT_EQ(service->findItemByCommandId(viewId), nullptr);
    EXPECT_EQ(win32_standin::liveMenuCount(), menusBefore - 1);
    EXPECT_EQ(GetMenuItemCount(GetMenu(window)), 1);
    // OTHER moves up to position 0 once VIEW_MENU leaves.
    EXPECT_EQ(service->getItem("OTHER")->getOrder(), 0);
}

// Deleting a group's entry destroys its submenu; an item freed later must not destroy the menu
// that has since been made under the same handle.
TEST_F(MenuServiceTest, RemovedGroupDoesNotDestroyAMenuMadeAfterIt) {
    // Draining the pool below releases what is left of GROUP; NEXT's submenu, made after GROUP's
    // was destroyed, must survive that and still take children.
    add("GROUP", "Group");
    add("CHILD", "Child", "GROUP");
    {
        LogCapture quiet;
        EXPECT_TRUE(service->removeItem("GROUP"));
    }
    add("NEXT", "Next");
    PlayerMenuItemWin* nextChild = add("NEXT_CHILD", "Next child", "NEXT");
    ASSERT_NE(nextChild, nullptr);
    HMENU made = static_cast<PlayerMenuItemWin*>(service->getItem("NEXT"))->getSubMenu();
    {
        LogCapture quiet;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_TRUE(win32_standin::isMenu(made));
    EXPECT_NE(add("ANOTHER", "Another", "NEXT"), nullptr);
}

// Parents and children hold each other, so a nested tree used to outlive its service.
TEST_F(MenuServiceTest, DestroyingTheServiceFreesTheWholeTree) {
    // Three nested levels under the root; each level owns a submenu except LEAF.
    add("VIEW_MENU", "View");
    add("GROUP", "Group", "VIEW_MENU");
    add("LEAF", "Leaf", "GROUP");
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    LogCapture log;
    service.reset();
    const std::string text = log.text();
    // The root is an item too; "LEAF\n" includes the newline so that a LEAF line without (HMENU)
    // is required, while the other three must carry it.
    for (const char* id : {"__ROOT__ (HMENU)", "VIEW_MENU (HMENU)", "GROUP (HMENU)", "LEAF\n"}) {
        EXPECT_NE(text.find(std::string("PlayerMenuItemWin::~PlayerMenuItemWin() - ") + id),
                  std::string::npos)
            << id << "\n"
            << text;
    }
}

TEST_F(MenuServiceTest, ExistingWindowMenuBecomesTheRoot) {
    // A window that already has a bar: the service adopts that HMENU as its root, adds entries
    // into it, and destroys it with itself.
    HWND other = win32_standin::createTopLevelWindow(RECT{0, 0, 10, 10});
    HMENU bar = CreateMenu();
    SetMenu(other, bar);
    {
        PlayerMenuServiceWin onExisting(other);
        onExisting.addItem("X", "x");
        EXPECT_EQ(GetMenuItemCount(bar), 1);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        LogCapture quiet;
    }
    EXPECT_FALSE(win32_standin::isMenu(bar));
}

TEST(MenuShortcutText, NamesAKeyAfterItsModifiers) {
    using win32_standin::MenuShortcut;
    constexpr unsigned ctrl = win32_standin::kShortcutControl;
    constexpr unsigned shift = win32_standin::kShortcutShift;
    constexpr unsigned alt = win32_standin::kShortcutAlt;
    // Each case gives a text, whether parsing must succeed, and the shortcut it must yield.
    const struct {
        const char* text;
        bool read;
        MenuShortcut shortcut;
    } cases[] = {
        {"Ctrl+R", true, {'R', ctrl}},
        {"ctrl+shift+s", true, {'S', ctrl | shift}},
        {"Alt+Enter", true, {0x0D, alt}},
        {"F5", true, {VK_F5, 0}},
        {"Ctrl+2", true, {'2', ctrl}},
        {"Control+Esc", true, {0x1B, ctrl}},
        {"F12", true, {0x7B, 0}},
        {"F13", false, {}},
        {"Ctrl+", false, {}},
        {"Hyper+R", false, {}},
        {"", false, {}},
        {"Zoom", false, {}},
    };
    // Modifier names match in any case and Control reads like Ctrl; F13, a trailing plus, an
    // unknown modifier, empty text and a bare word are rejected.
    for (const auto& c : cases) {
        MenuShortcut shortcut;
        EXPECT_EQ(win32_standin::parseMenuShortcut(c.text, shortcut), c.read) << c.text;
        // On a failed read the output is not compared.
        if (c.read) {
            EXPECT_EQ(shortcut, c.shortcut) << c.text;
        }
    }
}

TEST_F(MenuServiceTest, ShortcutFindsItsEnabledItemAnywhereInTheTree) {
    add("VIEW_MENU", "View");
    add("SIZES", "Sizes", "VIEW_MENU");
    // PHONE sits two levels down under SIZES, so the search must recurse through groups.
    PlayerMenuItemWin* phone = add("PHONE", "Phone\tCtrl+1", "SIZES");
    PlayerMenuItemWin* zoom = add("ZOOM", "Zoom Out (50%)\tctrl+shift+z", "VIEW_MENU");
    PlayerMenuItemWin* refresh = add("REFRESH", "Refresh\tF5", "VIEW_MENU");
    ASSERT_TRUE(phone && zoom && refresh);
    const auto command = [&](UINT key, unsigned modifiers) {
        return win32_standin::menuShortcutCommand(GetMenu(window), {key, modifiers});
    };
    EXPECT_EQ(command('1', win32_standin::kShortcutControl), phone->getCommandId());
    // The lower-case text ctrl+shift+z matches the key Z.
    EXPECT_EQ(command('Z', win32_standin::kShortcutControl | win32_standin::kShortcutShift),
              zoom->getCommandId());
    EXPECT_EQ(command(VK_F5, 0), refresh->getCommandId());
    // Other modifiers, a greyed item, or a greyed menu bar: the key is not a shortcut.
    EXPECT_EQ(command('1', 0), 0u);
    EXPECT_EQ(command('Z', win32_standin::kShortcutControl), 0u);
    refresh->setEnabled(false);
    EXPECT_EQ(command(VK_F5, 0), 0u);
    service->enableMenuBar(false);
    // With the bar greyed, shortcuts beneath VIEW_MENU stop answering even though PHONE itself is
    // enabled.
    EXPECT_EQ(command('1', win32_standin::kShortcutControl), 0u);
}

}  // namespace

namespace {

// An item taken out of the menu while something still holds it keeps its values: its entry is
// gone, so each change is refused and logged.
TEST_F(MenuServiceTest, HeldItemTakenOutRefusesChanges) {
    // Retaining both before the removal keeps them alive after the service lets go; each setter
    // then finds no entry, logs a failure and keeps the old value.
    add("GROUP", "Group");
    PlayerMenuItemWin* child = add("CHILD", "Child", "GROUP");
    PlayerMenuItemWin* group = static_cast<PlayerMenuItemWin*>(service->getItem("GROUP"));
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    child->retain();
    group->retain();
    {
        LogCapture quiet;
        ASSERT_TRUE(service->removeItem("GROUP"));
    }
    LogCapture log;
    child->setChecked(true);
    child->setEnabled(false);
    child->setTitle("Other");
    group->setTitle("Other");
    EXPECT_FALSE(child->isChecked());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(child->getTitle(), "Child");
    EXPECT_EQ(group->getTitle(), "Group");
    // The tree no longer knows CHILD, though the object is still alive.
    EXPECT_EQ(service->findItem("CHILD"), nullptr);
    const std::string text = log.text();
    for (const char* line : {"setChecked() - set menu checked failed, menu id (CHILD)",
                             "setEnabled() - set menu enabled failed, menu id (CHILD)",
                             "setTitle() - set menu title failed, menu id (CHILD)",
                             "setTitle() - set menu title failed, menu id (GROUP)"}) {
        // Only the presence of each line is checked, not the full log text or its order.
        EXPECT_NE(text.find(std::string("MenuServiceWin::") + line), std::string::npos) << text;
    }
    // The releases drop the last holds taken above; quiet discards whatever they log.
    LogCapture quiet;
    child->release();
    group->release();
}

}  // namespace
