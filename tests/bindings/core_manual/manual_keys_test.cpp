// The hand-written core keys against bindings/core/manual_keys.lua: the started host's
// registration stores exactly the listed keys, and the check it runs finds a key stored but not
// listed, a listed key not stored and a key stored though marked not built.

#include <string>
#include <vector>

#include "bindings/support/manual_keys.h"
#include "tests/bindings/binding_fixture.h"

namespace bindings_test {
namespace {

using bindings::ManualKey;

TEST_F(HostFixture, CoreRegistrationStoresExactlyTheListedKeys) {
    ASSERT_TRUE(bindings::manual_keys_checked())
        << "the check runs with HOST_CHECK_MANUAL_KEYS set";
    EXPECT_EQ(bindings::manual_key_problems_found(), std::vector<std::string>{});
}

// Each case: a chunk storing keys into class tables (the extenders), the list, the problems.
struct Case {
    // Label for the case; the name generator at the end of this file turns each character that is
    // not a letter into '_' to make the gtest parameter name.
    const char* name;
    // Lua chunk run in the host state that writes functions or values into registry class tables,
    // as the hand-written registration would.
    const char* extend;
    // Entries given without the end marker; each test copies them and appends the all-null entry
    // itself before handing data() over.
    std::vector<ManualKey> list;
    // Expected messages in the order the check returns them; an empty vector means list and tables
    // agree.
    std::vector<std::string> problems;
};

// Each instantiated case runs both tests below on a freshly started host, so the registry tables
// the chunk edits start from the host's own registration.
class ManualKeyCheck : public HostFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ManualKeyCheck, FindsWhatTheListAndTheTablesDisagreeOn) {
    const Case& c = GetParam();
    std::vector<ManualKey> list = c.list;
    // The check functions receive only data(), with no length, so the appended {nullptr, nullptr,
    // false} entry is what marks the end of the list.
    list.push_back({nullptr, nullptr, false});
    // Snapshot taken before the chunk runs, so the comparison sees only what the chunk itself
    // stores, not the functions the host already registered.
    const auto before = bindings::class_functions(L, "cc.");
    ASSERT_EQ(run(c.extend), "");
    EXPECT_EQ(
        bindings::manual_key_problems(before, bindings::class_functions(L, "cc."), list.data()),
        c.problems);
}

// The check run at start-up finds the same through its own two looks.
const char* g_extend = nullptr;
// The callback handed to stored_key_problems has no captures, so the chunk to run and any error it
// raises travel through these two globals.
std::string g_extendError;

TEST_P(ManualKeyCheck, StartUpCheckFindsTheSame) {
    const Case& c = GetParam();
    std::vector<ManualKey> list = c.list;
    list.push_back({nullptr, nullptr, false});
    g_extend = c.extend;
    const auto problems = bindings::stored_key_problems(L, "cc.", list.data(), [](lua_State* S) {
        // The top is saved and restored so an error message left by luaL_dostring does not stay on
        // the stack the check goes on using.
        const int top = lua_gettop(S);
        g_extendError = luaL_dostring(S, g_extend) != 0 ? lua_tostring(S, -1) : "";
        lua_settop(S, top);
    });
    EXPECT_EQ(g_extendError, "");
    EXPECT_EQ(problems, c.problems);
}

// Assumes both cc.Node and cc.Sprite tables already exist in the registry; if either were missing,
// indexing nil would raise and the run check would fail.
constexpr char kStoreTwo[] =
    "local r = debug.getregistry() "
    "r['cc.Node'].extraKey = function() end "
    "r['cc.Sprite'].setBlendFunc = function() end";

// In the grown case only keys whose value is a function count, so the 300 boolean keys go
// unreported and the replaced setPosition is the one problem; the last case stores nothing, so its
// listed, built key is reported as not stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManualKeyCheck,
    ::testing::Values(
        Case{"agree",
             kStoreTwo,
             {{"cc.Node", "extraKey", true}, {"cc.Sprite", "setBlendFunc", true}},
             {}},
        Case{"stored, not listed",
             kStoreTwo,
             {{"cc.Node", "extraKey", true}},
             {"cc.Sprite:setBlendFunc is stored by the hand-written registration but not listed "
              "in manual_keys.lua"}},
        Case{"listed, not stored",
             kStoreTwo,
             {{"cc.Node", "extraKey", true},
              {"cc.Sprite", "setBlendFunc", true},
              {"cc.Layer", "missing", true}},
             {"cc.Layer:missing is listed in manual_keys.lua but the hand-written registration "
              "did not store it"}},
        Case{"listed and not built, not stored",
             kStoreTwo,
             {{"cc.Node", "extraKey", true},
              {"cc.Sprite", "setBlendFunc", true},
              {"cc.Layer", "later", false}},
             {}},
        Case{"stored though marked not built",
             kStoreTwo,
             {{"cc.Node", "extraKey", false}, {"cc.Sprite", "setBlendFunc", true}},
             {"cc.Node:extraKey is stored by the hand-written registration but marked not built "
              "in manual_keys.lua"}},
        Case{"a table that grew has one function replaced",
             "local t = debug.getregistry()['cc.Node'] "
             "for i = 1, 300 do t['grown' .. i] = true end "
             "t.setPosition = function() end",
             {},
             {"cc.Node:setPosition is stored by the hand-written registration but not listed in "
              "manual_keys.lua"}},
        Case{"an unchanged table stores nothing",
             "local unused = 1",
             {{"cc.Node", "registerScriptHandler", true}},
             {"cc.Node:registerScriptHandler is listed in manual_keys.lua but the hand-written "
              "registration did not store it"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Example: "stored, not listed" becomes "stored__not_listed", since the comma and the
        // space each turn into '_'.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ? *p : '_';
        return name;
    });

}  // namespace
}  // namespace bindings_test
