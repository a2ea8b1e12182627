/*
 * Supplies the fixture behind the runtime tests. SetUp resets the fake texture settings and
 * installs host hooks: the load hook gives each atlas page a shared marker object and the
 * configured size, and counts it as live. TearDown destroys data, reader and atlas, then expects
 * the live count back at zero. read creates the atlas and reader on first use and replaces earlier
 * data. forEachFailedAllocation swaps in counting allocator hooks, makes one pass to count
 * allocations, then reruns the action once per allocation index with that one failing.
 */
#include "test_support.h"

#include <cstdlib>

namespace skeleton_test {

int FakeTextures::width = 128;
int FakeTextures::height = 64;
std::string FakeTextures::missing;
int FakeTextures::live = 0;

namespace {
int fakeTexture;

int loadTexture(spAtlasSheet* sheet, const char* path) {
    // A page whose path equals missing fails to load and is not counted.
    if (FakeTextures::missing == path) return 0;
    sheet->rendererObject = &fakeTexture;
    sheet->width = FakeTextures::width;
    sheet->height = FakeTextures::height;
    ++FakeTextures::live;
    return 1;
}

void releaseTexture(spAtlasSheet* sheet) {
    // Only pages carrying the shared marker are counted down, so pages these hooks did not load
    // leave live alone.
    if (sheet->rendererObject == &fakeTexture) --FakeTextures::live;
}
}  // namespace

void RuntimeTest::SetUp() {
    FakeTextures::width = 128;
    FakeTextures::height = 64;
    FakeTextures::missing.clear();
    FakeTextures::live = 0;
    spHostHooks hooks = {loadTexture, releaseTexture, nullptr};
    spHost_setHooks(&hooks);
}

void RuntimeTest::TearDown() {
    spSkeletonData_destroy(data_);
    spSkeletonJson_destroy(reader_);
    spAtlas_destroy(atlas_);
    // This runs after the atlas is destroyed, so any page texture not released shows up here.
    EXPECT_EQ(FakeTextures::live, 0) << "every page texture is released";
    spHost_setHooks(nullptr);
}

spAtlas* RuntimeTest::rigAtlas() {
    if (!atlas_) atlas_ = spAtlas_loadFile("fixtures/rig.atlas", nullptr);
    return atlas_;
}

spSkeletonData* RuntimeTest::read(const std::string& json, float scale) {
    spSkeletonData_destroy(data_);
    if (!reader_) reader_ = spSkeletonJson_newForAtlas(rigAtlas());
    reader_->scale = scale;
    data_ = spSkeletonJson_readTextLength(reader_, json.data(), (int)json.size());
    return data_;
}

std::string RuntimeTest::error() const { return reader_ && reader_->error ? reader_->error : ""; }

namespace {
long g_failAt = -1, g_allocations = 0, g_live = 0;
void* failingAlloc(size_t size) {
    // The counter advances even on the failing call, so a failAt of 2 makes the third allocation
    // return null.
    if (g_allocations++ == g_failAt) return nullptr;
    void* block = std::malloc(size);
    if (block) ++g_live;
    return block;
}

void countingFree(void* block) {
    if (block) --g_live;
    std::free(block);
}
}  // namespace

long liveBlocks() { return g_live; }

long forEachFailedAllocation(void (*action)(long failAt)) {
    spSetAlloc(failingAlloc);
    spSetFree(countingFree);
    g_failAt = -1;
    g_allocations = 0;
    g_live = 0;
    action(-1);
    long total = g_allocations;
    // If the counting pass made 3 allocations, the action reruns with failAt 0, 1 and 2, and
    // counters reset before each run.
    for (g_failAt = 0; g_failAt < total; ++g_failAt) {
        g_allocations = 0;
        g_live = 0;
        action(g_failAt);
    }
    spSetAlloc(nullptr);
    spSetFree(nullptr);
    return total;
}

std::string withRoot(const std::string& members) {
    // An empty members string adds no comma, so the text holds only the root bone and slot.
    return R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}])" +
           (members.empty() ? std::string() : ", " + members) + "}";
}

}  // namespace skeleton_test
