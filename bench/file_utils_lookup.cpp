// The cost of resolving a name through the search paths: a name found nowhere (walked in full on
// every ask, since a file may appear at any time), a folder (met on the walk for a file) and a file
// already remembered. Four search paths and two resolution folders: eight places a miss looks at.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "platform/FileUtils.h"

namespace {

using cocos2d::FileUtils;

// Four search paths under a fresh folder; the last holds "found.png" and the folder "maps".
struct SearchTree {
    SearchTree() {
        root = std::filesystem::temp_directory_path() /
               ("bench_file_utils_" + std::to_string(::getpid()));
        std::vector<std::string> paths;
        for (const char* part : {"a", "b", "c", "d"}) {
            std::filesystem::create_directories(root / part);
            paths.push_back((root / part).string());
        }
        std::ofstream(root / "d" / "found.png") << "x";
        std::filesystem::create_directories(root / "d" / "maps");
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths(paths);
        files->setSearchResolutionsOrder({"hd"});
    }
    ~SearchTree() {
        FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

void BM_FullPathOfMissingName(benchmark::State& state) {
    SearchTree tree;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileUtils::getInstance()->fullPathForFilename("missing.png"));
    }
}
BENCHMARK(BM_FullPathOfMissingName);

void BM_FullPathOfFolder(benchmark::State& state) {
    SearchTree tree;
    FileUtils* files = FileUtils::getInstance();
    for (auto _ : state) {
        files->purgeCachedEntries();
        benchmark::DoNotOptimize(files->fullPathForFilename("maps"));
    }
}
BENCHMARK(BM_FullPathOfFolder);

void BM_FullPathRemembered(benchmark::State& state) {
    SearchTree tree;
    FileUtils* files = FileUtils::getInstance();
    files->fullPathForFilename("found.png");
    for (auto _ : state) {
        benchmark::DoNotOptimize(files->fullPathForFilename("found.png"));
    }
}
BENCHMARK(BM_FullPathRemembered);

}  // namespace

BENCHMARK_MAIN();
