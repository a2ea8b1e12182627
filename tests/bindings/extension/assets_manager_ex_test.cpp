// cc.AssetsManagerEx driven from scripts against a loopback HTTP server serving a folder: the
// events reaching a cc.EventListenerAssetsManagerEx handler in order, the files written into the
// storage folder, the cached manifest and the search paths, and every way an update fails.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <openssl/evp.h>
#include <unistd.h>

#include "base/Director.h"
#include "base/WorkerThread.h"
#include "extensions/assets/AssetsDownloader.h"
#include "frame_waiting_fixture.h"
#include "loopback_http_server.h"

namespace {

namespace fs = std::filesystem;
using http_test::LoopbackServer;

const std::string kFixtures = std::string(TEST_FIXTURES_DIR);
// Digests of the served texts and of the fixture archive.
constexpr char kAlphaMd5[] = "2c1743a391305fbf367df8e4f069f9f9";    // "alpha"
constexpr char kBravoMd5[] = "959a97caceb0ae1a7de7a7526c629764";    // "bravo!"
constexpr char kPackageMd5[] = "6bcb3cb9f958069c8d88dc14227fa340";  // package.zip

// The event codes, as scripts see them.
enum Code {
    NO_LOCAL_MANIFEST = 0,
    DOWNLOAD_MANIFEST = 1,
    PARSE_MANIFEST = 2,
    NEW_VERSION = 3,
    UP_TO_DATE = 4,
    PROGRESSION = 5,
    ASSET_UPDATED = 6,
    UPDATING = 7,
    FINISHED = 8,
    FAILED = 9,
    DECOMPRESS = 10
};

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

class AssetsManagerExTest : public FrameWaitingFixture {
protected:
    void SetUp() override {
        FrameWaitingFixture::SetUp();
        root = fs::temp_directory_path() / ("assets_manager_ex_" + std::to_string(::getpid()));
        fs::remove_all(root);
        remote = root / "remote";
        storage = root / "storage";
        local = root / "local" / "project.manifest";
        server.serveFolder("/files", remote.string());
        ASSERT_EQ(run("savedPaths = cc.FileUtils:getInstance():getSearchPaths()"), "");
    }
    void TearDown() override {
        run("if listener then cc.Director:getInstance():getEventDispatcher()"
            ":removeEventListener(listener) listener = nil end "
            "if am then am:release() am = nil end "
            "cc.FileUtils:getInstance():setSearchPaths(savedPaths)");
        settle();
        FrameWaitingFixture::TearDown();
        fs::remove_all(root);
    }

    // A manifest of the version whose URLs point into the served folder; `assets` is the JSON
    // object of the assets; `first`, members put first, which win over the same keys after them.
    std::string manifest(const std::string& version, const std::string& assets = "{}",
                         const std::string& first = "") {
        return "{" + first + "\"packageUrl\": \"" + server.url("/files") +
               "\", \"remoteManifestUrl\": \"" + server.url("/files/project.manifest") +
               "\", \"remoteVersionUrl\": \"" + server.url("/files/version.manifest") +
               "\", \"version\": \"" + version +
               "\", \"engineVersion\": \"3.x\", \"assets\": " + assets + "}";
    }
    // The local manifest at 1.0.0 and the remote one at 1.0.1 with the assets.
    void publish(const std::string& assets, const std::string& first = "") {
        write(local, manifest("1.0.0", R"({"keep.txt": {"md5": "k1"}, "old.txt": {"md5": "o1"}})"));
        write(remote / "version.manifest", manifest("1.0.1"));
        write(remote / "project.manifest", manifest("1.0.1", assets, first));
    }
    // A manager of the local manifest and storage, retained, whose listener records each event.
    std::string start() {
        return "events = {}\n"
               "am = cc.AssetsManagerEx:create('" +
               local.string() + "', '" + storage.string() +
               "')\n"
               "am:retain()\n"
               "listener = cc.EventListenerAssetsManagerEx:create(am, function(e)\n"
               "  events[#events + 1] = { code = e:getEventCode(), id = e:getAssetId(),\n"
               "    message = e:getMessage(), curle = e:getCURLECode(), percent = e:getPercent(),\n"
               "    byFile = e:getPercentByFile(), sender = e:getAssetsManagerEx() == am }\n"
               "end)\n"
               "cc.Director:getInstance():getEventDispatcher()"
               ":addEventListenerWithFixedPriority(listener, 1)\n";
    }
    // The codes heard so far, "3,5,6,...".
    std::string codes() {
        return eval(
            "local c = {} for i, e in ipairs(events) do c[i] = e.code end "
            "return table.concat(c, ',')");
    }
    // Waits until an event of the code (or of a later final code) has come.
    bool waitForEnd() {
        return waitFor(
            "(function() local last = events[#events] return last and (last.code == 0 or "
            "last.code == 1 or last.code == 2 or last.code == 4 or last.code == 8 or "
            "last.code == 9 or (last.code == 3 and not updating)) end)()");
    }
    // The first event of the code, as "id|message|curle".
    std::string eventOf(int code) {
        return eval("for _, e in ipairs(events) do if e.code == " + std::to_string(code) +
                    " then return e.id .. '|' .. e.message .. '|' .. e.curle end end "
                    "return 'none'");
    }

    fs::path root, remote, storage, local;
    LoopbackServer server;
};

// The downloader's workers fetch paced files into memory and into files while the main thread
// drives frames, and the downloader is destroyed after a random number of them (or kept to the
// end): each file is told once at most, whole when it worked; its progress never comes after
// its result nor exceeds its size; nothing is told once the downloader is gone.
TEST_F(AssetsManagerExTest, TheDownloadersWorkersAndFramesMeetInAnyOrder) {
    using cocos2d::extension::AssetsDownloader;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    server.paceFolder(2048, 1);
    std::map<std::string, std::string> content;  // by id
    for (int i = 0; i < 16; ++i) {
        std::string bytes(1 + random() % 20000, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        content["f" + std::to_string(i)] = bytes;
        write(remote / ("f" + std::to_string(i)), bytes);
    }
    struct Heard {
        int results = 0;
        bool ok = false;
        long long lastProgress = -1;
        bool progressAfterResult = false, progressBeyondSize = false;
    };
    std::map<std::string, Heard> heard;
    bool gone = false, toldAfterGone = false;
    auto downloader = std::make_unique<AssetsDownloader>(
        [&](AssetsDownloader::Result& result) {
            toldAfterGone = toldAfterGone || gone;
            Heard& h = heard[result.id];
            ++h.results;
            h.ok = result.ok();
            const std::string& want = content[result.id];
            const std::string got = result.target.empty() ? result.data : read(result.target);
            EXPECT_TRUE(!result.ok() || got == want)
                << result.id << ": " << got.size() << " of " << want.size() << " bytes";
        },
        [&](const std::string& id, long long received, long long total) {
            toldAfterGone = toldAfterGone || gone;
            Heard& h = heard[id];
            h.progressAfterResult = h.progressAfterResult || h.results > 0;
            const auto size = static_cast<long long>(content[id].size());
            h.progressBeyondSize = h.progressBeyondSize || received > size || total > size;
        },
        nullptr, 4, 5);
    for (const auto& [id, bytes] : content) {
        const bool toFile = random() % 2 == 0;
        downloader->add(0, id, server.url("/files/" + id),
                        toFile ? (storage / id).string() : std::string());
    }
    const int framesBeforeDrop = random() % 3 == 0 ? 1 << 30 : static_cast<int>(random() % 60);
    auto allTold = [&] {
        return heard.size() == content.size() &&
               std::all_of(heard.begin(), heard.end(),
                           [](const auto& entry) { return entry.second.results > 0; });
    };
    for (int frame = 0; frame < framesBeforeDrop && !allTold(); ++frame) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        ASSERT_LT(frame, 2000) << "the files did not come";
    }
    const bool dropped = !allTold();
    downloader.reset();
    gone = true;
    settle();
    EXPECT_FALSE(toldAfterGone);
    for (const auto& [id, h] : heard) {
        EXPECT_LE(h.results, 1) << id;
        EXPECT_FALSE(h.progressAfterResult) << id;
        EXPECT_FALSE(h.progressBeyondSize) << id;
        if (!dropped) {
            EXPECT_TRUE(h.ok) << id;
        }
    }
}

TEST_F(AssetsManagerExTest, UpdatesChangedAssetsWithProgressThenFinishes) {
    publish(std::string("{") +                                                   //
                R"("keep.txt": {"md5": "k1"},)" +                                //
                R"("res/a.txt": {"md5": ")" + kAlphaMd5 + R"(", "size": 5},)" +  //
                R"("res/b.txt": {"md5": ")" + kBravoMd5 + R"(", "size": 6,)" +   //
                R"("compressed": false},)" +                                     //
                R"("pack.zip": {"md5": ")" + kPackageMd5 +
                R"(", "size": 452, "compressed": true})" + "}",
            R"("searchPaths": ["res/"], )");
    write(remote / "res/a.txt", "alpha");
    write(remote / "res/b.txt", "bravo!");
    fs::create_directories(remote);
    fs::copy_file(kFixtures + "/package.zip", remote / "pack.zip");
    write(storage / "old.txt", "stale");

    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "3,5,6,5,6,5,6,8");
    EXPECT_EQ(eval("for _, e in ipairs(events) do if not e.sender then return false end end "
                   "return true"),
              "true");
    // Progress by bytes and by files rises to 100 over the three assets.
    EXPECT_EQ(eval("local p, f = {}, {} for _, e in ipairs(events) do if e.code == 5 then "
                   "p[#p + 1] = string.format('%.1f', e.percent) "
                   "f[#f + 1] = string.format('%.1f', e.byFile) end end "
                   "return table.concat(f, ' ') .. ' / ' .. p[#p]"),
              "33.3 66.7 100.0 / 100.0");
    EXPECT_EQ(eval("local ids = {} for _, e in ipairs(events) do if e.code == 6 then "
                   "ids[#ids + 1] = e.id end end table.sort(ids) return table.concat(ids, ' ')"),
              "pack.zip res/a.txt res/b.txt");

    EXPECT_EQ(read(storage / "res/a.txt"), "alpha");
    EXPECT_EQ(read(storage / "res/b.txt"), "bravo!");
    EXPECT_EQ(read(storage / "hello.txt"), "updated\n");  // unpacked from the archive
    EXPECT_TRUE(fs::exists(storage / "scripts/main.lua"));
    EXPECT_FALSE(fs::exists(storage / "pack.zip"));
    EXPECT_FALSE(fs::exists(root / "escape.txt"));  // the archive entry leaving the folder
    EXPECT_FALSE(fs::exists(storage / "old.txt"));  // gone from the new manifest
    EXPECT_EQ(read(storage / "project.manifest"), read(remote / "project.manifest"));

    // The new manifest is the local one; its search paths lead the file search.
    EXPECT_EQ(eval("return am:getLocalManifest():getVersion() .. ' ' .. am:getState()"), "1.0.1 9");
    const std::string prefix = storage.string() + "/";
    EXPECT_EQ(eval("local p = cc.FileUtils:getInstance():getSearchPaths() "
                   "return p[1] .. ' ' .. p[2]"),
              prefix + "res/ " + prefix);
    EXPECT_EQ(eval("return cc.FileUtils:getInstance():fullPathForFilename('a.txt')"),
              prefix + "res/a.txt");

    // Checking again: up to date, nothing fetched.
    ASSERT_EQ(run("events = {} am:checkUpdate()"), "");
    EXPECT_EQ(codes(), "4");

    // A manager made again starts from the cached manifest.
    ASSERT_EQ(run("am:release() am = cc.AssetsManagerEx:create('" + local.string() + "', '" +
                  storage.string() + "') am:retain()"),
              "");
    EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.1");
}

TEST_F(AssetsManagerExTest, AnInterruptedUpdateResumesInALaterRunWithProgressByBytes) {
    std::string big(20000, ' ');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    publish(std::string("{") + R"("res/a.txt": {"md5": ")" + kAlphaMd5 + R"(", "size": 5},)" +
            R"("big.bin": {"md5": ")" + md5(big) + R"(", "size": 20000}})");
    write(remote / "res/a.txt", "alpha");
    write(remote / "big.bin", big);
    const fs::path temp = root / "storage_temp";

    // The first run: the large asset's transfer is cut after 8000 bytes.
    server.cutFolderAfter(8000);
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(eventOf(UPDATING).substr(0, 8), "big.bin|");
    EXPECT_TRUE(eventOf(UPDATING).ends_with("|18")) << eventOf(UPDATING);  // a partial file
    EXPECT_EQ(fs::file_size(temp / "big.bin.tmp"), 8000u);
    EXPECT_EQ(read(temp / "res/a.txt"), "alpha");
    EXPECT_FALSE(fs::exists(storage / "res/a.txt"));  // nothing moves in before the end
    EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.0");
    ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener) "
                  "am:release() am = nil"),
              "");

    // A later run fetches only the rest of the large asset, slowly enough to be seen coming.
    server.cutFolderAfter(0);
    server.paceFolder(500, 20);
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(server.hits("/files/res/a.txt"), 1);
    EXPECT_EQ(server.hits("/files/big.bin"), 2);
    EXPECT_NE(server.lastHead("/files/big.bin").find("Range: bytes=8000-"), std::string::npos);
    EXPECT_EQ(read(storage / "big.bin"), big);
    EXPECT_EQ(read(storage / "res/a.txt"), "alpha");
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.1");
    // The bytes kept from the first run count: the asset's own progress rises from 40 % on, then
    // its arrival gives 100 %.
    EXPECT_EQ(eval("local c, last = {}, 0 for _, e in ipairs(events) do\n"
                   "  if e.code == 5 and e.id == 'big.bin' then\n"
                   "    if e.percent < 40 or e.percent >= 100 or e.percent <= last then\n"
                   "      return 'out of order: ' .. e.percent end\n"
                   "    last = e.percent\n"
                   "    if c[#c] ~= 'bytes' then c[#c + 1] = 'bytes' end\n"
                   "  else c[#c + 1] = e.code .. (e.code == 5 and ('@' .. e.percent) or '') end\n"
                   "end return table.concat(c, ',')"),
              "3,bytes,5@100,6,8");
    EXPECT_GE(std::stoi(eval("local n = 0 for _, e in ipairs(events) do "
                             "if e.id == 'big.bin' and e.code == 5 then n = n + 1 end end "
                             "return n")),
              3);
}

// A run that ends after an asset's bytes have all come, before its arrival is heard, leaves a
// partial copy as long as the file. The next run's range request then gets 416 with the whole
// size: the copy is checked and stored like a fetched one. A copy longer than the file goes, and
// the asset fails until it is fetched again.
TEST_F(AssetsManagerExTest, APartialCopyThatCameWholeIsStoredInTheNextRun) {
    std::string big(9000, ' ');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 5 + i / 31) % 26);
    const fs::path partial = root / "storage_temp" / "big.bin.tmp";
    for (const bool longer : {false, true}) {
        SCOPED_TRACE(longer ? "a longer copy" : "a whole copy");
        fs::remove_all(root);
        publish(std::string("{") + R"("big.bin": {"md5": ")" + md5(big) + R"(", "size": 9000}})");
        write(remote / "big.bin", big);
        server.cutFolderAfter(4000);
        ASSERT_EQ(run(start() + "updating = true am:update()"), "");
        ASSERT_TRUE(waitForEnd()) << codes();
        ASSERT_EQ(fs::file_size(partial), 4000u);
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener("
                      "listener) am:release() am = nil"),
                  "");
        server.cutFolderAfter(0);
        write(partial, longer ? big + "more" : big);

        ASSERT_EQ(run(start() + "updating = true am:update()"), "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_NE(server.lastHead("/files/big.bin")
                      .find("Range: bytes=" + std::to_string(longer ? 9004 : 9000)),
                  std::string::npos);
        if (longer) {
            EXPECT_EQ(codes(), "3,7,9");
            EXPECT_EQ(eventOf(UPDATING).substr(0, 8), "big.bin|");
            EXPECT_FALSE(fs::exists(partial));
        } else {
            EXPECT_EQ(codes(), "3,5,6,8");
            EXPECT_TRUE(read(storage / "big.bin") == big);
        }
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener("
                      "listener) am:release() am = nil updating = nil"),
                  "");
    }
}

// Search paths of a downloaded manifest that would leave the storage folder (a ".." part or an
// absolute path) are refused; the others lead the file search as before.
TEST_F(AssetsManagerExTest, SearchPathsLeavingTheStorageAreRefused) {
    publish("{}", R"("searchPaths": ["../up/", "res/../../up/", "/etc/", "res/"], )");
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "3,8");
    const std::string prefix = storage.string() + "/";
    EXPECT_EQ(eval("local p = cc.FileUtils:getInstance():getSearchPaths() "
                   "for _, path in ipairs(p) do if path:find('..', 1, true) or path == '/etc/' "
                   "then return path end end return p[1] .. ' ' .. p[2]"),
              prefix + "res/ " + prefix);
}

// What a script reads of a local manifest, every key present, missing, of the wrong kind or in a
// file that is no JSON object, and the search paths it puts first (relative to its folder, "@").
TEST_F(AssetsManagerExTest, ALocalManifestReadsAsItsKeysSay) {
    const struct {
        const char* text;
        const char*
            read;  // loaded|version loaded|version|package|manifest|version file|paths|first
    } cases[] = {
        {R"({"packageUrl": "http://h/p", "remoteManifestUrl": "http://h/m",
             "remoteVersionUrl": "http://h/v", "version": "1.2", "engineVersion": "3",
             "searchPaths": ["a", "b/"], "assets": {}})",
         "true|true|1.2|http://h/p/|http://h/m|http://h/v|a;b/|@a/"},
        {"{}", "true|true||||||@"},
        {R"({"packageUrl": "http://h/p/"})", "true|true||http://h/p/||||@"},
        {R"({"version": 3, "packageUrl": false, "remoteManifestUrl": null,
             "remoteVersionUrl": ["x"], "searchPaths": "a", "assets": 1})",
         "true|true||||||@"},
        {R"({"searchPaths": [1, "a", null, "b", {}, "../x", "/etc/"]})", "true|true|||||a;b|@a/"},
        {R"({"assets": {"x": 1, "y": {"md5": 2}}, "version": "4"})", "true|true|4|||||@"},
        {"not json", "false|false||||||unchanged"},
        {"[1, 2]", "false|false||||||unchanged"},
        {R"({"version": "1")", "false|false||||||unchanged"},
        {"", "false|false||||||unchanged"},
    };
    const std::string folder = (root / "local").string() + "/";
    for (const auto& c : cases) {
        write(local, c.text);
        ASSERT_EQ(run("cc.FileUtils:getInstance():setSearchPaths(savedPaths)\n" + start()), "");
        EXPECT_EQ(eval(R"(
            local m, root = am:getLocalManifest(), ')" +
                       folder + R"('
            local first = cc.FileUtils:getInstance():getSearchPaths()[1]
            if first == savedPaths[1] then first = 'unchanged'
            elseif first:sub(1, #root) == root then first = '@' .. first:sub(#root + 1) end
            return table.concat({tostring(m:isLoaded()), tostring(m:isVersionLoaded()),
              m:getVersion(), m:getPackageUrl(), m:getManifestFileUrl(), m:getVersionFileUrl(),
              table.concat(m:getSearchPaths(), ';'), first}, '|'))"),
                  c.read)
            << c.text;
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)"
                      " listener = nil am:release() am = nil"),
                  "");
    }
}

// Versions compare part by dot-separated part, as numbers of any length where both parts are
// digits (a missing part counts as 0), else as text.
TEST_F(AssetsManagerExTest, ABundledManifestNewerThanTheCacheWins) {
    const struct {
        const char* bundled;
        const char* cached;
        bool bundledWins;
    } cases[] = {
        {"2.0.0", "1.0.1", true},
        {"1.0.1", "1.0.1", false},
        {"1.0.0", "2.0.0", false},
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"10", "9", true},
        {"01.2", "1.10", false},
        {"1.0", "1.0.0", false},
        {"1.0.0", "1.0", false},
        {"1.0.0.1", "1.0", true},
        {"", "1.0", false},
        {"1.0b", "1.0a", true},
        {"2026121709300000001", "2026121709300000000", true},
        {"1.99999999999999999999", "1.99999999999999999998", true},
        {"1.100000000000000000000", "1.99999999999999999999", true},
        {"1.099", "1.100", false},
    };
    for (const auto& c : cases) {
        write(local, manifest(c.bundled));
        write(storage / "project.manifest", manifest(c.cached));
        ASSERT_EQ(run(start()), "");
        EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"),
                  c.bundledWins ? c.bundled : c.cached)
            << c.bundled << " against " << c.cached;
        EXPECT_EQ(fs::exists(storage / "project.manifest"), !c.bundledWins) << c.bundled;
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)"
                      " listener = nil am:release() am = nil"),
                  "");
    }
}

TEST_F(AssetsManagerExTest, ReportsEachFailureWithItsCodeAndLeavesNoFileBehind) {
    const std::string served = std::string(R"("res/a.txt": {"md5": ")") + kAlphaMd5 + "\"";
    // The fixture archive with its first entry's checksum changed in both its headers: that entry
    // does not read.
    std::string damaged = read(kFixtures + "/package.zip");
    damaged[14] ^= 0x55;
    damaged[damaged.find("PK\x01\x02") + 16] ^= 0x55;
    // The archive with its directory's first record damaged: it lists no entry.
    std::string undirected = read(kFixtures + "/package.zip");
    undirected[undirected.find("PK\x01\x02") + 1] = 'X';
    const struct {
        const char* what;
        std::string assets;  // the remote manifest's assets
        std::string first;   // members that replace the defaults
        const char* expected;
        int code;                    // the event whose details are checked
        const char* details;         // its "id|message|libcurl code" contains this
        const char* curle;           // and ends with this
        std::string body = "alpha";  // what the server has as res/a.txt
    } cases[] = {
        {"a wrong md5", std::string(R"({"res/a.txt": {"md5": ")") + kBravoMd5 + "\"}}", "", "3,7,9",
         UPDATING, "res/a.txt|The asset's md5 is 2c1743a391305fbf367df8e4f069f9f9", "|0"},
        {"a wrong size", "{" + served + R"(, "size": 4}})", "", "3,7,9", UPDATING,
         "has 5 bytes, the manifest says 4", "|0"},
        {"a path leaving the storage", R"({"../evil.txt": {"md5": "e"}})", "", "3,7,9", UPDATING,
         "../evil.txt|The asset path leaves the storage path: ../evil.txt", "|0"},
        {"an absolute path",
         R"({"abs": {"md5": "e", "path": ")" + (root / "abs.txt").string() + "\"}}", "", "3,7,9",
         UPDATING, "The asset path leaves the storage path: /", "|0"},
        {"an asset missing on the server", R"({"res/none.txt": {"md5": "n"}})", "", "3,7,9",
         UPDATING, "res/none.txt|", "|22"},
        {"a package URL that is no http", R"({"hostname": {"md5": "h"}})",
         R"("packageUrl": "file:///etc/", )", "3,7,9", UPDATING,
         "Only http and https URLs are fetched: file:///etc/hostname", "|0"},
        {"a redirect to a file URL", R"({"to-file": {"md5": "f"}})",
         R"("packageUrl": ")" + server.url("/") + "\", ", "3,7,9", UPDATING, "to-file|", "|1"},
        {"an archive that does not unpack",
         std::string(R"({"res/a.txt": {"md5": ")") + kAlphaMd5 + R"(", "compressed": true}})", "",
         "3,5,6,10,9", DECOMPRESS, "Unable to decompress file", "|0"},
        {"an archive entry that does not read",
         R"({"res/a.txt": {"md5": "d", "compressed": true}})", "", "3,5,6,10,9", DECOMPRESS,
         "Unable to decompress file", "|0", damaged},
        {"an archive whose directory does not read",
         R"({"res/a.txt": {"md5": "d", "compressed": true}})", "", "3,5,6,10,9", DECOMPRESS,
         "Unable to decompress file", "|0", undirected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        publish(c.assets, c.first);
        write(remote / "res/a.txt", c.body);
        write(storage / "old.txt", "still listed");  // by the local manifest, gone from the remote
        ASSERT_EQ(run(start() + "updating = true am:update()"), "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_EQ(codes(), c.expected);
        const std::string details = eventOf(c.code);
        EXPECT_NE(details.find(c.details), std::string::npos) << details;
        EXPECT_TRUE(details.ends_with(c.curle)) << details;
        EXPECT_FALSE(fs::exists(root / "evil.txt"));
        EXPECT_FALSE(fs::exists(root / "abs.txt"));
        // Nothing is committed: a failed unpack keeps the old manifest, so the update is tried
        // again.
        if (c.code == UPDATING || c.code == DECOMPRESS) {
            EXPECT_FALSE(fs::exists(storage / "res/a.txt"));
            EXPECT_FALSE(fs::exists(storage / "project.manifest"));
            EXPECT_EQ(eval("return am:getState()"), "10");  // failed to update
            EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.0");
            EXPECT_EQ(read(storage / "old.txt"), "still listed");  // kept while 1.0.0 stays
        }
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener("
                      "listener) am:release() am = nil"),
                  "");
    }
}

// A fetched asset that cannot join the storage folder (a folder stands in its place) fails the
// update instead of finishing it without the file: the old manifest stays, the file waits in the
// temporary folder, and once the way is clear the next update moves it in without fetching it
// again.
TEST_F(AssetsManagerExTest, AnAssetThatCannotBeStoredFailsTheUpdateAndWaits) {
    publish(std::string("{") + R"("res/a.txt": {"md5": ")" + kAlphaMd5 + R"(", "size": 5},)" +
            R"("res/b.txt": {"md5": ")" + kBravoMd5 + R"(", "size": 6}})");
    write(remote / "res/a.txt", "alpha");
    write(remote / "res/b.txt", "bravo!");
    write(storage / "res/a.txt/in the way", "");

    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_TRUE(codes().ends_with(",7,9")) << codes();
    EXPECT_EQ(eventOf(UPDATING), "res/a.txt|Cannot move res/a.txt into the storage folder|0");
    EXPECT_EQ(eval("return am:getLocalManifest():getVersion() .. ' ' .. am:getState()"),
              "1.0.0 10");
    EXPECT_FALSE(fs::exists(storage / "project.manifest"));
    EXPECT_EQ(read(root / "storage_temp/res/a.txt"), "alpha");

    fs::remove_all(storage / "res/a.txt");
    ASSERT_EQ(run("events = {} am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "8");
    EXPECT_EQ(read(storage / "res/a.txt"), "alpha");
    EXPECT_EQ(read(storage / "res/b.txt"), "bravo!");
    EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.1");
    EXPECT_EQ(server.hits("/files/res/a.txt"), 1);
    EXPECT_FALSE(fs::exists(root / "storage_temp"));
}

// An asset whose name ends as a partial copy's does (".tmp") is stored like any other, not left
// behind in the temporary folder while the update reports it finished.
TEST_F(AssetsManagerExTest, AnAssetNamedLikeAPartialCopyIsStored) {
    publish(std::string("{") + R"("res/save.tmp": {"md5": ")" + kAlphaMd5 + R"(", "size": 5}})");
    write(remote / "res/save.tmp", "alpha");
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "3,5,6,8");
    EXPECT_EQ(read(storage / "res/save.tmp"), "alpha");
}

// An asset the new manifest no longer has goes from the storage folder, but never a file outside it
// that an old manifest's path named.
TEST_F(AssetsManagerExTest, AnAssetGoneFromTheManifestIsRemovedOnlyInsideTheStorage) {
    publish("{}");
    write(local, manifest("1.0.0", R"({"old.txt": {"md5": "o1"}, )"
                                   R"("away": {"md5": "a1", "path": "../outside.txt"}})"));
    write(storage / "old.txt", "stale");
    write(root / "outside.txt", "mine");
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes().back(), '8') << codes();
    EXPECT_FALSE(fs::exists(storage / "old.txt"));
    EXPECT_EQ(read(root / "outside.txt"), "mine");
}

// A check fetches the remote manifest into the temporary folder, where an unfinished update keeps
// its download states. Neither a check alone nor a check after an unfinished update may leave a
// manifest there that a later run takes for an update whose assets are all in: the next run's
// update fetches what is missing (and only that) before it finishes.
TEST_F(AssetsManagerExTest, AChecksManifestLeavesTheNextRunsUpdateWhole) {
    const std::string assets = std::string("{") + R"("res/a.txt": {"md5": ")" + kAlphaMd5 +
                               R"("}, "res/b.txt": {"md5": ")" + kBravoMd5 + "\"}}";
    const std::string release =
        "cc.Director:getInstance():getEventDispatcher():removeEventListener(listener) "
        "am:release() am = nil updating = nil";
    for (const bool unfinished : {false, true}) {
        SCOPED_TRACE(unfinished ? "after an unfinished update" : "a check alone");
        fs::remove_all(root);
        publish(assets);
        write(remote / "res/a.txt", "alpha");
        write(remote / "res/b.txt", unfinished ? "bravo?" : "bravo!");
        const int fetched = server.hits("/files/res/a.txt");
        if (unfinished) {
            ASSERT_EQ(run(start() + "updating = true am:update()"), "");
            ASSERT_TRUE(waitForEnd()) << codes();
            EXPECT_THAT(codes(), testing::AnyOf("3,5,6,7,9", "3,7,5,6,9"));
            ASSERT_EQ(run(release), "");
            write(remote / "res/b.txt", "bravo!");
        }
        ASSERT_EQ(run(start() + "am:checkUpdate()"), "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_EQ(codes(), "3");
        ASSERT_EQ(run(release), "");

        ASSERT_EQ(run(start() + "updating = true am:update()"), "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_EQ(codes(), unfinished ? "3,5,6,8" : "3,5,6,5,6,8");
        EXPECT_EQ(read(storage / "res/a.txt"), "alpha");
        EXPECT_EQ(read(storage / "res/b.txt"), "bravo!");
        EXPECT_EQ(server.hits("/files/res/a.txt"), fetched + 1);
        EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.1");
        ASSERT_EQ(run(release), "");
    }
    // Such a manifest, left there by an earlier build, is no unfinished update either.
    fs::remove_all(root);
    publish(assets);
    write(remote / "res/a.txt", "alpha");
    write(remote / "res/b.txt", "bravo!");
    write(root / "storage_temp" / "project.manifest.temp", manifest("1.0.1", assets));
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "3,5,6,5,6,8");
    EXPECT_EQ(read(storage / "res/b.txt"), "bravo!");
}

// An update asked for while the version file or the manifest is being fetched (by a check, or by
// an update asked for twice) goes on once the new version is found; one asked for while the
// assets come changes nothing.
TEST_F(AssetsManagerExTest, AnUpdateAskedForWhileFetchingGoesOn) {
    publish(std::string("{") + R"("res/a.txt": {"md5": ")" + kAlphaMd5 + R"(", "size": 5}})");
    write(remote / "res/a.txt", "alpha");
    const struct {
        const char* what;
        const char* calls;
    } cases[] = {
        {"a check, then an update", "am:checkUpdate() am:update()"},
        {"an update twice", "am:update() am:update()"},
        {"an update, then a check", "am:update() am:checkUpdate()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(storage);
        ASSERT_EQ(run(start() + "updating = true " + c.calls), "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_EQ(codes(), "3,5,6,8");
        EXPECT_EQ(read(storage / "res/a.txt"), "alpha");
        ASSERT_EQ(run("am:update() am:checkUpdate()"), "");
        EXPECT_EQ(codes(), "3,5,6,8,4");
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener("
                      "listener) am:release() am = nil updating = nil"),
                  "");
    }
}

TEST_F(AssetsManagerExTest, TheFailedAssetsDownloadAgainOnRequest) {
    publish(std::string(R"({"res/a.txt": {"md5": ")") + kAlphaMd5 +
            R"("}, "res/b.txt": {"md5": ")" + kBravoMd5 + "\"}}");
    write(remote / "res/a.txt", "alpha");
    write(remote / "res/b.txt", "bravo?");  // not what the manifest says
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    // The two transfers end in either order; each asset's own events keep theirs.
    EXPECT_THAT(codes(), testing::AnyOf("3,5,6,7,9", "3,7,5,6,9"));
    write(remote / "res/b.txt", "bravo!");
    ASSERT_EQ(run("events = {} am:downloadFailedAssets()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "5,6,8");
    EXPECT_EQ(eventOf(ASSET_UPDATED), "res/b.txt||0");
    EXPECT_EQ(read(storage / "res/b.txt"), "bravo!");
    EXPECT_EQ(server.hits("/files/res/a.txt"), 1);  // fetched once
    // With nothing failed it does nothing: the manager stays up to date.
    ASSERT_EQ(run("events = {} am:downloadFailedAssets() am:checkUpdate()"), "");
    EXPECT_EQ(codes(), "4");
}

// An archive that did not unpack is fetched again on request; one unpacked before it stays so.
TEST_F(AssetsManagerExTest, AnArchiveThatDidNotUnpackIsFetchedAgainAlone) {
    publish(R"({"bad.zip": {"md5": "d", "compressed": true},)"
            R"( "pack.zip": {"md5": "p", "compressed": true}})");
    fs::create_directories(remote);
    write(remote / "bad.zip", "no archive");
    fs::copy_file(kFixtures + "/package.zip", remote / "pack.zip");
    ASSERT_EQ(run(start() + "updating = true am:update()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes().substr(codes().size() - 4), "10,9") << codes();
    fs::remove(remote / "bad.zip");
    fs::copy_file(kFixtures + "/package.zip", remote / "bad.zip");
    ASSERT_EQ(run("events = {} am:downloadFailedAssets()"), "");
    ASSERT_TRUE(waitForEnd()) << codes();
    EXPECT_EQ(codes(), "5,6,8");
    EXPECT_EQ(read(storage / "hello.txt"), "updated\n");
    EXPECT_EQ(server.hits("/files/pack.zip"), 1);
}

TEST_F(AssetsManagerExTest, TheStepsBeforeTheDownloadReportTheirOutcome) {
    const struct {
        const char* what;
        bool localThere;
        std::string remoteVersion;   // the served version file ("" for none)
        std::string remoteManifest;  // the served manifest ("" for none)
        bool update;                 // update() rather than checkUpdate()
        const char* expected;
        const char* state;            // the manager's state after it
        int refusedThreadStarts = 0;  // the system has no thread for the transfers
    } cases[] = {
        {"no local manifest", false, "", "", true, "0", "0"},
        {"the same version", true, manifest("1.0.0"), "", true, "4", "9"},
        {"no remote manifest", true, manifest("1.0.1"), "", true, "1", "4"},
        {"a remote manifest that is no JSON", true, manifest("1.0.1"), "not json", true, "2", "4"},
        {"a new version, checked only", true, manifest("1.0.1"), manifest("1.0.1"), false, "3",
         "7"},
        {"no version file: the manifest decides", true, "", manifest("1.0.0"), true, "4", "9"},
        {"no worker thread", true, manifest("1.0.1"), manifest("1.0.1"), true, "1", "4", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cocos2d::refuse_worker_thread_starts(c.refusedThreadStarts);
        fs::remove_all(root);
        if (c.localThere) write(local, manifest("1.0.0"));
        if (!c.remoteVersion.empty()) write(remote / "version.manifest", c.remoteVersion);
        if (!c.remoteManifest.empty()) write(remote / "project.manifest", c.remoteManifest);
        ASSERT_EQ(run(start() + (c.update ? "updating = true am:update()" : "am:checkUpdate()")),
                  "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_EQ(codes(), c.expected);
        EXPECT_EQ(eval("return am:getState()"), c.state);
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener("
                      "listener) am:release() am = nil updating = nil"),
                  "");
    }
}

// A transfer the server never answers ends at once when its manager is freed, and when the
// director ends (the program's end) while the script still holds the manager: the client closes
// the connection and nothing is heard of it. Neither waits for the transport's next progress call
// (about 200 ms later here, up to a second elsewhere).
TEST_F(AssetsManagerExTest, AStalledTransferEndsAtOnceWithTheManagerOrTheDirector) {
    using Clock = std::chrono::steady_clock;
    write(local,
          manifest("1.0.0", "{}", "\"remoteVersionUrl\": \"" + server.url("/stall") + "\", "));
    const struct {
        const char* what;
        const char* end;
    } cases[] = {
        {"the manager freed",
         "cc.Director:getInstance():getEventDispatcher():removeEventListener(listener) "
         "am:release() am = nil"},
        {"the director ended", "cc.Director:getInstance():endToLua()"},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(run(start() + "am:checkUpdate()"), "");
        ASSERT_TRUE(waitUntil([&] { return server.hits("/stall") == i + 1; }));
        const auto began = Clock::now();
        ASSERT_EQ(run(cases[i].end), "");
        frames(1);  // the director ends in its next frame
        EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(100))
            << "the end waited for the stalled transfer";
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (server.closedByClient("/stall") < i + 1 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(server.closedByClient("/stall"), i + 1) << "the transfer went on";
        EXPECT_EQ(codes(), "");
    }
}

// The director's end drops the transfers in flight unheard; under the next director an update
// takes that step again and finishes: the version file held by the server, or an update cut short
// while an asset comes (the stored one is not fetched again, the other resumes where it stopped),
// taken up by update() or by downloadFailedAssets() (the asset cut short counts as failed).
TEST_F(AssetsManagerExTest, AnUpdateDroppedWithTheDirectorRunsAgainUnderTheNext) {
    const std::string big(20000, 'b');
    const char* kAssetInFlight =
        "(function() local a, b for _, e in ipairs(events) do "
        "a = a or (e.code == 6 and e.id == 'res/a.txt') "
        "b = b or (e.code == 5 and e.id == 'big.bin') end return a and b end)()";
    const struct {
        const char* what;
        std::function<void()> slow;
        const char* inFlight;  // Lua: the transfer to drop is under way
        const char* stateAfter;
        const char* resume = "am:update()";
    } cases[] = {
        {"the version file", [&] { server.holdAnswers(true); }, "am:getState() == 2",
         "1"},  // DOWNLOADING_VERSION, then PREDOWNLOAD_VERSION
        {"an asset", [&] { server.paceFolder(500, 20); }, kAssetInFlight,
         "10"},  // UPDATING, then FAIL_TO_UPDATE
        {"an asset, the failed ones fetched", [&] { server.paceFolder(500, 20); }, kAssetInFlight,
         "10", "am:downloadFailedAssets()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        publish(std::string("{") + R"("res/a.txt": {"md5": ")" + kAlphaMd5 +
                R"(", "size": 5}, "big.bin": {"md5": ")" + md5(big) + R"(", "size": 20000}})");
        write(remote / "res/a.txt", "alpha");
        write(remote / "big.bin", big);
        c.slow();
        ASSERT_EQ(run(start() + "updating = true am:update()"), "");
        ASSERT_TRUE(waitFor(c.inFlight)) << codes();
        const std::string heard = codes();
        cocos2d::Director::destroyInstance();
        EXPECT_EQ(codes(), heard) << "a dropped transfer was heard";
        EXPECT_EQ(eval("return am:getState()"), c.stateAfter);

        server.holdAnswers(false);
        server.paceFolder(0, 0);
        ASSERT_EQ(
            run(std::string("events = {}\n"
                            "listener = cc.EventListenerAssetsManagerEx:create(am, function(e)\n"
                            "  events[#events + 1] = { code = e:getEventCode() } end)\n"
                            "cc.Director:getInstance():getEventDispatcher()"
                            ":addEventListenerWithFixedPriority(listener, 1)\n") +
                c.resume),
            "");
        ASSERT_TRUE(waitForEnd()) << codes();
        EXPECT_EQ(codes().back(), '8') << codes();
        EXPECT_EQ(read(storage / "res/a.txt"), "alpha");
        EXPECT_EQ(read(storage / "big.bin"), big);
        EXPECT_EQ(eval("return am:getLocalManifest():getVersion()"), "1.0.1");
        ASSERT_EQ(run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)"
                      " listener = nil am:release() am = nil"),
                  "");
    }
    EXPECT_EQ(server.hits("/files/res/a.txt"), 3);  // once in each case
    EXPECT_NE(server.lastHead("/files/big.bin").find("Range: bytes="), std::string::npos);
}

TEST_F(AssetsManagerExTest, TheListenersFunctionIsReleasedWithTheListener) {
    write(local, manifest("1.0.0"));
    const std::string count =
        "local n = 0 for _ in pairs(debug.getregistry().toluafix_refid_function_mapping) do "
        "n = n + 1 end return n";
    ASSERT_EQ(run(start()), "");
    const std::string before = eval(count);
    ASSERT_EQ(run("for i = 1, 20 do\n"
                  "  local l = cc.EventListenerAssetsManagerEx:create(am, function() end)\n"
                  "  local copy = l:clone()\n"
                  "end"),
              "");
    frames(2);  // the autoreleased listeners and clones go
    run("collectgarbage()");
    EXPECT_EQ(eval(count), before);
    // The listener that stays still hears its manager.
    ASSERT_EQ(run("am:release() am = cc.AssetsManagerEx:create('none', '" + storage.string() +
                  "') am:retain()"),
              "");
    ASSERT_EQ(run("listener2 = cc.EventListenerAssetsManagerEx:create(am, function(e) "
                  "heard = e:getEventCode() end) "
                  "cc.Director:getInstance():getEventDispatcher()"
                  ":addEventListenerWithFixedPriority(listener2, 1) am:update() "
                  "cc.Director:getInstance():getEventDispatcher():removeEventListener(listener2)"),
              "");
    EXPECT_EQ(eval("return heard"), "0");
}

}  // namespace
