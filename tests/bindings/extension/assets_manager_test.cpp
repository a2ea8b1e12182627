// cc.AssetsManager driven from scripts: a package from a local folder and versions from a
// loopback HTTP server, with progress, success and errors reaching the Lua delegate.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/WorkerThread.h"
#include "extensions/AssetsManager.h"
#include "frame_waiting_fixture.h"
#include "loopback_http_server.h"

namespace {

namespace fs = std::filesystem;
using http_test::LoopbackServer;

const std::string kFixtures = std::string(TEST_FIXTURES_DIR);

// A manager of the package and version URLs storing into the folder, whose delegate records
// every call in `events` as "p<percent>", "ok" or "e<code>".
std::string managerScript(const std::string& package, const std::string& version,
                          const std::string& storage) {
    return "events = {}\n"
           "am = cc.AssetsManager:new('" +
           package + "', '" + version + "', '" + storage +
           "')\n"
           "am:retain()\n"
           "am:deleteVersion()\n"
           "am:setDelegate(function(p) events[#events + 1] = 'p' .. p end, 0)\n"
           "am:setDelegate(function() events[#events + 1] = 'ok' end, 1)\n"
           "am:setDelegate(function(code) events[#events + 1] = 'e' .. code end, 2)\n";
}

class AssetsManagerTest : public FrameWaitingFixture {
protected:
    void SetUp() override {
        FrameWaitingFixture::SetUp();
        storage = fs::temp_directory_path() / ("assets_manager_test_" + std::to_string(::getpid()));
        fs::remove_all(storage);
    }
    void TearDown() override {
        run("if am then am:deleteVersion() am:release() am = nil end");
        FrameWaitingFixture::TearDown();
        fs::remove_all(storage);
    }
    std::string events() { return eval("return table.concat(events, ',')"); }

    fs::path storage;
    LoopbackServer server;
};

TEST_F(AssetsManagerTest, UpdatesFromALocalPackageWithProgressAndSuccess) {
    ASSERT_EQ(run(managerScript("file://" + kFixtures + "/package.zip", server.url("/ok"),
                                storage.string())),
              "");
    ASSERT_EQ(run("am:update()"), "");
    ASSERT_TRUE(waitFor("events[#events] == 'ok' or (events[#events] or ''):sub(1, 1) == 'e'"))
        << events();
    const std::string got = events();
    // Progress in rising percents, ending at 100, then success.
    const std::string tail = "p100,ok";
    ASSERT_GE(got.size(), tail.size()) << got;
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail) << got;
    EXPECT_EQ(got.find("e"), std::string::npos) << got;
    std::ifstream hello(storage / "hello.txt");
    std::string text;
    std::getline(hello, text);
    EXPECT_EQ(text, "updated");
    EXPECT_TRUE(fs::exists(storage / "scripts" / "main.lua"));
    // An entry that would leave the storage folder is not written.
    EXPECT_FALSE(fs::exists(storage.parent_path() / "escape.txt"));
    EXPECT_EQ(eval("return am:getVersion()"), "hello");
    EXPECT_EQ(server.hits("/ok"), 1);

    // The same version again: no new version (code 2), nothing downloaded.
    ASSERT_EQ(run("events = {} am:update()"), "");
    ASSERT_TRUE(waitFor("#events > 0")) << events();
    EXPECT_EQ(events(), "e2");
}

// A package served slowly: update() returns at once, the frames go on while it downloads, and
// its progress reaches the delegate on the main thread across several frames before success. A
// second update() while one runs does nothing.
TEST_F(AssetsManagerTest, DownloadsOnAWorkerWhileTheFramesGoOn) {
    server.serveFolder("/files", kFixtures);
    ASSERT_EQ(run(managerScript(server.url("/files/package.zip?slow"), server.url("/ok"),
                                storage.string()) +
                  "frameOf = {}\n"
                  "am:setDelegate(function(p)\n"
                  "  events[#events + 1] = 'p' .. p\n"
                  "  frameOf[cc.Director:getInstance():getTotalFrames()] = true\n"
                  "end, 0)\n"
                  "am:update() am:update()"),
              "");
    EXPECT_EQ(events(), "") << "nothing is heard before a frame";
    ASSERT_TRUE(waitFor("events[#events] == 'ok'")) << events();
    EXPECT_EQ(eval("local n = 0 for _ in pairs(frameOf) do n = n + 1 end return n >= 3"), "true")
        << "progress over several frames: " << events();
    EXPECT_EQ(server.hits("/ok"), 1) << "one update ran";
    EXPECT_TRUE(fs::exists(storage / "hello.txt"));
}

// A running update keeps the URLs and the storage path it started with: a script that sets others
// while the package comes changes the next update, not this one (the worker read them as they
// changed, and unpacked into the new folder while recording the version for it).
TEST_F(AssetsManagerTest, AnUpdateKeepsTheUrlsAndPathItStartedWith) {
    server.serveFolder("/files", kFixtures);
    const fs::path other = storage.string() + "_other";
    ASSERT_EQ(run(managerScript(server.url("/files/package.zip?slow"), server.url("/ok"),
                                storage.string()) +
                  "am:update()\n"
                  "am:setStoragePath('" +
                  other.string() +
                  "')\n"
                  "am:setPackageUrl('" +
                  server.url("/missing") + "')"),
              "");
    ASSERT_TRUE(waitFor("events[#events] == 'ok' or (events[#events] or ''):sub(1, 1) == 'e'"))
        << events();
    EXPECT_EQ(events().substr(events().size() - 2), "ok") << events();
    EXPECT_TRUE(fs::exists(storage / "hello.txt"));
    EXPECT_FALSE(fs::exists(other / "hello.txt"));
    EXPECT_EQ(eval("return am:getVersion()"), "") << "nothing recorded for the new folder";
    ASSERT_EQ(run("am:setStoragePath('" + storage.string() + "')"), "");
    EXPECT_EQ(eval("return am:getVersion()"), "hello");
    fs::remove_all(other);
}

TEST_F(AssetsManagerTest, ReportsTheErrorsOfTheNetworkAndOfThePackage) {
    struct Case {
        const char* what;
        std::string package;
        std::string version;
        const char* expected;
        const char* setup = "";
        int refusedThreadStarts = 0;
    };
    std::vector<Case> cases = {
        {"version file missing", server.url("/big"), server.url("/missing"), "e1"},
        {"nobody listens", server.url("/big"),
         "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/v", "e1"},
        {"package is no archive", server.url("/big"), server.url("/ok"), "e3"},
        // Connected, then silent: the transfer ends after the timeout instead of never.
        {"server stalls", server.url("/big"), server.url("/stall"), "e1",
         "am:setConnectionTimeout(1) "},
        // The system has no thread for the worker: the update fails as one without the network.
        {"no worker thread", "file://" + kFixtures + "/package.zip", server.url("/ok"), "e1", "",
         1},
    };
    // A package beyond what an update holds in memory (a sparse file: no disk is used).
    const fs::path huge = storage.parent_path() / (storage.filename().string() + ".huge.zip");
    std::ofstream(huge).close();
    fs::resize_file(huge, cocos2d::extension::AssetsManager::kMostFetchBytes + 1);
    cases.push_back({"package too large", "file://" + huge.string(), server.url("/ok"), "e1"});
    for (const auto& c : cases) {
        cocos2d::refuse_worker_thread_starts(c.refusedThreadStarts);
        ASSERT_EQ(
            run(managerScript(c.package, c.version, storage.string()) + c.setup + "am:update()"),
            "")
            << c.what;
        ASSERT_TRUE(waitFor("(events[#events] or ''):sub(1, 1) == 'e'")) << c.what;
        const std::string got = events();
        EXPECT_EQ(got.substr(got.rfind(',') == std::string::npos ? 0 : got.rfind(',') + 1),
                  c.expected)
            << c.what << ": " << got;
        EXPECT_EQ(eval("return am:getVersion()"), "") << c.what;
        ASSERT_EQ(run("am:deleteVersion() am:release() am = nil"), "");
    }
    fs::remove(huge);
}

// Seeded sequences of updates and checks against a served version file and package that change
// between steps, compared with a model: a missing version file is a network error (1), the
// recorded version is no new version (2), a missing package a network error, a damaged one an
// unpacking error (3) that records nothing, so the next update takes the same version again;
// a good package gives rising percents ending at 100 and then success, records the version and
// puts the storage folder first among the search paths. A check answers at once and only hears
// errors.
TEST_F(AssetsManagerTest, SeededSequencesMatchTheModel) {
    const fs::path remote = storage.string() + "_remote";
    fs::create_directories(remote);
    server.serveFolder("/files", remote.string());
    std::string good;
    {
        std::ifstream in(kFixtures + "/package.zip", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string damaged = good;  // the first entry's compressed bytes changed
    const std::size_t data =
        30 + 9 +
        (static_cast<unsigned char>(damaged[28]) | static_cast<unsigned char>(damaged[29]) << 8);
    damaged[data] = static_cast<char>(damaged[data] ^ 0x5a);
    damaged[data + 1] = static_cast<char>(damaged[data + 1] ^ 0x5a);
    const auto put = [&](const char* name, const std::string* bytes) {
        if (!bytes) {
            fs::remove(remote / name);
            return;
        }
        std::ofstream(remote / name, std::ios::binary) << *bytes;
    };
    const std::string folder = storage.string() + "/";
    ASSERT_EQ(run("savedPaths = cc.FileUtils:getInstance():getSearchPaths()\n" +
                  managerScript(server.url("/files/package.zip"), server.url("/files/version.txt"),
                                storage.string())),
              "");
    const std::string versions[] = {"v1", "v2", "v3"};
    const std::string* packages[] = {&good, &damaged, nullptr};
    int steps = 0;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        unsigned state = seed;
        const auto rnd = [&state](unsigned n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        std::string recorded;
        ASSERT_EQ(run("am:deleteVersion()"), "");
        for (int step = 0; step < 6; ++step, ++steps) {
            const unsigned v = rnd(4), p = rnd(3);
            const std::string* version = v < 3 ? &versions[v] : nullptr;
            put("version.txt", version);
            put("package.zip", packages[p]);
            const std::string where = "seed " + std::to_string(seed) + " step " +
                                      std::to_string(step) + " version " +
                                      (version ? *version : "none") + " package " +
                                      std::to_string(p) + " recorded '" + recorded + "'";
            std::string expected;
            if (!version) {
                expected = "e1";
            } else if (*version == recorded) {
                expected = "e2";
            }
            if (rnd(3) == 0) {  // a check
                ASSERT_EQ(run("events = {} checked = am:checkUpdate()"), "") << where;
                EXPECT_EQ(eval("return tostring(checked)"), expected.empty() ? "true" : "false")
                    << where;
                EXPECT_EQ(events(), expected) << where;
                continue;
            }
            if (expected.empty()) expected = p == 0 ? "ok" : p == 1 ? "e3" : "e1";
            ASSERT_EQ(run("events = {} am:update()"), "") << where;
            ASSERT_TRUE(waitFor("events[#events] == 'ok' or (events[#events] or ''):find('^e')"))
                << where << ": " << events();
            // Percents rise, and only success follows the last one, 100.
            EXPECT_EQ(eval(R"(
                local last, heard = -1, {}
                for _, e in ipairs(events) do
                  local p = tonumber(e:match('^p(%d+)$'))
                  if p then
                    if p <= last or #heard > 0 then return 'bad percent ' .. e end
                    last = p
                  else
                    heard[#heard + 1] = e
                  end
                end
                if heard[1] == 'ok' and last ~= 100 then return 'success without 100' end
                return table.concat(heard, ','))"),
                      expected)
                << where << ": " << events();
            if (expected == "ok") {
                recorded = *version;
                std::ifstream hello(storage / "hello.txt");
                std::string text;
                std::getline(hello, text);
                EXPECT_EQ(text, "updated") << where;
                EXPECT_EQ(eval("return cc.FileUtils:getInstance():getSearchPaths()[1]"), folder)
                    << where;
            }
            EXPECT_EQ(eval("return am:getVersion()"), recorded) << where;
        }
    }
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(run("cc.FileUtils:getInstance():setSearchPaths(savedPaths)"), "");
    fs::remove_all(remote);
}

// A manager whose script dropped it still runs its update to the end; one whose fetch is still
// running when the director goes (the program ends) is stopped then and freed with the director:
// the objects left once the host is down are those of a run that started no update.
TEST_F(AssetsManagerTest, AnUpdateOutlivesItsScriptButNotTheDirector) {
    ASSERT_EQ(run("events = {}\n"
                  "local am = cc.AssetsManager:new('file://" +
                  kFixtures + "/package.zip', '" + server.url("/ok") + "', '" + storage.string() +
                  "')\n"
                  "am:deleteVersion()\n"
                  "am:setDelegate(function() events[#events + 1] = 'ok' end, 1)\n"
                  "am:update()"),
              "");
    ASSERT_TRUE(waitFor("events[#events] == 'ok'")) << events();
    ASSERT_EQ(run("cc.AssetsManager:new('', '', '" + storage.string() + "'):deleteVersion()"), "");

    const std::string make = "local am = cc.AssetsManager:new('" + server.url("/big") + "', '" +
                             server.url("/stall") + "', '" + storage.string() +
                             "')\n"
                             "am:setDelegate(function() end, 2)\n";
    expectEndingStopsStalledWork(make, "am:update()", [&] { return server.hits("/stall") == 1; });
}

TEST_F(AssetsManagerTest, OneDelegateHoldsTheThreeKindsAndNewTakesNoStrings) {
    ASSERT_EQ(run(managerScript("", "", "")), "");
    // Unset URLs are empty texts; the unset storage path is nil.
    EXPECT_EQ(eval("return tostring(cc.AssetsManager:new():getPackageUrl())"), "");
    EXPECT_EQ(eval("return tostring(cc.AssetsManager:new():getVersionFileUrl())"), "");
    EXPECT_EQ(eval("return tostring(cc.AssetsManager:new():getStoragePath())"), "nil");
    // Without URLs the update cannot start: the delegate hears code 0.
    ASSERT_EQ(run("am:update()"), "");
    EXPECT_EQ(events(), "e0");
    EXPECT_NE(
        run("cc.AssetsManager:create('a', 'b', 'c', nil, nil)")
            .find("cc.AssetsManager:create has wrong number of arguments: 5, was expecting 6"),
        std::string::npos);
    EXPECT_EQ(eval("return tolua.type(cc.AssetsManager:create('a', 'b', 'c', 1, 2, 3))"),
              "cc.AssetsManager");
}

}  // namespace
