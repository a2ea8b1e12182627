/*
 * Exercises the atlas text reader and what is built on it: page header values, rect coordinates,
 * cleanup after failed loads, page path joining, the attachment loader that binds attachments to
 * rects, and the region and mesh UV and corner math. Most tests parse inline text through the
 * local helper, and a few use the fixture atlas from the shared test base. FakeTextures counts
 * live page textures and can be told to fail one path or report a zero width, so tests can check
 * that a failed load leaves the count at zero. Tests swap the host hooks where they need to record
 * requested paths.
 */
#include <string>

#include "test_support.h"

namespace {
using skeleton_test::FakeTextures;
using skeleton_test::RuntimeTest;

using AtlasTest = RuntimeTest;

// Passes the exact byte count, so the text needs no terminating newline or zero. The directory
// defaults to empty, which leaves page paths as written.
spAtlas* parse(const std::string& text, const char* directory = "") {
    return spAtlas_parse(text.data(), (int)text.size(), directory, nullptr);
}

TEST_F(AtlasTest, ReadsPagesAndRectsOfTheFixture) {
    spAtlas* atlas = rigAtlas();
    ASSERT_NE(atlas, nullptr);
    const spAtlasSheet* page = atlas->sheets;
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->name, "rig.png");
    EXPECT_EQ(page->format, SP_ATLAS_RGBA8888);
    EXPECT_EQ(page->minFilter, SP_ATLAS_LINEAR);
    EXPECT_EQ(page->magFilter,
              SP_ATLAS_MIPMAP_LINEAR_LINEAR);  // "MipMap" is searched from the last name
    EXPECT_EQ(page->uWrap, SP_ATLAS_WRAP_NONE);
    const spAtlasSheet* second = page->next;
    ASSERT_NE(second, nullptr);  // a page without a size line
    EXPECT_EQ(second->format, SP_ATLAS_RGB565);
    EXPECT_EQ(second->uWrap, SP_ATLAS_REPEAT);
    EXPECT_EQ(second->vWrap, SP_ATLAS_CLAMP_TO_EDGE);

    const spAtlasRect* head = spAtlas_lookupRect(atlas, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->sheet, page);  // the first of two rects with that name
    EXPECT_EQ(head->originalWidth, 40);
    EXPECT_EQ(head->offsetY, 3);
    // Expected as the far edge over the page size: 32 of 128 across and 16 of 64 down.
    EXPECT_FLOAT_EQ(head->u2, 32 / 128.0f);
    EXPECT_FLOAT_EQ(head->v2, 16 / 64.0f);

    const spAtlasRect* body = spAtlas_lookupRect(atlas, "body");
    EXPECT_TRUE(body->rotate);
    ASSERT_NE(body->splits, nullptr);
    EXPECT_EQ(body->splits[3], 4);
    EXPECT_EQ(body->pads, nullptr);  // split line without a pad line
    EXPECT_EQ(body->originalWidth, 30);
    EXPECT_EQ(body->index, 5);
    const spAtlasRect* mesh = spAtlas_lookupRect(atlas, "mesh");
    ASSERT_NE(mesh->pads, nullptr);
    EXPECT_EQ(mesh->pads[0], 5);
    EXPECT_EQ(mesh->originalHeight, 32);
}

// A rotated rect lies height by width on the page. Size 30, 10 at the origin spans 10 pixels
// across and 30 down, so u2 = 10 / 128 and v2 = 30 / 64, not 30 / 128 and 10 / 64.
TEST_F(AtlasTest, RotatedRectSwapsItsSpanInThePage) {
    spAtlas* atlas = parse(
        "p.png\nsize: 128,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "r\nrotate: true\nxy: 0, 0\nsize: 30, 10\norig: 30, 10\noffset: 0, 0\nindex: -1");
    ASSERT_NE(atlas, nullptr);  // the last line has no newline
    EXPECT_FLOAT_EQ(atlas->rects->u2, 10 / 128.0f);
    EXPECT_FLOAT_EQ(atlas->rects->v2, 30 / 64.0f);
    EXPECT_EQ(atlas->rects->index, -1);
    spAtlas_destroy(atlas);
}

TEST_F(AtlasTest, PageValueLines) {
    // Each row pins the raw enumerator numbers a page gets from its value lines, including the
    // results for unknown words such as Bogus and q and for an empty filter name.
    struct Case {
        const char* lines;
        int format, minFilter, magFilter, uWrap, vWrap;
    } cases[] = {
        {"format: Alpha\nfilter: Nearest,MipMapNearestLinear\nrepeat: none", 0, 0, 5, 0, 0},
        {"format: RGBA\nfilter: MipMap,Linear\nrepeat: y", 6, 6, 1, 1, 2},
        {"format: Bogus\nfilter: ,Linear\nrepeat: xy", -1, 6, 1, 2, 1},
        {"format: RGB888\nfilter: Linear,Linear\nrepeat: q", 5, 1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        // Each page has only a name line and three value lines, with no size line, which the first
        // test shows is accepted.
        spAtlas* atlas = parse(std::string("p.png\n") + c.lines + "\n");
        ASSERT_NE(atlas, nullptr) << c.lines;
        const spAtlasSheet* s = atlas->sheets;
        EXPECT_EQ(s->format, c.format) << c.lines;
        EXPECT_EQ(s->minFilter, c.minFilter) << c.lines;
        EXPECT_EQ(s->magFilter, c.magFilter) << c.lines;
        EXPECT_EQ(s->uWrap, c.uWrap) << c.lines;
        EXPECT_EQ(s->vWrap, c.vWrap) << c.lines;
        spAtlas_destroy(atlas);
    }
}

// Every case must return null and bring FakeTextures::live back to zero, so any page texture
// loaded before the bad line was released.
TEST_F(AtlasTest, MalformedTextFailsAndReleasesLoadedPages) {
    const std::string page = "p.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    const char* cases[] = {
        "p.png\nsize: 1,1\n",                                // ends inside the page header
        "p.png\nformat RGBA8888\n",                          // no ':'
        "p.png\nformat: A\nfilter: Linear\nrepeat: none\n",  // one filter
        "r\nrotate: false\nxy: 1\n",                         // position without two elements
        "r\nrotate: false\nxy: 1, 2\nsize: 1, 2, 3\n",
        "r\nrotate: false\nxy: 1, 2\nsize: 1, 2\norig: 3\noffset: 0, 0\nindex: 0\n",
        "r\nrotate: false\nxy: 1, 2\nsize: 1, 2\norig: 1, 2\noffset: 0, 0\n",  // no index line
    };
    for (const char* c : cases) {
        // Cases starting with r are rect bodies appended to a complete page, so their failure
        // comes after a page has loaded. The other cases stand alone.
        std::string text = c[0] == 'r' ? page + c : c;
        EXPECT_EQ(parse(text), nullptr) << text;
        EXPECT_EQ(FakeTextures::live, 0) << text;
    }
}

TEST_F(AtlasTest, PageWithoutImageOrSizeFailsToLoad) {
    const std::string text =
        "a.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n\n"
        "b.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // The failing path includes the directory, because the page name is joined with it before the
    // hook sees it.
    FakeTextures::missing = "dir/b.png";
    EXPECT_EQ(parse(text, "dir"), nullptr);
    EXPECT_EQ(FakeTextures::live, 0);  // the first page's texture was released
    FakeTextures::missing.clear();
    FakeTextures::width = 0;  // an image without pixels cannot map rects
    EXPECT_EQ(parse(text, "dir"), nullptr);
    spHost_setHooks(nullptr);  // the default host loads no textures
    EXPECT_EQ(parse(text), nullptr);
    spAtlas* empty = parse("");
    ASSERT_NE(empty, nullptr);  // no pages at all is fine
    spAtlas_destroy(empty);
}

// Records the page paths the loader asks for.
std::string g_lastPath;
// Page-loading hook: it keeps the joined path and gives the page a nonzero size, since a page
// without a size fails to load. Returning 1 reports success.
int recordPath(spAtlasSheet* sheet, const char* path) {
    g_lastPath = path;
    sheet->width = sheet->height = 1;
    return 1;
}

TEST_F(AtlasTest, PagePathJoinsTheAtlasDirectory) {
    // Only the first hook is set, to recordPath.
    spHostHooks hooks = {recordPath, nullptr, nullptr};
    spHost_setHooks(&hooks);
    struct Case {
        const char* directory;
        const char* path;
    } cases[] = {
        {"", "p.png"}, {"dir", "dir/p.png"}, {"dir/", "dir/p.png"}, {"a\\b\\", "a\\b\\p.png"}};
    for (const Case& c : cases) {
        spAtlas_destroy(
            parse("p.png\nformat: A\nfilter: Linear,Linear\nrepeat: none\n", c.directory));
        EXPECT_EQ(g_lastPath, c.path);
    }
    // The directory of a file path is everything before its last slash.
    spAtlas* atlas = spAtlas_loadFile("fixtures/rig.atlas", nullptr);
    ASSERT_NE(atlas, nullptr);
    // g_lastPath holds the last page requested, here the fixture's final page joined with the
    // fixtures directory.
    EXPECT_EQ(g_lastPath, "fixtures/second.png");
    spAtlas_destroy(atlas);
    EXPECT_EQ(spAtlas_loadFile("fixtures/none.atlas", nullptr),
              nullptr);  // a missing file is reported by null
}

TEST_F(AtlasTest, LoaderBindsAttachmentsToRects) {
    // The loader works on the fixture atlas. A region attachment takes the rect named by its path
    // as rendererObject and gets UVs in rotated corner order when that rect is rotated.
    spAtlasAttachmentLoader* loader = spAtlasAttachmentLoader_new(rigAtlas());
    spAttachmentLoader* base = &loader->super;
    auto* region = (spRegionAttachment*)spAttachmentLoader_make(base, nullptr, SP_ATTACHMENT_REGION,
                                                                "r", "body");
    ASSERT_NE(region, nullptr);
    const spAtlasRect* body = spAtlas_lookupRect(atlas_, "body");
    EXPECT_EQ(region->rendererObject, body);
    // A rotated rect: (u2, v2), (u, v2), (u, v), (u2, v).
    const float rotated[8] = {body->u2, body->v2, body->u,  body->v2,
                              body->u,  body->v,  body->u2, body->v};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(region->uvs[i], rotated[i]) << i;
    spAttachment_destroy(&region->super);

    // A missing rect fails the make and splits the error into a fixed message and the path that
    // was asked for.
    EXPECT_EQ(spAttachmentLoader_make(base, nullptr, SP_ATTACHMENT_MESH, "m", "nope"), nullptr);
    EXPECT_STREQ(base->errorMessage, "Region not found: ");
    EXPECT_STREQ(base->errorDetail, "nope");
    // An unknown kind is reported by its number, written as decimal text in errorDetail.
    EXPECT_EQ(spAttachmentLoader_make(base, nullptr, 9, "m", "mesh"), nullptr);
    EXPECT_STREQ(base->errorMessage, "Unknown attachment type: ");
    EXPECT_STREQ(base->errorDetail, "9");
    // Bounding boxes are made without a rect lookup, so any path works.
    spAttachment* box =
        spAttachmentLoader_make(base, nullptr, SP_ATTACHMENT_BOUNDING_BOX, "b", "no rect needed");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(base->errorMessage, nullptr);  // cleared by the next make
    spAttachment_destroy(box);
    spAttachmentLoader_destroy(base);
}

TEST_F(AtlasTest, RegionCornersFollowTrimAndRotation) {
    spRegionAttachment* region = spRegionAttachment_new("r");
    region->width = 40, region->height = 20;
    region->regionOriginalWidth = 40, region->regionOriginalHeight = 20;
    region->regionOffsetX = 2, region->regionOffsetY = 3;
    region->regionWidth = 32, region->regionHeight = 16;
    region->x = 1, region->y = 2;
    // Corners come out bottom-left, top-left, top-right, bottom-right. Left is -20 + 2 + 1 = -17
    // and right is -18 + 32 + 1 = 15. Bottom is -10 + 3 + 2 = -5 and top is -7 + 16 + 2 = 11.
    spRegionAttachment_updateOffset(region);
    // Kept pixels from (-20 + 2, -10 + 3) to (+32, +16), moved by (1, 2).
    const float corners[8] = {-17, -5, -17, 11, 15, 11, 15, -5};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(region->offset[i], corners[i]) << i;
    region->rotation = 90;
    spRegionAttachment_updateOffset(region);
    // The corners turn about the attachment origin before the (1, 2) move. At 90 degrees the
    // bottom-left (-18, -7) becomes (7, -18), then (8, -16).
    const float turned[8] = {8, -16, -8, -16, -8, 16, 8, 16};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(region->offset[i], turned[i], 1e-4) << i;
    // With rotate 0 the UVs follow the same corner order: (u, v2), (u, v), (u2, v), (u2, v2).
    spRegionAttachment_setUVs(region, 0.1f, 0.2f, 0.3f, 0.4f, 0);
    const float uvs[8] = {0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.4f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(region->uvs[i], uvs[i]) << i;
    spAttachment_destroy(&region->super);
}

TEST_F(AtlasTest, MeshUVsMapIntoTheRect) {
    const float regionUVs[4] = {0, 0, 1, 0.5f};
    // Unrotated, each (x, y) maps to (u + x * (u2 - u), v + y * (v2 - v)). For the rect (0.5,
    // 0.25) to (1, 0.75), the point (1, 0.5) becomes (1, 0.5).
    float* plain = spMapRegionUVs(regionUVs, 4, 0.5f, 0.25f, 1, 0.75f, 0);
    const float expectedPlain[4] = {0.5f, 0.25f, 1, 0.5f};
    // Rotated, y drives u and 1 - x drives v: (0, 0) becomes (0.5, 0.75) and (1, 0.5) becomes
    // (0.75, 0.25).
    float* rotated = spMapRegionUVs(regionUVs, 4, 0.5f, 0.25f, 1, 0.75f, 1);
    const float expectedRotated[4] = {0.5f, 0.75f, 0.75f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(plain[i], expectedPlain[i]) << i;
        EXPECT_FLOAT_EQ(rotated[i], expectedRotated[i]) << i;
    }
    // Both arrays come from spMapRegionUVs and are released with spFree.
    spFree(plain);
    spFree(rotated);
}

TEST_F(AtlasTest, AllocationFailuresFailTheLoadCleanly) {
    // The callback expects the load to succeed only when failAt is negative, which is the run with
    // no failure injected, and expects every run to leave no texture alive. total is expected to
    // exceed 10.
    long total = skeleton_test::forEachFailedAllocation([](long failAt) {
        spAtlas* atlas = spAtlas_loadFile("fixtures/rig.atlas", nullptr);
        EXPECT_EQ(atlas != nullptr, failAt < 0) << failAt;
        spAtlas_destroy(atlas);
        EXPECT_EQ(FakeTextures::live, 0) << failAt;
    });
    EXPECT_GT(total, 10);
}

}  // namespace
