// The menu service against a plain model of its tree: seeded sequences of additions, removals,
// look-ups and item changes, compared after every step with the items, the window's menus, the
// command ids, the shortcuts the menus answer and the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include "base/AutoreleasePool.h"
#include "menu_shortcut.h"
#include "shell/player/PlayerMenuServiceWin.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

using player::PlayerMenuItem;
using player::PlayerMenuItemWin;
using player::PlayerMenuServiceWin;

// One node of the reference tree; each field holds what the service's item or its menu entry must
// show after every step.
struct ModelItem {
    std::string id;
    std::string title;
    ModelItem* parent = nullptr;
    uint16_t commandId = 0;
    // Set once the item gets its first child and never cleared, so an item whose children were all
    // removed stays a group, submenu included.
    bool group = false;
    bool enabled = true;
    bool checked = false;
    // Changed only on top-level items by enableBar; nested items keep true, so only their own
    // enabled flag greys them.
    bool barEnabled = true;
    // The MENUITEMINFOW state the entry must carry, kept apart from enabled and checked because
    // each setter overwrites it whole.
    UINT shownState = 0;
    std::vector<std::unique_ptr<ModelItem>> children;
};

// Reference implementation of the menu service: it applies the same operations to ModelItem nodes
// and builds the log text the service is expected to write.
class MenuModel {
public:
    // nextId is the service's last handed-out command id; add pre-increments, so the first model
    // item gets nextId + 1.
    explicit MenuModel(uint16_t nextId) : _next(nextId) { _root.id = "__ROOT__"; }

    // Skips the root, so "__ROOT__" finds nothing until an item of that id is added; add's
    // duplicate check keeps ids unique.
    ModelItem* find(const std::string& id) {
        ModelItem* found = nullptr;
        walk(&_root, [&](ModelItem* item) {
            if (item != &_root && item->id == id) found = item;
        });
        return found;
    }
    std::vector<ModelItem*> all() {
        std::vector<ModelItem*> out;
        walk(&_root, [&](ModelItem* item) {
            if (item != &_root) out.push_back(item);
        });
        return out;
    }
    ModelItem& root() { return _root; }

    // Answers the new command id, or 0 when refused; the log line goes to log.
    uint16_t add(const std::string& id, const std::string& title, const std::string& parentId,
                 int order, std::string& log) {
        // Checked before the duplicate test, so an empty id or title gives only this line; no
        // refused path takes a command id.
        if (id.empty() || title.empty()) {
            log += "MenuServiceWin::addItem() - menuId and title must is non-empty\n";
            return 0;
        }
        if (find(id)) {
            log += "MenuServiceWin::addItem() - menu id (" + id + ") is exists\n";
            return 0;
        }
        ModelItem* parent = parentId.empty() ? nullptr : find(parentId);
        if (!parent) parent = &_root;
        parent->group = true;
        auto item = std::make_unique<ModelItem>();
        item->id = id;
        item->title = title;
        item->parent = parent;
        item->commandId = ++_next;
        const int count = static_cast<int>(parent->children.size());
        // Out-of-range orders clamp: with two siblings, 9999 becomes 2 (appended) and -5 becomes 0
        // (first).
        const int position = std::clamp(order, 0, count);
        parent->children.insert(parent->children.begin() + position, std::move(item));
        return _next;
    }

    bool remove(const std::string& id, std::string& log) {
        ModelItem* item = find(id);
        if (!item) {
            log += "MenuServiceWin::removeItem() - Invalid menu id (" + id + ")\n";
            return false;
        }
        removeTree(item, log);
        return true;
    }

    // Touches only top-level entries and not their enabled flags; enabling the bar shows each as
    // state 0 whatever its own enabled or checked flag.
    void enableBar(bool flag) {
        for (auto& child : _root.children) {
            child->shownState = flag ? 0 : MFS_GRAYED;
            child->barEnabled = flag;
        }
    }
    // Greys when the item is disabled or, for a top-level item, when the bar is disabled; the new
    // state replaces any checked bit, so checking then disabling shows only MFS_GRAYED.
    static void setEnabled(ModelItem* item, bool flag) {
        item->enabled = flag;
        item->shownState = flag && item->barEnabled ? 0 : MFS_GRAYED;
    }
    static void setChecked(ModelItem* item, bool flag) {
        item->checked = flag;
        // Replaces the whole state, so unchecking a disabled item shows it as 0, not greyed.
        item->shownState = flag ? MFS_CHECKED : 0;
    }
    static void setTitle(ModelItem* item, const std::string& title, std::string& log) {
        // An empty title is refused and logged; "-" is accepted and turns the entry into a
        // separator for compareMenu.
        if (title.empty()) {
            log += "MenuServiceWin::setTitle() - can not set menu title to empty, menu id (" +
                   item->id + ")\n";
            return;
        }
        item->title = title;
    }

    // The command of the first item, in menu order, not greyed and not under a greyed entry,
    // whose title names the pressed shortcut.
    static UINT shortcut(const ModelItem& menu, const win32_standin::MenuShortcut& pressed) {
        for (const auto& child : menu.children) {
            // Separators and greyed entries are skipped; a greyed group hides every shortcut
            // beneath it.
            if (child->title == "-" || (child->shownState & MFS_GRAYED)) continue;
            if (child->group) {
                // A group's own title is never read for a shortcut; only its children are
                // searched, depth first, and the first hit wins.
                if (const UINT command = shortcut(*child, pressed)) return command;
                continue;
            }
            // Only the text after the first tab can name a shortcut; One and Again both name
            // Ctrl+1, and whichever comes earlier in menu order wins.
            const size_t tab = child->title.find('\t');
            win32_standin::MenuShortcut named;
            if (tab != std::string::npos &&
                win32_standin::parseMenuShortcut(std::string_view(child->title).substr(tab + 1),
                                                 named) &&
                named == pressed)
                return child->commandId;
        }
        return 0;
    }

private:
    template <typename F>
    static void walk(ModelItem* item, const F& visit) {
        visit(item);
        for (auto& child : item->children) walk(child.get(), visit);
    }
    // Children go first, always the front one, because each recursive call erases that child from
    // the vector; the log is therefore post-order, children before their group, and both lines
    // precede the erase that destroys the node.
    void removeTree(ModelItem* item, std::string& log) {
        while (!item->children.empty()) removeTree(item->children.front().get(), log);
        log += "MenuServiceWin::removeItem() - remove menu item (" + item->id + ")\n";
        log += "PlayerMenuItemWin::~PlayerMenuItemWin() - " + item->id +
               (item->group ? " (HMENU)\n" : "\n");
        auto& siblings = item->parent->children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                    [&](const auto& child) { return child.get() == item; }));
    }

    ModelItem _root;
    uint16_t _next;
};

class MenuServiceModelTest : public testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so the next test starts with reset
    // win32_standin state.
    void TearDown() override { win32_standin::reset(); }

    // The first difference between the window's menu under the model's item and the model.
    static std::string compareMenu(HMENU menu, const ModelItem& model, const std::string& path) {
        const int count = GetMenuItemCount(menu);
        if (count != static_cast<int>(model.children.size())) {
            return path + ": " + std::to_string(count) + " entries, model " +
                   std::to_string(model.children.size());
        }
        for (int i = 0; i < count; ++i) {
            const ModelItem& child = *model.children[static_cast<size_t>(i)];
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU;
            const std::string where = path + "/" + child.id;
            if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
                return where + ": no entry";
            // The model marks a separator only by the title "-"; a separator's text is not
            // compared.
            const UINT type = child.title == "-" ? MFT_SEPARATOR : MFT_STRING;
            std::ostringstream out;
            if (info.wID != child.commandId)
                out << " id " << info.wID << " model " << child.commandId;
            if (info.fType != type) out << " type " << info.fType << " model " << type;
            if (info.fState != child.shownState)
                out << " state " << info.fState << " model " << child.shownState;
            if ((info.hSubMenu != nullptr) != child.group)
                out << " submenu " << (info.hSubMenu != nullptr);
            if (child.title != "-" &&
                win32_standin::utf16ToUtf8(win32_standin::menuItemText(menu, i)) != child.title)
                out << " text differs";
            if (!out.str().empty()) return where + ":" + out.str();
            if (child.group) {
                const std::string inner = compareMenu(info.hSubMenu, child, where);
                if (!inner.empty()) return inner;
            }
        }
        return "";
    }

    // The first difference between the service's items and the model's.
    static std::string compareItems(PlayerMenuServiceWin& service, MenuModel& model) {
        // Walks the model's items and looks each up by id; extra items in the service show up
        // instead in compareMenu's entry counts.
        for (ModelItem* m : model.all()) {
            auto* item = static_cast<PlayerMenuItemWin*>(service.findItem(m->id));
            if (!item) return m->id + ": not found";
            const auto& siblings = m->parent->children;
            // The item's index among its model siblings, which getOrder must match after any
            // insert or removal renumbers them.
            const int index =
                static_cast<int>(std::find_if(siblings.begin(), siblings.end(),
                                              [&](const auto& c) { return c.get() == m; }) -
                                 siblings.begin());
            std::ostringstream out;
            if (item->getTitle() != m->title) out << " title " << item->getTitle();
            if (item->getOrder() != index)
                out << " order " << item->getOrder() << " model " << index;
            if (item->isGroup() != m->group) out << " group " << item->isGroup();
            if (item->isEnabled() != m->enabled) out << " enabled " << item->isEnabled();
            if (item->isChecked() != m->checked) out << " checked " << item->isChecked();
            if (item->getCommandId() != m->commandId) out << " command id " << item->getCommandId();
            if (service.findItemByCommandId(m->commandId) != item)
                out << " not found by command id";
            if (item->getChildren().size() != m->children.size()) out << " children";
            if (!out.str().empty()) return m->id + ":" + out.str();
        }
        return "";
    }
};

TEST_F(MenuServiceModelTest, SeededOperationSequencesMatchTheModel) {
    // Ids repeat across steps to force duplicates and removals of absent items; "__ROOT__" checks
    // that the service treats it like any other id.
    const std::vector<std::string> ids = {"VIEW", "FILE", "ZOOM", "A",       "B",
                                          "C",    "D",    "E",    "__ROOT__"};
    // Empty titles are refused, "-" makes separators, the emoji needs a UTF-16 surrogate pair, and
    // the tab titles give shortcuts, two naming Ctrl+1 and one in lower case.
    const std::vector<std::string> titles = {"",
                                             "-",
                                             "View",
                                             "Größer \U0001F600",
                                             "One\tCtrl+1",
                                             "Two\tctrl+2",
                                             "Again\tCtrl+1",
                                             "Reload\tF5",
                                             "Shifted\tCtrl+Shift+1"};
    const std::vector<win32_standin::MenuShortcut> keys = {
        {'1', win32_standin::kShortcutControl},
        {'2', win32_standin::kShortcutControl},
        {'1', win32_standin::kShortcutControl | win32_standin::kShortcutShift},
        {VK_F5, 0}};
    // 150 seeds of 60 steps each; a failure names seed and step, and reseeding mt19937 with that
    // seed replays the same operations.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](const auto& list) { return list[random() % list.size()]; };
        HWND window = win32_standin::createTopLevelWindow(RECT{0, 0, 480, 320});
        auto service = std::make_unique<PlayerMenuServiceWin>(window);
        // Command ids are process-wide, so each seed first adds and removes a probe to learn the
        // last id used; the model starts there and expects its first item at base + 1.
        uint16_t base = 0;
        {
            LogCapture quiet;
            base = static_cast<PlayerMenuItemWin*>(service->addItem("PROBE", "p"))->getCommandId();
            service->removeItem("PROBE");
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        }
        MenuModel model(base);
        // Command ids of every item removed so far in this seed; each must stay unfindable at
        // every later step.
        std::vector<uint16_t> gone;
        for (int step = 0; step < 60; ++step) {
            std::string expectedLog;
            std::string op;
            std::string answerDiff;
            LogCapture log;
            // 0-3 add, 4-5 remove, 6 menu bar, 7 getItem, 8-9 change a live item: additions make
            // up about 40% so the tree keeps growing.
            const unsigned kind = random() % 10;
            std::vector<ModelItem*> live = model.all();
            if (kind < 4) {
                const std::string id = pick(ids);
                const std::string title = pick(titles);
                const unsigned parentKind = random() % 4;
                // Kinds 0 (empty) and 1 (unknown) both put the item on the bar; otherwise any
                // listed id, present or not.
                const std::string parent = parentKind == 0   ? ""
                                           : parentKind == 1 ? "NOPE"
                                                             : pick(ids);
                const int orders[] = {9999, -5, 0, 1, 2, 3};
                const int order = orders[random() % 6];
                op = "add " + id + " '" + title + "' under '" + parent + "' at " +
                     std::to_string(order);
                const uint16_t command = model.add(id, title, parent, order, expectedLog);
                auto* item =
                    static_cast<PlayerMenuItemWin*>(service->addItem(id, title, parent, order));
                // The service must succeed exactly when the model does and hand out the same
                // command id.
                if ((item != nullptr) != (command != 0) ||
                    (item && item->getCommandId() != command)) {
                    answerDiff = "answer " + std::to_string(item ? item->getCommandId() : 0) +
                                 " model " + std::to_string(command);
                }
            } else if (kind < 6) {
                const std::string id =
                    live.empty() || random() % 4 == 0 ? pick(ids) : pick(live)->id;
                op = "remove " + id;
                std::vector<uint16_t> before;
                for (ModelItem* m : live) before.push_back(m->commandId);
                const bool expected = model.remove(id, expectedLog);
                if (service->removeItem(id) != expected) answerDiff = "answer differs";
                for (uint16_t c : before) {
                    bool still = false;
                    for (ModelItem* m : model.all()) still = still || m->commandId == c;
                    if (!still) gone.push_back(c);
                }
            } else if (kind == 6) {
                const bool flag = random() % 2;
                op = std::string("enableMenuBar ") + (flag ? "true" : "false");
                model.enableBar(flag);
                service->enableMenuBar(flag);
            } else if (kind == 7) {
                const std::string id = pick(ids);
                op = "getItem " + id;
                ModelItem* m = model.find(id);
                // getItem logs only on a miss; a hit adds nothing to the expected log.
                if (!m) expectedLog = "MenuServiceWin::getItem() - Invalid menu id (" + id + ")\n";
                PlayerMenuItem* item = service->getItem(id);
                if ((item != nullptr) != (m != nullptr)) answerDiff = "answer differs";
            } else if (!live.empty()) {
                ModelItem* m = pick(live);
                PlayerMenuItem* item = service->findItem(m->id);
                // compareItems already matched every live item at the previous step, so a miss
                // here stops the seed.
                ASSERT_NE(item, nullptr) << "seed " << seed << " step " << step << " " << m->id;
                const bool flag = random() % 2;
                switch (random() % 3) {
                    case 0: {
                        const std::string title = pick(titles);
                        op = "setTitle " + m->id + " '" + title + "'";
                        MenuModel::setTitle(m, title, expectedLog);
                        item->setTitle(title);
                        break;
                    }
                    case 1:
                        op = "setEnabled " + m->id + (flag ? " true" : " false");
                        MenuModel::setEnabled(m, flag);
                        item->setEnabled(flag);
                        break;
                    default:
                        op = "setChecked " + m->id + (flag ? " true" : " false");
                        MenuModel::setChecked(m, flag);
                        item->setChecked(flag);
                        break;
                }
            }
            // Drained inside the step while log still captures, so anything the drain logs is
            // compared with this step's expected text.
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            const std::string context =
                "seed " + std::to_string(seed) + " step " + std::to_string(step) + " (" + op + ")";
            ASSERT_EQ(answerDiff, "") << context;
            ASSERT_EQ(log.text(), expectedLog) << context;
            ASSERT_EQ(compareMenu(GetMenu(window), model.root(), ""), "") << context;
            ASSERT_EQ(compareItems(*service, model), "") << context;
            for (uint16_t c : gone) {
                ASSERT_EQ(service->findItemByCommandId(c), nullptr) << context << " command " << c;
            }
            // menuShortcutCommand reads the window's menus; MenuModel::shortcut gives the expected
            // command, 0 when no visible entry names the key.
            for (const auto& key : keys) {
                ASSERT_EQ(win32_standin::menuShortcutCommand(GetMenu(window), key),
                          MenuModel::shortcut(model.root(), key))
                    << context << " key " << key.virtualKey << "+" << key.modifiers;
            }
        }
        // Destroying the service logs its remaining items; quiet discards those lines, and reset
        // clears the window before the next seed.
        LogCapture quiet;
        service.reset();
        win32_standin::reset();
    }
}

}  // namespace
