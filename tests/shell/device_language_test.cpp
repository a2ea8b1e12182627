// Device information and the language table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/FileUtils.h"
#include "shell/device/DeviceInfo.h"
#include "shell/device/LanguageTable.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

// Fixture that calls win32_standin::reset() after each test, so preferred languages and adapters
// set through win32_standin by one test do not carry into the next.
class DeviceTest : public testing::Test {
protected:
    void TearDown() override { win32_standin::reset(); }
};

// A list set by hand decides alone: its first entry is returned unchanged ("en-US" wins over
// "de-DE"). An explicitly empty list gives "en", while the next test uses reset() so that the
// locale is read instead.
TEST_F(DeviceTest, UiLanguageIsTheFirstPreferredNameOrEnglish) {
    win32_standin::setPreferredLanguages({u"en-US", u"de-DE"});
    EXPECT_EQ(DeviceInfo::detectUiLanguage(), "en-US");
    win32_standin::setPreferredLanguages({u"pt-BR"});
    EXPECT_EQ(DeviceInfo::detectUiLanguage(), "pt-BR");
    win32_standin::setPreferredLanguages({});
    EXPECT_EQ(DeviceInfo::detectUiLanguage(), "en");
}

// Without a list set by hand the user's language comes from the locale, as the game's own does
// ("cc.Application:getCurrentLanguageCode"): the first of LC_ALL, LC_MESSAGES and LANG that is set
// (the menus used to read LANG alone, so they could speak another language than the game).
TEST_F(DeviceTest, UiLanguageFollowsTheLocaleAsTheGameDoes) {
    // Fields follow the order of the three variables; nullptr means unset. In the second case the
    // empty LC_ALL counts as not set, so LC_MESSAGES "fr_FR.UTF-8@euro" is used: the encoding and
    // modifier are dropped and "_" becomes "-", giving "fr-FR". "C" and no variable at all both
    // give "en".
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    } cases[] = {{"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de-DE"},
                 {"", "fr_FR.UTF-8@euro", "en_US.UTF-8", "fr-FR"},
                 {nullptr, nullptr, "pt_BR", "pt-BR"},
                 {nullptr, nullptr, "C", "en"},
                 {nullptr, nullptr, nullptr, "en"}};
    // Index i pairs each name with the value of the same position in Case.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The caller's values are saved so they can be put back at the end; names that were unset are
    // not saved and stay unset after the restore.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    }
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        // Clears any language list set by hand, so detectUiLanguage falls back to the environment
        // just written.
        win32_standin::reset();
        // The expected text is streamed so a failing case names itself.
        EXPECT_EQ(DeviceInfo::detectUiLanguage(), c.expected) << c.expected;
    }
    // Every name is unset before the saved ones are set again, so a variable the test set but the
    // caller lacked does not remain.
    for (const char* name : names) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

// Wireless comes first and is passed over. The second Ethernet entry carries eight address bytes
// and is passed over as well, so the six-byte one is taken. Its address is written as uppercase
// hex pairs joined by "-".
TEST_F(DeviceTest, AdapterAddressIsTheFirstEthernetOne) {
    std::string mac;
    win32_standin::setAdapters(
        {{IF_TYPE_IEEE80211, {1, 2, 3, 4, 5, 6}},
         {MIB_IF_TYPE_ETHERNET, {0xA0, 0xB1, 0x0C, 0xD2, 0xE3, 0xF4, 0x55, 0x66}},
         {MIB_IF_TYPE_ETHERNET, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45}}});
    ASSERT_TRUE(readAdapterMac(mac));
    EXPECT_EQ(mac, "AB-CD-EF-01-23-45");

    // With only a wireless adapter, or with none, the read reports failure.
    win32_standin::setAdapters({{IF_TYPE_IEEE80211, {1, 2, 3, 4, 5, 6}}});
    EXPECT_FALSE(readAdapterMac(mac));
    win32_standin::setAdapters({});
    EXPECT_FALSE(readAdapterMac(mac));
}

// The adapters come from the machine's interfaces: the first one in index order that is Ethernet
// on a device; loopback, wireless, virtual (no device) and address-less interfaces are passed over.
TEST_F(DeviceTest, AdaptersAreReadFromTheSystemInterfaces) {
    // Each interface gets a folder holding newline-ended "type", "ifindex" and "address" files,
    // plus an optional marker folder, in the layout the reader walks.
    TempDir net;
    struct Interface {
        const char* name;
        const char* type;
        const char* index;
        const char* address;
        const char* marker;  // a file or folder that gives the interface its kind
    } interfaces[] = {
        {"lo", "772", "1", "00:00:00:00:00:00", nullptr},
        {"wlan0", "1", "2", "11:22:33:44:55:66", "wireless/"},
        {"docker0", "1", "3", "02:42:ac:11:00:02", nullptr},
        {"eth9", "1", "4", "00:00:00:00:00:00", "device/"},
        {"eth2", "1", "6", "aa:bb:cc:dd:ee:01", "device/"},
        {"eth1", "1", "5", "0a:1b:2c:3d:4e:5f", "device/"},
        {"tun0", "65534", "7", "", nullptr},
    };
    for (const Interface& i : interfaces) {
        const std::string dir = std::string(i.name) + "/";
        net.write(dir + "type", std::string(i.type) + "\n");
        net.write(dir + "ifindex", std::string(i.index) + "\n");
        net.write(dir + "address", std::string(i.address) + "\n");
        if (i.marker) std::filesystem::create_directories(net.file(dir + i.marker));
    }
    ::setenv("HOST_NET_CLASS_DIR", net.path().c_str(), 1);
    win32_standin::reset();
    std::string mac;
    EXPECT_TRUE(readAdapterMac(mac));
    // eth1 is listed after eth2 but wins because its ifindex 5 is lower than 6.
    EXPECT_EQ(mac, "0A-1B-2C-3D-4E-5F");

    // Once eth1 and eth2 are removed, no interface qualifies. mac is streamed so a wrong success
    // shows what was read.
    std::filesystem::remove_all(net.file("eth1"));
    std::filesystem::remove_all(net.file("eth2"));
    win32_standin::reset();
    EXPECT_FALSE(readAdapterMac(mac)) << mac;

    ::setenv("HOST_NET_CLASS_DIR", net.file("missing").c_str(), 1);
    win32_standin::reset();
    EXPECT_FALSE(readAdapterMac(mac));
    ::unsetenv("HOST_NET_CLASS_DIR");
}

// Without an adapter address every machine got the same identifier; now each gets its own,
// made once and kept in the writable folder.
TEST_F(DeviceTest, FallbackIdentifierIsRandomAndStoredOnce) {
    // Two separate folders must give two different identifiers.
    TempDir one, two;
    const std::string first = storedDeviceId(one.path());
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, "guid-fixed-1234567890");
    // A second call reads the stored file back instead of making a new id. The file holds the id
    // followed by a newline.
    EXPECT_EQ(storedDeviceId(one.path()), first);
    EXPECT_EQ(one.read("device-id"), first + "\n");
    EXPECT_NE(storedDeviceId(two.path()), first);

    // A stored text that is not a valid id is replaced by a fresh one, and that one is kept for
    // later calls.
    one.write("device-id", "not an id!");
    const std::string remade = storedDeviceId(one.path());
    EXPECT_NE(remade, "not an id!");
    EXPECT_EQ(storedDeviceId(one.path()), remade);
}

// Each language maps to an object of key-to-text pairs. The key itself comes back when the
// language is absent ("de-DE" does not fall back to "en-US"), when the key is absent ("Zoom Out"
// is not matched by "Zoom"), when the value is not a string ("Zoom":7), or when the language entry
// is not an object ("fr":"x").
TEST(LanguageTable, LookupFallsBackToTheKey) {
    TempDir dir;
    LanguageTable table(dir.write("lang", R"({"en-US":{"View":"Ansicht","Zoom":7},"fr":"x"})"));
    table.load();
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    } cases[] = {
        {"en-US", "View", "Ansicht"}, {"de-DE", "View", "View"}, {"en-US", "Zoom Out", "Zoom Out"},
        {"en-US", "Zoom", "Zoom"},    {"fr", "View", "View"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.lookup(c.language, c.key), c.text) << c.language << " " << c.key;
    }
}

// 100000 nested arrays under "x", deep enough that reading by recursion could exhaust the stack.
// The "en" entry after them must still be found.
TEST(LanguageTable, DeeplyNestedFileIsReadWithoutRecursion) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    TempDir dir;
    LanguageTable table(dir.write("lang", R"({"x":)" + deep + R"(,"en":{"View":"Sicht"}})"));
    table.load();
    EXPECT_EQ(table.lookup("en", "View"), "Sicht");
}

// Two loads of a missing file log one warning. A malformed file logs the parser's message. Both
// tables then return keys unchanged. The inner scope ends the first LogCapture before the second
// one starts.
TEST(LanguageTable, MissingAndMalformedFilesAreWarnedOnceAndGiveKeys) {
    TempDir dir;
    {
        LanguageTable missing(dir.file("lang"));
        LogCapture log;
        missing.load();
        missing.load();
        EXPECT_EQ(log.text(), "[WARNING]:not find " + dir.file("lang") + "\n");
        EXPECT_EQ(missing.lookup("en", "View"), "View");
    }
    const std::string bad = dir.write("lang", "{\"en\": {");
    LanguageTable malformed(bad);
    LogCapture log;
    malformed.load();
    EXPECT_EQ(log.text(), "[WARNING]:read json file " + bad +
                              " failed because of Missing a name for object member.\n");
    EXPECT_EQ(malformed.lookup("en", "View"), "View");
}

}  // namespace
