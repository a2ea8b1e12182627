/*
 * Tests the JSON skeleton reader: a full read of the rig fixture, the exact error text of each
 * failure, scaling, draw-order and curve keys, a very large input, and behaviour when an
 * allocation fails. Most tests go through the RuntimeTest fixture, whose reader_ and data_ members
 * and whose read() and error() helpers hold the last reader, result and error text between calls.
 * A read that fails on the whole skeleton returns null. A read that fails only inside an animation
 * drops that animation, keeps the rest and still leaves its error text. The two allocation tests
 * hand captureless lambdas to skeleton_test::forEachFailedAllocation, so the reader, rig text and
 * atlas reach them through namespace globals.
 */
#include <cmath>
#include <string>

#include "test_support.h"

namespace {
using skeleton_test::RuntimeTest;
using skeleton_test::withRoot;

// Copies the fixture into a std::string of the reported length, so the text is not cut at a zero
// byte. The runtime's buffer is released with spFree once it is copied.
std::string readRigText() {
    int length = 0;
    char* text = spHost_readFile("fixtures/rig.json", &length);
    std::string result(text ? text : "", (size_t)length);
    spFree(text);
    return result;
}

using SkeletonJsonTest = RuntimeTest;

TEST_F(SkeletonJsonTest, ReadsTheRigFixture) {
    // The reader resolves region attachments against the atlas it is built on, so the fixture's
    // paths must name regions of rigAtlas().
    reader_ = spSkeletonJson_newForAtlas(rigAtlas());
    data_ = spSkeletonJson_readFile(reader_, "fixtures/rig.json");
    ASSERT_NE(data_, nullptr) << error();
    EXPECT_EQ(error(), "");
    EXPECT_STREQ(data_->hash, "h4sh");
    EXPECT_STREQ(data_->version, "2.1.27");
    EXPECT_EQ(data_->width, 64);

    ASSERT_EQ(data_->bonesCount, 4);
    const spBoneData* arm = spSkeletonData_lookupBone(data_, "arm");
    // Parent links are checked by pointer identity: a parent name resolves to the very bone data
    // object held in the bones array, not to a copy.
    EXPECT_EQ(arm->parent, data_->bones[1]);
    EXPECT_EQ(arm->length, 20);
    EXPECT_EQ(arm->rotation, -90);
    EXPECT_EQ(arm->scaleX, 2);
    EXPECT_EQ(arm->scaleY, 1);
    EXPECT_EQ(arm->inheritScale, 1);

    ASSERT_EQ(data_->ikConstraintsCount, 1);
    const spIkConstraintData* grab = data_->ikConstraints[0];
    ASSERT_EQ(grab->bonesCount, 2);
    EXPECT_EQ(grab->bones[1], data_->bones[3]);
    EXPECT_EQ(grab->target, data_->bones[0]);
    EXPECT_EQ(grab->bendDirection, 1);
    EXPECT_EQ(grab->mix, 0);

    ASSERT_EQ(data_->slotsCount, 4);
    const spSlotData* torso = data_->slots[0];
    EXPECT_STREQ(torso->attachmentName, "head");
    // Colour components are stored as the byte divided by 255: a green byte of 0x80 gives 128 /
    // 255, about 0.502.
    EXPECT_FLOAT_EQ(torso->g, 128 / 255.0f);
    EXPECT_EQ(torso->b, 0);
    EXPECT_EQ(data_->slots[3]->attachmentName, nullptr);  // JSON null
    EXPECT_EQ(data_->slots[3]->additive, 1);

    ASSERT_EQ(data_->skinsCount, 2);
    // The default skin is also the first entry of the skins array, so both pointers must be equal.
    EXPECT_EQ(data_->defaultSkin, data_->skins[0]);
    // spSkin_lookup takes a slot index and an attachment name; slot 1 here holds the mesh named
    // "cloth".
    auto* cloth = (spMeshAttachment*)spSkin_lookup(data_->defaultSkin, 1, "cloth");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->super.kind, SP_ATTACHMENT_MESH);
    EXPECT_EQ(cloth->trianglesCount, 3);
    EXPECT_EQ(cloth->edgesCount, 4);
    // The rect "mesh" spans u 0.5..1, v 0.5..1 of the 128 x 64 page.
    const float meshUVs[6] = {0.5f, 0.5f, 1, 0.5f, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(cloth->uvs[i], meshUVs[i]) << i;

    auto* skin = (spSkinnedMeshAttachment*)spSkin_lookup(data_->defaultSkin, 2, "skin");
    ASSERT_NE(skin, nullptr);
    // The numbers fit a layout of, per vertex, an influence count followed by that many bone
    // indices: 1,[1] then 2,[1,3]. With three influences of three floats each, weights has 9
    // entries.
    const int bones[] = {1, 1, 2, 1, 3};
    ASSERT_EQ(skin->bonesCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(skin->bones[i], bones[i]) << i;
    ASSERT_EQ(skin->weightsCount, 9);
    EXPECT_EQ(skin->weights[0], 2);
    EXPECT_EQ(skin->weights[8], 0.5f);

    ASSERT_EQ(data_->eventsCount, 2);
    EXPECT_STREQ(data_->events[0]->stringValue, "left");
    EXPECT_EQ(data_->events[0]->intValue, 3);
    ASSERT_EQ(data_->animationsCount, 2);
    EXPECT_EQ(data_->animations[0]->duration, 2);
    EXPECT_EQ(data_->animations[0]->timelinesCount, 4);
    const spAnimation* wave = data_->animations[1];
    EXPECT_EQ(wave->duration, 1);
    ASSERT_EQ(wave->timelinesCount, 4);
    auto* ik = (const spIkTimeline*)wave->timelines[1];
    ASSERT_EQ(ik->super.super.kind, SP_TIMELINE_IK);
    EXPECT_EQ(ik->super.super.frames[1], 0);   // mix defaults to 0
    EXPECT_EQ(ik->super.super.frames[5], -1);  // bendPositive false
}

// One failing input: the JSON text, the exact error text expected, and whether a skeleton comes
// back anyway.
struct ErrorCase {
    std::string json;
    const char* error;
    bool keepsData;  // a failed animation is dropped, the rest is returned
};

TEST_F(SkeletonJsonTest, ReportsEachFailureWithItsText) {
    // Opens an animation named "a". Each case supplies only its body, whose trailing braces close
    // the animations object and the root.
    const std::string anim = R"("animations": {"a": )";
    // Cases that fail on bones, slots, constraints or skins return no data. Cases that fail inside
    // the animation keep the skeleton.
    const ErrorCase cases[] = {
        {"", "Invalid skeleton JSON: ", false},
        {R"({"bones": x})", "Invalid skeleton JSON: x}", false},
        {R"({"bones": [{"name": "a", "parent": "nope"}]})", "Parent bone not found: nope", false},
        {withRoot(R"("ik": [{"name": "k", "bones": ["nope"], "target": "root"}])"),
         "IK bone not found: nope", false},
        {withRoot(R"("ik": [{"name": "k", "bones": ["root"], "target": "nope"}])"),
         "Target bone not found: nope", false},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})",
         "Slot bone not found: nope", false},
        {withRoot(R"("skins": {"default": {"s": {"x": {"type": "weird"}}}})"),
         "Unknown attachment type: weird", false},
        {withRoot(R"("skins": {"default": {"s": {"x": {"path": "nope"}}}})"),
         "Region not found: nope", false},
        {withRoot(anim + R"({"slots": {"nope": {}}}})"), "Slot not found: nope", true},
        {withRoot(anim + R"({"slots": {"s": {"blink": []}}}})"),
         "Invalid timeline type for a slot: blink", true},
        {withRoot(anim + R"({"bones": {"nope": {}}}})"), "Bone not found: nope", true},
        {withRoot(anim + R"({"bones": {"root": {"shear": []}}}})"),
         "Invalid timeline type for a bone: shear", true},
        {withRoot(anim + R"({"ffd": {"default": {"s": {"nope": []}}}}})"),
         "Attachment not found: nope", true},
        {withRoot(anim + R"({"events": [{"name": "nope"}]}})"), "Event not found: nope", true},
        // Values the format assumes are checked before use.
        {R"({"slots": []})", "Missing key: bones", false},
        {R"({"bones": [{"x": 1}]})", "Missing key: name", false},
        {withRoot(R"("ik": [{"name": "k", "target": "root"}])"), "Missing key: bones", false},
        {withRoot(R"("skins": {"default": {"s": {"b": {"type": "boundingbox"}}}})"),
         "Missing key: vertices", false},
        {withRoot(
             R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "mesh", "vertices": [0, 0, 1, 1],
          "uvs": [0, 0], "triangles": []}}}})"),
         "Invalid value: uvs", false},
        {withRoot(
             R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "mesh", "vertices": [0, 0, 1, 1],
          "uvs": [0, 0, 1, 1], "triangles": [0, 1, 2]}}}})"),
         "Invalid value: triangles", false},
        // Indices that end inside a triangle: batched with the next slot's, they shifted its
        // triangles.
        {withRoot(
             R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "mesh", "vertices": [0, 0, 1, 1, 0, 1],
          "uvs": [0, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 0]}}}})"),
         "Invalid value: triangles", false},
        {withRoot(
             R"("skins": {"default": {"s": {"m": {"type": "skinnedmesh", "path": "mesh", "uvs": [0, 0],
          "vertices": [2, 0, 1, 1, 1], "triangles": []}}}})"),
         "Invalid value: vertices", false},
        {withRoot(
             R"("skins": {"default": {"s": {"m": {"type": "skinnedmesh", "path": "mesh", "uvs": [0, 0],
          "vertices": [1, 7, 1, 1, 1], "triangles": []}}}})"),
         "Invalid value: vertices", false},
        {withRoot(
             R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "mesh", "vertices": [0, 0],
          "uvs": [0, 0], "triangles": []}}}}, )" +
             anim + R"({"ffd": {"default": {"s": {"m": [{"offset": 1, "vertices": [1, 1]}]}}}}})"),
         "Invalid value: offset", true},
        {withRoot(anim + R"({"draworder": [{"offsets": [{"slot": "s", "offset": 1}]}]}})"),
         "Invalid value: offset", true},
        {withRoot(anim +
                  R"({"bones": {"root": {"rotate": [{"curve": [0.25, 0, 1]}, {"time": 1}]}}}})"),
         "Invalid value: curve", true},
        {withRoot(anim + R"({"slots": {"s": {"color": [{"time": 0}]}}}})"), "Missing key: color",
         true},
        {withRoot(anim + R"({"slots": {"s": {"attachment": [{"time": 0}]}}}})"),
         "Missing key: name", true},
    };
    for (const ErrorCase& c : cases) {
        // read() stores its result in the fixture, so each case replaces the data and error text
        // of the one before.
        spSkeletonData* data = read(c.json);
        EXPECT_EQ(error(), c.error) << c.json;
        EXPECT_EQ(data != nullptr, c.keepsData) << c.json;
        if (data) {
            // Each kept case has a single animation, and it is the one that failed, so nothing is
            // left in the animations array.
            EXPECT_EQ(data->animationsCount, 0) << c.json;
        }
    }
}

// Slots a, b and c have indices 0, 1 and 2. Each offset entry moves its slot from its own index by
// the offset, and entries must be listed in ascending slot order.
TEST_F(SkeletonJsonTest, DrawOrderOffsetsMustBeAscendingAndDistinct) {
    const std::string slots =
        R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "root"},
      {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"}], "animations": {"x": {"draworder": [{"offsets": )";
    // Here b is listed before a although a's index is lower, so the list itself is rejected with
    // "offsets". The skeleton is still returned because only the animation fails.
    EXPECT_NE(read(slots + R"([{"slot": "b", "offset": 0}, {"slot": "a", "offset": 1}]}]}}})"),
              nullptr);
    EXPECT_EQ(error(), "Invalid value: offsets");
    // Here a moves to position 0 + 1 and b to 1 + 0, so both land on position 1; the second entry
    // is rejected with "offset".
    EXPECT_NE(read(slots + R"([{"slot": "a", "offset": 1}, {"slot": "b", "offset": 0}]}]}}})"),
              nullptr);
    EXPECT_EQ(error(), "Invalid value: offset");  // two slots placed at one position
}

// A file that cannot be opened and a file that opens but is empty give different errors. The empty
// one reaches the parser, which reports an empty remainder.
TEST_F(SkeletonJsonTest, MissingFileIsReportedAsMissing) {
    reader_ = spSkeletonJson_newForAtlas(rigAtlas());
    EXPECT_EQ(spSkeletonJson_readFile(reader_, "fixtures/none.json"), nullptr);
    EXPECT_EQ(error(), "Unable to read skeleton file: fixtures/none.json");
    EXPECT_EQ(spSkeletonJson_readFile(reader_, "fixtures/empty.json"), nullptr);
    EXPECT_EQ(error(), "Invalid skeleton JSON: ");
}

// The prefix "Parent bone not found: " is 23 characters; with the 300-character name the text
// would be 323, so only its first 255 are kept.
TEST_F(SkeletonJsonTest, ErrorTextIsCutTo255Characters) {
    std::string name(300, 'n');
    EXPECT_EQ(read(R"({"bones": [{"name": "a", "parent": ")" + name + "\"}]}"), nullptr);
    EXPECT_EQ(error().size(), 255u);
    EXPECT_EQ(error(), ("Parent bone not found: " + name).substr(0, 255));
}

// hexColor returns component k (0 red to 3 alpha) as two hex digits over 255. A pair that is not
// hex gives -1 for that component only. A string of fewer than eight digits gives -1 for all four.
// Upper-case digits read like lower-case ones.
TEST_F(SkeletonJsonTest, HexColourComponents) {
    struct Case {
        const char* text;
        float rgba[4];
    } cases[] = {
        {"ff000080", {1, 0, 0, 128 / 255.0f}},
        {"ff00zz80", {1, 0, -1, 128 / 255.0f}},
        {"ff0000", {-1, -1, -1, -1}},
        {"FF00FF00", {1, 0, 1, 0}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(spSkeletonJson_hexColor(c.text, k), c.rgba[k]) << c.text << k;
}

// With scale 2, positions, bone lengths, attachment sizes and mesh vertices are multiplied by 2;
// the arm's length goes from 20 to 40. Rotations, bone scale factors, region UVs, key times and
// scale keys keep their values.
TEST_F(SkeletonJsonTest, ScaleAppliesToLengthsOnly) {
    ASSERT_NE(read(readRigText(), 2), nullptr) << error();
    const spBoneData* arm = spSkeletonData_lookupBone(data_, "arm");
    EXPECT_EQ(arm->x, 10);
    EXPECT_EQ(arm->length, 40);
    EXPECT_EQ(arm->rotation, -90);
    EXPECT_EQ(arm->scaleX, 2);
    auto* head = (spRegionAttachment*)spSkin_lookup(data_->defaultSkin, 0, "head");
    EXPECT_EQ(head->width, 80);
    EXPECT_EQ(head->x, 2);
    auto* cloth = (spMeshAttachment*)spSkin_lookup(data_->defaultSkin, 1, "cloth");
    EXPECT_EQ(cloth->vertices[2], 20);
    EXPECT_EQ(cloth->regionUVs[2], 1);
    const spAnimation* walk = spSkeletonData_lookupAnimation(data_, "walk");
    auto* translate = (const spTimeline*)walk->timelines[2];
    EXPECT_EQ(translate->kind, SP_TIMELINE_TRANSLATE);
    EXPECT_EQ(translate->frames[4], 8);  // x of the second key
    EXPECT_EQ(translate->frames[3], 2);  // its time
    const spAnimation* wave = spSkeletonData_lookupAnimation(data_, "wave");
    EXPECT_EQ(wave->timelines[0]->frames[4], 2);  // scale keys are factors
}

// Slot c (index 2) moved by -2 lands at position 0. The unlisted slots a, b, d and e fill the
// remaining positions in their own order, giving 2, 0, 1, 3, 4.
TEST_F(SkeletonJsonTest, DrawOrderKeyPlacesListedSlotsAndFillsTheRest) {
    ASSERT_NE(
        read(
            R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"},
      {"name": "c", "bone": "root"}, {"name": "d", "bone": "root"}, {"name": "e", "bone": "root"}],
      "animations": {"x": {"draworder": [{"time": 0, "offsets": [{"slot": "c", "offset": -2}]}, {"time": 1}]}}})"),
        nullptr);
    auto* timeline = (spDrawOrderTimeline*)data_->animations[0]->timelines[0];
    const int expected[] = {2, 0, 1, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(timeline->drawOrders[0][i], expected[i]) << i;
    // A draw-order key with no offsets stores no array at all.
    EXPECT_EQ(timeline->drawOrders[1], nullptr);
}

// Animations are kept in file order with the failing one removed. The error text of the failure
// stays readable although data is returned.
TEST_F(SkeletonJsonTest, AFailedAnimationIsDroppedAndTheOthersKept) {
    spSkeletonData* data =
        read(withRoot(R"("animations": {"good": {"bones": {"root": {"rotate": [{"time": 1}]}}},
      "bad": {"bones": {"ghost": {}}}, "fine": {}})"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(error(), "Bone not found: ghost");
    ASSERT_EQ(data->animationsCount, 2);
    EXPECT_STREQ(data->animations[0]->name, "good");
    EXPECT_STREQ(data->animations[1]->name, "fine");
    EXPECT_EQ(spSkeletonData_lookupAnimation(data, "bad"), nullptr);
}

// A long chain of bones, each with a slot, an attachment, an event and keys, read in full: names
// resolve to their first bearer (the later duplicates "b5" and "s3" never win), and the skeleton
// made from it shows each slot's own setup attachment.
TEST_F(SkeletonJsonTest, LargeSkeletonResolvesEveryNameLikeASmallOne) {
    // With n = 10000 there are n chained bones b0..b9999 and n slots; the duplicates appended
    // after them make n + 1 of each.
    const int n = 10000;
    auto name = [](const char* prefix, int i) {
        return "\"" + (prefix + std::to_string(i)) + "\"";
    };
    std::string bones = R"({"name": "b0"})", slots, skin, events, rotate, attach, keys;
    for (int i = 1; i < n; ++i)
        bones += R"(, {"name": )" + name("b", i) + R"(, "parent": )" + name("b", i - 1) + "}";
    // This second "b5" sits at bones[n] under b7. Every later lookup of "b5" must still find
    // bones[5], the first bearer.
    bones += R"(, {"name": "b5", "parent": "b7"})";
    for (int i = 0; i < n; ++i) {
        const char* comma = i ? ", " : "";
        slots += comma + (R"({"name": )" + name("s", i) + R"(, "bone": )" + name("b", i) +
                          R"(, "attachment": )" + name("a", i) + "}");
        skin +=
            comma + (name("s", i) + R"(: {)" + name("a", i) +
                     R"(: {"type": "boundingbox", "vertices": [)" + std::to_string(i) + ", 0]}}");
        events += comma + (name("e", i) + R"(: {"int": )" + std::to_string(i) + "}");
        rotate += comma + (name("b", i) + R"(: {"rotate": [{"time": 1, "angle": )" +
                           std::to_string(i % 360) + "}]}");
        // Attachment keys name the attachments in reverse order. Only the slot index of each
        // timeline is checked, and the setup attachment comes from the slot's own "attachment"
        // entry.
        attach += comma + (name("s", i) + R"(: {"attachment": [{"time": 0, "name": )" +
                           name("a", n - 1 - i) + "}]}");
        // Event keys are listed in reverse, so key i names event e(n-1-i), whose int value is n -
        // 1 - i.
        keys += comma + (R"({"time": 0, "name": )" + name("e", n - 1 - i) + "}");
    }
    slots += R"(, {"name": "s3", "bone": "b5"})";
    std::string text = R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
                       R"(], "ik": [{"name": "k", "bones": ["b5", "b6"], "target": "b0"}],
      "skins": {"default": {)" +
                       skin + R"(}}, "events": {)" + events +
                       R"(}, "animations": {"all": {"bones": {)" + rotate + R"(}, "slots": {)" +
                       attach + R"(}, "events": [)" + keys + "]}}}";
    spSkeletonData* data = read(text);
    ASSERT_NE(data, nullptr) << error();
    ASSERT_EQ(data->bonesCount, n + 1);
    ASSERT_EQ(data->slotsCount, n + 1);
    ASSERT_EQ(data->animationsCount, 1);
    EXPECT_EQ(data->bones[n]->parent, data->bones[7]);
    EXPECT_EQ(data->slots[n]->boneData, data->bones[5]);
    EXPECT_EQ(data->ikConstraints[0]->bones[0], data->bones[5]);
    const spAnimation* all = data->animations[0];
    // Slot timelines come first (n attachment timelines), then n bone rotate timelines, then one
    // event timeline holding all n keys: 2n + 1.
    ASSERT_EQ(all->timelinesCount, 2 * n + 1);
    spSkeleton* skeleton = spSkeleton_new(data);
    ASSERT_NE(skeleton, nullptr);
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        const auto* rotateKeys = (const spRotateTimeline*)all->timelines[n + i];
        const auto* attachKeys = (const spAttachmentTimeline*)all->timelines[i];
        // Slot i's setup attachment is a_i, a bounding box whose first vertex x is i. A wrong or
        // missing attachment shows as a null or a different first vertex.
        const auto* box = (const spBoundingBoxAttachment*)skeleton->slots[i]->attachment;
        const auto* eventKeys = (const spEventTimeline*)all->timelines[2 * n];
        // Failures are summed rather than asserted per index, so a broken lookup reports one count
        // instead of up to 10000 messages.
        wrong += (i && data->bones[i]->parent != data->bones[i - 1]) ||
                 data->slots[i]->boneData != data->bones[i] || attachKeys->slotIndex != i ||
                 rotateKeys->boneIndex != i || eventKeys->events[i]->intValue != n - 1 - i ||
                 !box || box->vertices[0] != (float)i;
    }
    EXPECT_EQ(wrong, 0);
    // The chain of the constraint is transformed before and after its solve, every bone under it
    // (to the end of the chain) too.
    ASSERT_EQ(skeleton->boneCacheCount, 2);
    EXPECT_EQ(skeleton->boneCacheCounts[0], n + 1);
    // The second cache holds the bones from b5 down the chain, b5 through b9999, which is n - 5.
    // The duplicate b5 hanging under b7 makes it n - 4.
    EXPECT_EQ(skeleton->boneCacheCounts[1], n - 4);
    spSkeleton_destroy(skeleton);
}

// Regression: an IK timeline naming no constraint of the file dropped its whole animation; it
// drives the first constraint instead.
TEST_F(SkeletonJsonTest, IkTimelineOfAnUnknownConstraintDrivesTheFirst) {
    // The IK timeline names "renamed", which matches no constraint; the read must still succeed
    // with an empty error text.
    ASSERT_NE(read(withRoot(R"("ik": [{"name": "k", "bones": ["root"], "target": "root"}],
      "animations": {"a": {"ik": {"renamed": [{"time": 0, "mix": 0.25}]}}})")),
              nullptr)
        << error();
    EXPECT_EQ(error(), "");
    ASSERT_EQ(data_->animationsCount, 1);
    spSkeleton* skeleton = spSkeleton_new(data_);
    // Posing at time 0 applies the single key, so the only constraint, index 0, takes the key's
    // mix of 0.25.
    spAnimation_pose(data_->animations[0], skeleton, -1, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(skeleton->ikConstraints[0]->mix, 0.25f);
    spSkeleton_destroy(skeleton);
}

// Keys that leave out values take their defaults, and a JSON null attachment name is stored as a
// null pointer, not as a name.
TEST_F(SkeletonJsonTest, KeyDefaultsAndNulls) {
    ASSERT_NE(
        read(withRoot(R"("skins": {"default": {"s": {"x": {"path": "head"}}}}, "animations": {"a": {
      "bones": {"root": {"scale": [{"time": 0, "y": 3}]}},
      "slots": {"s": {"attachment": [{"time": 0, "name": null}, {"time": 1, "name": "x"}]}}}})")),
        nullptr)
        << error();
    const spAnimation* a = data_->animations[0];
    auto* attachment = (spAttachmentTimeline*)a->timelines[0];  // slot timelines come first
    ASSERT_EQ(a->timelines[1]->kind, SP_TIMELINE_SCALE);
    EXPECT_EQ(a->timelines[1]->frames[1], 0);  // scale x defaults to 0
    EXPECT_EQ(a->timelines[1]->frames[2], 3);
    EXPECT_EQ(attachment->attachmentNames[0], nullptr);
    EXPECT_STREQ(attachment->attachmentNames[1], "x");
    auto* region = (spRegionAttachment*)spSkin_lookup(data_->defaultSkin, 0, "x");
    EXPECT_EQ(region->width, 32);  // default size
    EXPECT_STREQ(region->path, "head");
}

TEST_F(SkeletonJsonTest, CurvesOfKeys) {
    ASSERT_NE(read(withRoot(R"("animations": {"a": {"bones": {"root": {"rotate": [
      {"time": 0, "curve": "stepped"}, {"time": 1, "curve": [0.25, 0, 0.75, 1, 9]}, {"time": 2, "curve": "linear"},
      {"time": 3, "curve": "stepped"}]}}}})")),
              nullptr)
        << error();
    // Each key owns a block of SP_CURVE_BLOCK floats whose first entry is the curve type; key 1's
    // block starts at SP_CURVE_BLOCK.
    auto* rotate = (spCurveTimeline*)data_->animations[0]->timelines[0];
    EXPECT_EQ(rotate->curves[0], SP_CURVE_STEPPED);
    // A bezier curve of five numbers is accepted, while the error cases show that three numbers
    // are rejected.
    EXPECT_EQ(rotate->curves[SP_CURVE_BLOCK], SP_CURVE_BEZIER);
    EXPECT_NEAR(rotate->curves[SP_CURVE_BLOCK + 1], 0.082f, 1e-6);
    EXPECT_EQ(rotate->curves[2 * SP_CURVE_BLOCK],
              SP_CURVE_LINEAR);  // the last key's curve has no interval
}

// The callbacks given to forEachFailedAllocation capture nothing, so the reader and the rig text
// reach them through these globals.
spSkeletonJson* g_reader;
std::string g_rig;

TEST_F(SkeletonJsonTest, EveryAllocationFailureIsReported) {
    g_rig = readRigText();
    ASSERT_NE(rigAtlas(), nullptr);
    reader_ = g_reader = spSkeletonJson_newForAtlas(atlas_);
    // The callback runs once for each allocation point with failAt naming the one to fail; a
    // negative failAt is the run where nothing fails. The total returned must exceed 50, so the
    // read is checked at many points.
    long total = skeleton_test::forEachFailedAllocation([](long failAt) {
        spSkeletonData* data =
            spSkeletonJson_readTextLength(g_reader, g_rig.data(), (int)g_rig.size());
        // With no failure, the rig reads in full with both of its animations.
        if (failAt < 0) {
            EXPECT_EQ(data->animationsCount, 2);
        } else if (data) {
            // Only a dropped animation may leave data behind; its error is reported.
            EXPECT_LT(data->animationsCount, 2) << failAt;
            EXPECT_NE(g_reader->error, nullptr) << failAt;
            // Partial data left by a dropped animation must still build and destroy a skeleton.
            spSkeleton_destroy(spSkeleton_new(data));
        } else if (g_reader->error) {
            std::string text = g_reader->error;
            EXPECT_EQ(text.rfind("Out of memory: ", 0), 0u) << failAt << ": " << text;
        }
        spSkeletonData_destroy(data);
    });
    EXPECT_GT(total, 50);
}

// Shared with the captureless callback below, in the same way as g_reader.
spAtlas* g_atlas;

// Every block taken while reading, building, animating and destroying a skeleton goes back, also
// when any one allocation fails on the way (a skeleton that is given holds all of its parts).
TEST_F(SkeletonJsonTest, NothingIsLeftBehindWhenAnAllocationFails) {
    g_rig = readRigText();
    // An attachment timeline besides the rig's own.
    const std::string animations = "\"animations\": {";
    // Inserts a "swap" animation at the front of the animations object, so the rig now has three
    // animations, one of them an attachment timeline.
    g_rig.replace(g_rig.find(animations), animations.size(),
                  animations + R"("swap": {"slots": {"torso": {"attachment": [
                      {"time": 0, "name": null}, {"time": 1, "name": "head"}]}}},)");
    ASSERT_NE(g_atlas = rigAtlas(), nullptr);
    long total = skeleton_test::forEachFailedAllocation([](long failAt) {
        // The reader is made inside the callback, so its own allocations are among those made to
        // fail.
        spSkeletonJson* reader = spSkeletonJson_newForAtlas(g_atlas);
        spSkeletonData* data =
            reader ? spSkeletonJson_readTextLength(reader, g_rig.data(), (int)g_rig.size())
                   : nullptr;
        // Each stage is built only when the one before succeeded, so a failure at any point leaves
        // the later pointers null.
        spSkeleton* skeleton = data ? spSkeleton_new(data) : nullptr;
        spAnimationStateData* mixes = data ? spAnimationStateData_new(data) : nullptr;
        spAnimationState* state = mixes ? spAnimationState_new(mixes) : nullptr;
        if (failAt < 0) {
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(data->animationsCount, 3);
        }
        if (skeleton) {
            // A skeleton that does come into being must be whole: two bone caches and a draw order
            // matching the slot order.
            EXPECT_EQ(skeleton->boneCacheCount, 2) << failAt;
            for (int i = 0; i < skeleton->slotsCount; ++i)
                EXPECT_EQ(skeleton->drawOrder[i], skeleton->slots[i]) << failAt;
        }
        if (skeleton && state) {
            // Mixes walk into wave on track 0 and plays swap on track 1. Eight steps of 0.25 s
            // cover 2 s, so the queue and the mix are both reached.
            spAnimationStateData_storeMixNamed(mixes, "walk", "wave", 0.5f);
            spAnimationState_playNamed(state, 0, "walk", 1);
            spAnimationState_enqueueNamed(state, 0, "wave", 0, 0.25f);
            spAnimationState_playNamed(state, 1, "swap", 0);
            for (int i = 0; i < 8; ++i) {
                spAnimationState_advance(state, 0.25f);
                spAnimationState_poseSkeleton(state, skeleton);
                spSkeleton_computeWorldTransforms(skeleton);
            }
        }
        // Objects are destroyed in the reverse order of their creation, including those left null
        // by a failure.
        spAnimationState_destroy(state);
        spAnimationStateData_destroy(mixes);
        spSkeleton_destroy(skeleton);
        spSkeletonData_destroy(data);
        spSkeletonJson_destroy(reader);
        // Every block taken in this run, whichever allocation failed, must have been returned by
        // the destroy calls above.
        EXPECT_EQ(skeleton_test::liveBlocks(), 0) << "allocation " << failAt << " failed";
    });
    EXPECT_GT(total, 50);
}

}  // namespace
