// The user-default store over the real file system: every byte of keys and values survives a
// restart (a new instance reading the file), and a file that does not read is kept aside.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/UserDefault.h"
#include "platform/FileUtils.h"

namespace {

using cocos2d::FileUtils;
using cocos2d::UserDefault;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class UserDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/standin_defaults_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        FileUtils::getInstance()->setWritablePath(dir + "/");
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath("");  // the default again, for the tests after
        std::system(("rm -rf " + dir).c_str());
    }
    // A new instance, as a restarted process has.
    UserDefault* restarted() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string file() const { return dir + "/UserDefault.xml"; }
    std::string dir;
};

TEST_F(UserDefaults, KeysAndValuesKeepEveryByteAcrossARestart) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "a<b>&c \"quoted\""},
        {"crlf", "line\r\nnext\rlast\n"},
        {"zero", "ab\0cd"s},
        {"ab\0cd"s, "key with a zero byte"},
        {"blank", "  \t\n"},
        {"percent", "100%25 %zz %"},
        {"controls", "\x01\x1f\x7f\xff"},
        {"", "empty key"},
        {"2nd try", ""},
        {"key\r\nwith line", "v"},
        {"tab\tkey", " lead and trail "},
    };
    for (const auto& [key, value] : cases) UserDefault::getInstance()->setStringForKey(key, value);
    UserDefault* store = restarted();
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_EQ(store->getStringForKey(key, "missing"), value);
    }
    EXPECT_EQ(store->getStringForKey("ab"), "") << "a key is cut at its zero byte";
    // A second restart reads the file the first one rewrote.
    store->setIntegerForKey("more", 3);
    EXPECT_EQ(restarted()->getStringForKey("crlf"), "line\r\nnext\rlast\n");
}

TEST_F(UserDefaults, AnUnreadableFileIsKeptAsideBeforeANewOneIsWritten) {
    const char* const broken[] = {
        "<?xml version=\"1.0\"?>\n<userDefaultRoot><level>12</level><</userDefaultRoot>",
        "<?xml version=\"1.0\"?>\n<userDefaultRoot><level>12</lev",
        "<other><level>12</level></other>",
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(broken[i]);
        std::ofstream(file(), std::ios::binary) << broken[i];
        testing::internal::CaptureStdout();
        UserDefault* store = restarted();
        const std::string log = testing::internal::GetCapturedStdout();
        const std::string aside = file() + ".unreadable" + (i ? "-" + std::to_string(i + 1) : "");
        EXPECT_NE(log.find("UserDefault: " + file() + " does not read"), std::string::npos) << log;
        EXPECT_NE(log.find(aside), std::string::npos) << log;
        EXPECT_EQ(store->getIntegerForKey("level", -1), -1);
        store->setIntegerForKey("fresh", 1);
        EXPECT_EQ(contents(aside), broken[i]) << "the unreadable file must survive the next write";
        EXPECT_EQ(restarted()->getIntegerForKey("fresh"), 1);
    }
}

// A write that fails (here the folder went, then the file's name is taken by a folder) is logged,
// and nothing set meanwhile is lost: the next write that can be made holds every value.
TEST_F(UserDefaults, AWriteThatFailsIsLoggedAndLosesNothing) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("before", 1);
    std::system(("rm -rf " + dir).c_str());
    for (const char* key : {"gone folder", "folder in the way"}) {
        SCOPED_TRACE(key);
        testing::internal::CaptureStdout();
        store->setIntegerForKey(key, 2);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("UserDefault: " + file() + " is not written"), std::string::npos) << log;
        EXPECT_EQ(store->getIntegerForKey(key), 2);
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(file() + ".tmp"))
            << "nothing is left aside";
        // A folder under the file's name, for the next round.
        ASSERT_EQ(std::system(("mkdir -p " + file()).c_str()), 0);
    }
    ASSERT_EQ(std::system(("rm -rf " + file()).c_str()), 0);
    store->setIntegerForKey("after", 3);
    UserDefault* again = restarted();
    for (const char* key : {"before", "gone folder", "folder in the way"})
        EXPECT_NE(again->getIntegerForKey(key, -1), -1) << key;
    EXPECT_EQ(again->getIntegerForKey("after"), 3);
}

TEST_F(UserDefaults, AnEmptyOrMissingFileIsNoLoss) {
    testing::internal::CaptureStdout();
    restarted()->setIntegerForKey("a", 1);  // no file yet
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "missing";
    const std::pair<const char*, const char*> cases[] = {
        {"empty", ""},
        {"blanks", " \t\r\n"},
        {"a byte order mark and blanks", "\xEF\xBB\xBF\n "},
    };
    for (const auto& [what, text] : cases) {
        std::ofstream(file(), std::ios::binary) << text;
        testing::internal::CaptureStdout();
        restarted()->setIntegerForKey("a", 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << what;
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(file() + ".unreadable")) << what;
        EXPECT_EQ(restarted()->getIntegerForKey("a"), 1) << what;
    }
}

// A file written elsewhere may hold integers beyond int: each reads as the nearest int, not as
// its low 32 bits.
TEST_F(UserDefaults, IntegersBeyondIntReadAsTheNearest) {
    std::ofstream(file()) << "<?xml version=\"1.0\"?><userDefaultRoot><big>99999999999</big>"
                             "<small>-99999999999</small><plain>42</plain><part>7.9</part>"
                             "</userDefaultRoot>";
    UserDefault* store = restarted();
    const std::pair<const char*, int> cases[] = {
        {"big", 2147483647}, {"small", -2147483647 - 1}, {"plain", 42}, {"part", 7}};
    for (const auto& [key, value] : cases) EXPECT_EQ(store->getIntegerForKey(key), value) << key;
}

}  // namespace
