// File utilities over the real file system: search paths, full paths, whole-file reads.

#include <cstdlib>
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
        std::system(("rm -rf " + dir).c_str());
    }
    std::string dir;
    FileUtils* files = nullptr;
};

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

}  // namespace
