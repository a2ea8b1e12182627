// File utilities over the real file system: search paths, full paths, whole-file reads.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/FileUtils.h"

namespace {

using cocos2d::FileUtils;

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/standin_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::system(("mkdir -p " + dir + "/first " + dir + "/second/sub").c_str());
        std::ofstream(dir + "/second/both.txt") << "second";
        std::ofstream(dir + "/first/both.txt") << "first";
        std::ofstream(dir + "/second/only.txt") << std::string("a\0b", 3);
        std::ofstream(dir + "/second/empty.txt");
        files = FileUtils::getInstance();
        files->setSearchPaths({dir + "/first", dir + "/second/"});
    }
    void TearDown() override {
        files->setSearchPaths({});
        files->setSearchResolutionsOrder({});
        std::system(("rm -rf " + dir).c_str());
    }
    std::string dir;
    FileUtils* files = nullptr;
};

// What a test program writes to the temporary folder or the default writable path goes to a folder
// of its own in the build tree (ctest's TMPDIR), not /tmp, where two test runs at once would share
// the files of the same names.
TEST(TestFolders, TemporaryFilesGoToTheProgramsOwnFolder) {
    const std::string temporary = std::filesystem::temp_directory_path().string();
    EXPECT_NE(temporary.find("/test-tmp/standin_engine_tests"), std::string::npos) << temporary;
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), temporary + "/");
    EXPECT_EQ(::testing::TempDir(), temporary + "/");
    // An empty TMPDIR counts as none.
    const char* set = std::getenv("TMPDIR");
    const std::string kept = set ? set : "";
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), "/tmp/");
    set ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR");
}

TEST_F(Files, SearchPathsInOrder) {
    EXPECT_EQ(files->fullPathForFilename("both.txt"), dir + "/first/both.txt");
    EXPECT_EQ(files->fullPathForFilename("only.txt"), dir + "/second/only.txt");
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files->fullPathForFilename(dir + "/first/both.txt"), dir + "/first/both.txt");
    EXPECT_TRUE(files->isFileExist("only.txt"));
    EXPECT_FALSE(files->isFileExist("sub"));
    EXPECT_TRUE(files->isDirectoryExist("sub"));
    files->addSearchPath(dir + "/second", true);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "second");
}

// A folder earlier on the search does not hide a file of its name further on, nor the reverse;
// a name found as neither kind has no size.
TEST_F(Files, FilesAndFoldersAreFoundEachByTheirKind) {
    std::system(("mkdir -p " + dir + "/first/shadow " + dir + "/first/sub").c_str());
    std::ofstream(dir + "/second/shadow") << "file";
    std::system(("rm -rf " + dir + "/second/sub && touch " + dir + "/second/sub").c_str());
    files->setSearchPaths({dir + "/first", dir + "/second", dir + "/first"});
    struct Case {
        const char* name;
        const char* fullPath;
        bool file, folder;
        long size;
    } cases[] = {
        {"shadow", "/second/shadow", true, true, 4},
        {"sub", "/second/sub", true, true, 0},
        {"first", "", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), *c.fullPath ? dir + c.fullPath : "");
        EXPECT_EQ(files->isFileExist(c.name), c.file);
        EXPECT_EQ(files->isDirectoryExist(c.name), c.folder);
        EXPECT_EQ(files->getFileSize(c.name), c.size);
    }
    // Full paths too: a folder is no file, a file no folder.
    EXPECT_FALSE(files->isFileExist(dir + "/first/shadow"));
    EXPECT_FALSE(files->isDirectoryExist(dir + "/second/shadow"));
    files->setSearchPaths({dir});
    EXPECT_EQ(files->fullPathForFilename("first"), dir + "/first");  // no file: the folder
    EXPECT_EQ(files->getFileSize("first"), -1);
}

TEST_F(Files, WholeFileReads) {
    cocos2d::Data data = files->getDataFromFile("only.txt");
    ASSERT_EQ(data.getSize(), 3);
    EXPECT_EQ(data.getBytes()[1], '\0');
    EXPECT_TRUE(files->getDataFromFile("missing.txt").isNull());
    EXPECT_TRUE(files->getDataFromFile("sub").isNull());
    EXPECT_EQ(files->getStringFromFile("missing.txt"), "");
    const std::string written = dir + "/written.txt";
    EXPECT_TRUE(files->writeStringToFile("hello", written));
    EXPECT_EQ(files->getStringFromFile(written), "hello");
}

// A name is answered with what it was found as until the cache is purged (or the search
// changes): a file removed, or one added in an earlier search path, is seen after the purge.
TEST_F(Files, FoundPathsAreKeptUntilPurged) {
    const std::string absolute = dir + "/second/only.txt";
    EXPECT_EQ(files->fullPathForFilename("only.txt"), absolute);
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(files->isDirectoryExist("sub"));
    std::remove(absolute.c_str());
    std::system(("rmdir " + dir + "/second/sub").c_str());
    std::ofstream(dir + "/first/only.txt") << "new";  // shadows the old one from now on
    EXPECT_EQ(files->fullPathForFilename("only.txt"), absolute);
    EXPECT_TRUE(files->isFileExist("only.txt"));
    EXPECT_FALSE(files->isFileExist(absolute));  // a full path is looked at every time
    EXPECT_TRUE(files->isDirectoryExist("sub"));
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    std::ofstream(dir + "/second/missing.txt") << "here now";  // no answer was kept: found now
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), dir + "/second/missing.txt");

    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("only.txt"), dir + "/first/only.txt");
    EXPECT_EQ(files->getStringFromFile("only.txt"), "new");
    EXPECT_EQ(files->fullPathForFilename(absolute), "");
    EXPECT_FALSE(files->isDirectoryExist("sub"));

    // A change of the search, and this class's own removals, forget what was found.
    std::ofstream(dir + "/second/both2.txt") << "x";
    EXPECT_EQ(files->fullPathForFilename("both2.txt"), dir + "/second/both2.txt");
    std::ofstream(dir + "/first/both2.txt") << "y";
    files->addSearchPath(dir + "/elsewhere");
    EXPECT_EQ(files->fullPathForFilename("both2.txt"), dir + "/first/both2.txt");
    EXPECT_TRUE(files->removeFile(dir + "/first/both2.txt"));
    EXPECT_EQ(files->fullPathForFilename("both2.txt"), dir + "/second/both2.txt");
    EXPECT_TRUE(files->renameFile(dir + "/second", "both2.txt", "renamed.txt"));
    EXPECT_EQ(files->fullPathForFilename("both2.txt"), "");
    std::system(("mkdir " + dir + "/second/made").c_str());
    EXPECT_EQ(files->fullPathForFilename("made"), dir + "/second/made");
    EXPECT_TRUE(files->createDirectory(dir + "/first/made"));
    EXPECT_EQ(files->fullPathForFilename("made"), dir + "/first/made");
    EXPECT_TRUE(files->removeDirectory(dir + "/first/made"));
    EXPECT_EQ(files->fullPathForFilename("made"), dir + "/second/made");
    files->setFilenameLookupDictionary({{"alias.txt", cocos2d::Value("renamed.txt")},
                                        {dir + "/gone.txt", cocos2d::Value("renamed.txt")}});
    EXPECT_EQ(files->fullPathForFilename("alias.txt"), dir + "/second/renamed.txt");
    // A full path an entry renames is the file the entry names.
    EXPECT_TRUE(files->isFileExist(dir + "/gone.txt"));
    // An entry that names nothing (an empty text, or a value that is no text) finds nothing, not
    // the first search path's folder.
    for (const cocos2d::Value& to : {cocos2d::Value(""), cocos2d::Value(cocos2d::ValueVector{})}) {
        files->setFilenameLookupDictionary({{"alias.txt", to}});
        EXPECT_EQ(files->fullPathForFilename("alias.txt"), "");
        EXPECT_FALSE(files->isDirectoryExist("alias.txt"));
    }
    files->setFilenameLookupDictionary({});
    EXPECT_EQ(files->fullPathForFilename("alias.txt"), "");
}

TEST_F(Files, ResolutionFoldersInsideEachSearchPathInOrder) {
    std::system(("mkdir -p " + dir + "/first/sd " + dir + "/first/ui/hd " + dir + "/second/hd " +
                 dir + "/second/ui")
                    .c_str());
    for (const char* file : {"/first/sd/pic.png", "/second/hd/pic.png", "/first/plain.png",
                             "/first/ui/hd/x.png", "/second/ui/x.png"}) {
        std::ofstream(dir + file) << file;
    }
    struct Case {
        std::vector<std::string> order;
        std::string name, found;
    } cases[] = {
        // Each search path with every resolution before the next path: first/sd before second/hd.
        {{"hd", "sd"}, "pic.png", "/first/sd/pic.png"},
        {{"hd/"}, "pic.png", "/second/hd/pic.png"},
        {{}, "pic.png", ""},
        // The folder itself is searched after the resolutions unless the order places it.
        {{"hd"}, "plain.png", "/first/plain.png"},
        {{"", "sd"}, "pic.png", "/first/sd/pic.png"},
        // The resolution folder goes between the name's folder and its file.
        {{"hd"}, "ui/x.png", "/first/ui/hd/x.png"},
        {{"sd"}, "ui/x.png", "/second/ui/x.png"},
        {{"hd"}, "nothing.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " after " + std::to_string(c.order.size()) + " orders");
        files->setSearchResolutionsOrder(c.order);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.found.empty() ? "" : dir + c.found);
    }
    files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files->fullPathForFilename("pic.png"), dir + "/second/hd/pic.png");
    files->addSearchResolutionsOrder("sd", true);
    EXPECT_EQ(files->getSearchResolutionsOrder(), (std::vector<std::string>{"sd/", "hd/", ""}));
    EXPECT_EQ(files->fullPathForFilename("pic.png"), dir + "/first/sd/pic.png");
}

TEST_F(Files, RemoveDirectoryTakesWhatItHoldsWithoutFollowingLinks) {
    const std::string outside = dir + "/outside";
    const std::string doomed = dir + "/doomed";
    std::system(("mkdir -p " + outside + " " + doomed + "/a/b/c").c_str());
    std::ofstream(outside + "/keep.txt") << "keep";
    std::ofstream(doomed + "/top.txt") << "x";
    std::ofstream(doomed + "/a/b/c/deep.txt") << "x";
    ASSERT_EQ(symlink(outside.c_str(), (doomed + "/a/to_outside").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (doomed + "/keep_link").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/link_dir").c_str()), 0);

    EXPECT_FALSE(files->removeDirectory(dir + "/link_dir")) << "a link to a folder is no folder";
    EXPECT_FALSE(files->removeDirectory(dir + "/missing"));
    EXPECT_FALSE(files->removeDirectory(dir + "/first/both.txt"));
    EXPECT_TRUE(files->removeDirectory(doomed + "/"));
    struct stat st {};
    EXPECT_NE(lstat(doomed.c_str(), &st), 0);
    EXPECT_EQ(files->getStringFromFile(outside + "/keep.txt"), "keep");
    EXPECT_TRUE(files->isFileExist(dir + "/first/both.txt"));
}

// A save that cannot be written whole (here the file-size limit cuts it short) fails and leaves
// the file as it was, with nothing beside it; one that can replaces it whole, through a link to
// it too, and keeps its permissions.
TEST_F(Files, FailedWritesKeepTheFileAsItWas) {
    const std::string save = dir + "/save.plist";
    ASSERT_TRUE(files->writeToFile({{"level", cocos2d::Value(3)}}, save));
    ASSERT_EQ(chmod(save.c_str(), 0640), 0);
    const std::string before = files->getStringFromFile(save);
    const cocos2d::ValueMap big{{"notes", cocos2d::Value(std::string(64 * 1024, 'x'))}};

    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small { 4096, limit.rlim_max };
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wroteBig = files->writeToFile(big, save);
    const bool wroteText = files->writeStringToFile(std::string(64 * 1024, 'y'), save);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(wroteBig);
    EXPECT_FALSE(wroteText);
    EXPECT_EQ(files->getStringFromFile(save), before);
    EXPECT_EQ(files->getValueMapFromFile(save).at("level").asInt(), 3);
    std::string left = "[ $(ls " + dir + " | grep -c save) -eq 1 ]";
    EXPECT_EQ(std::system(left.c_str()), 0) << "only the save itself is there";

    const std::string link = dir + "/save_link.plist";
    ASSERT_EQ(symlink(save.c_str(), link.c_str()), 0);
    ASSERT_TRUE(files->writeToFile(big, link));
    EXPECT_EQ(files->getValueMapFromFile(save).at("notes").asString().size(), 64u * 1024);
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(stat(save.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace

namespace {

// The system reads a path up to its first zero byte; a name holding one names no file here, so
// "only.txt\0x" neither reads only.txt nor lets a write, removal, rename or new folder reach the
// shorter name.
TEST_F(Files, ANameHoldingAZeroByteNamesNoFile) {
    using namespace std::string_literals;
    const std::string cut = "only.txt\0x"s;
    EXPECT_FALSE(files->isFileExist(cut));
    EXPECT_EQ(files->fullPathForFilename(cut), "");
    EXPECT_TRUE(files->getDataFromFile(cut).isNull());
    EXPECT_EQ(files->getFileSize(cut), -1);
    const std::string full = dir + "/second/only.txt";
    EXPECT_FALSE(files->isFileExist(full + "\0x"s));
    EXPECT_TRUE(files->getDataFromFile(full + "\0x"s).isNull());
    EXPECT_FALSE(files->writeStringToFile("lost", full + "\0x"s));
    EXPECT_FALSE(files->removeFile(full + "\0x"s));
    EXPECT_FALSE(files->renameFile(dir + "/second", "only.txt\0x"s, "moved.txt"));
    EXPECT_FALSE(files->renameFile(dir + "/second", "only.txt", "moved.txt\0x"s));
    EXPECT_FALSE(files->isDirectoryExist(dir + "/second\0x"s));
    EXPECT_FALSE(files->createDirectory(dir + "/made\0x"s));
    EXPECT_FALSE(files->removeDirectory(dir + "/first\0x"s));
    EXPECT_EQ(files->getStringFromFile(full), std::string("a\0b", 3));
    EXPECT_TRUE(files->isDirectoryExist(dir + "/first"));
    EXPECT_FALSE(files->isDirectoryExist(dir + "/made"));
    files->setSearchPaths({dir + "/second\0x"s});
    EXPECT_FALSE(files->isFileExist("only.txt"));
}

}  // namespace
