/*
 * Tests the runtime's posing and skin logic: world transforms and world vertices of a fixture rig,
 * bone local/world conversion, one- and two-bone IK, grouping of the bone update cache, skin
 * switching and lookup, and the animation mix table. PoseTest builds on RuntimeTest, which
 * supplies the reader, the skeleton data, read(), error() and rigAtlas(). rig() loads the fixture
 * file and then calls make(). Tests that read inline JSON call make() themselves. make() builds
 * the skeleton from data_ and computes world transforms, so bone fields can be checked right away.
 * The fixture owns skeleton_ and destroys it in TearDown.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
using skeleton_test::RuntimeTest;

// Holds the single skeleton a test works on, built from whatever skeleton data was last read.
class PoseTest : public RuntimeTest {
protected:
    // The skeleton is built from the read data, so it is destroyed here before the base class's
    // own teardown runs.
    void TearDown() override {
        spSkeleton_destroy(skeleton_);
        RuntimeTest::TearDown();
    }

    // Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void. On a failed read, make() returns null and the caller's ASSERT_NE stops the
    // test.
    spSkeleton* rig() {
        reader_ = spSkeletonJson_newForAtlas(rigAtlas());
        data_ = spSkeletonJson_readFile(reader_, "fixtures/rig.json");
        EXPECT_NE(data_, nullptr) << error();
        return make();
    }

    // Overwrites skeleton_ without destroying an earlier one, so a test that builds a second
    // skeleton destroys the first beforehand. Computing world transforms here fills in the world
    // fields and applies IK constraints before any test reads them.
    spSkeleton* make() {
        if (!data_) return nullptr;
        skeleton_ = spSkeleton_new(data_);
        spSkeleton_computeWorldTransforms(skeleton_);
        return skeleton_;
    }

    spSkeleton* skeleton_ = nullptr;
};

// Checks only as many leading floats of actual as expected holds, so actual must have at least
// that many. Each float must be within 1e-4, and a failure message names the label and the index.
void expectPoints(const float* actual, const std::initializer_list<float>& expected,
                  const char* what) {
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, 1e-4) << what << " [" << i << "]";
        ++i;
    }
}

// Each row lists a bone's expected world position, rotation, scale and matrix. For hip, rotated 90
// degrees, the matrix is m00 = cos 90 = 0, m01 = -sin 90 = -1, m10 = sin 90 = 1 and m11 = cos 90 =
// 0.
TEST_F(PoseTest, WorldTransformsOfTheRig) {
    spSkeleton* skeleton = rig();
    ASSERT_NE(skeleton, nullptr);
    // The field order matches the order of the actual array built below, since the two are
    // compared index by index.
    struct Expected {
        const char* bone;
        float worldX, worldY, rotation, scaleX, scaleY, m00, m01, m10, m11;
    } rows[] = {
        {"root", 0, 0, 0, 1, 1, 1, 0, 0, 1},
        {"hip", 10, 0, 90, 1, 1, 0, -1, 1, 0},
        {"arm", 10, 5, 0, 2, 1, 2, 0, 0, 1},
        {"hand", 50, 5, 0, 2, 1, 2, 0, 0, 1},
    };
    // ASSERT_NE ends the test at the first bone name the skeleton lacks, so a null bone is never
    // dereferenced.
    for (const Expected& e : rows) {
        const spBone* b = spSkeleton_lookupBone(skeleton, e.bone);
        ASSERT_NE(b, nullptr) << e.bone;
        const float actual[] = {b->worldX,      b->worldY,      b->worldRotation,
                                b->worldScaleX, b->worldScaleY, b->m00,
                                b->m01,         b->m10,         b->m11};
        expectPoints(
            actual,
            {e.worldX, e.worldY, e.rotation, e.scaleX, e.scaleY, e.m00, e.m01, e.m10, e.m11},
            e.bone);
    }
}

// One scratch buffer of eight floats is reused for every kind. A region writes four corners, the
// mesh writes three vertices and the skinned mesh writes two.
TEST_F(PoseTest, WorldVerticesOfEachAttachmentKind) {
    spSkeleton* skeleton = rig();
    ASSERT_NE(skeleton, nullptr);
    float out[8];
    spSlot* torso = spSkeleton_lookupSlot(skeleton, "torso");
    spRegionAttachment_worldVertices((spRegionAttachment*)torso->attachment, torso->bone, out);
    expectPoints(out, {15, -17, -1, -17, -1, 15, 15, 15}, "region");

    spSlot* cloth = spSkeleton_lookupSlot(skeleton, "cloth");
    auto* mesh = (spMeshAttachment*)cloth->attachment;
    spMeshAttachment_worldVertices(mesh, cloth, out);
    expectPoints(out, {10, 5, 30, 5, 30, 15}, "mesh");
    // Every deform pair is (1, 1), so once it is used all three vertices land on one world point.
    float deform[6] = {1, 1, 1, 1, 1, 1};
    cloth->deform = deform;
    cloth->deformCount = 2;  // not the mesh's count: the setup vertices are drawn
    spMeshAttachment_worldVertices(mesh, cloth, out);
    expectPoints(out, {10, 5, 30, 5, 30, 15}, "mesh with a stale deform");
    // Six matches the mesh's float count, which is when the deform array replaces the setup
    // vertices.
    cloth->deformCount = 6;
    spMeshAttachment_worldVertices(mesh, cloth, out);
    expectPoints(out, {12, 6, 12, 6, 12, 6}, "deformed mesh");
    // The deform array lives on this function's stack, so the slot must not keep pointing at it
    // once the test returns.
    cloth->deform = nullptr;
    cloth->deformCount = 0;

    spSlot* skin = spSkeleton_lookupSlot(skeleton, "skin");
    spSkinnedMeshAttachment_worldVertices((spSkinnedMeshAttachment*)skin->attachment, skin, out);
    expectPoints(out, {10, 2, 30, 2.5f}, "skinned mesh");

    // Looks the box up by slot and attachment name rather than through the slot, whose current
    // attachment may be something else.
    auto* box = (spBoundingBoxAttachment*)spSkeleton_attachmentFor(skeleton, "hitbox", "box");
    ASSERT_NE(box, nullptr);
    // The box is posed by the hand bone given here. Under hand's matrix (2, 0, 0, 1) at (50, 5),
    // 58 is 50 + 2·4 and 9 is 5 + 4.
    spBoundingBoxAttachment_worldVertices(box, spSkeleton_lookupBone(skeleton, "hand"), out);
    expectPoints(out, {50, 5, 58, 5, 58, 9}, "bounding box");
}

// A lone bone with unequal scales and a rotation makes the world matrix non-uniform. A point sent
// to world space and back must come out where it started.
TEST_F(PoseTest, ToLocalInvertsToWorldForNonUniformScale) {
    spBoneData data = {};
    data.scaleX = 3, data.scaleY = 0.5f, data.rotation = 30, data.x = 4, data.y = -2;
    data.inheritScale = data.inheritRotation = 1;
    // Null skeleton and null parent, so the world transform comes from the bone data alone.
    spBone* bone = spBone_new(&data, nullptr, nullptr);
    spBone_computeWorldTransform(bone);
    float wx, wy, lx, ly;
    spBone_toWorld(bone, 7, 11, &wx, &wy);
    spBone_toLocal(bone, wx, wy, &lx, &ly);
    EXPECT_NEAR(lx, 7, 1e-4);
    EXPECT_NEAR(ly, 11, 1e-4);
    spBone_destroy(bone);
}

// Root's scaleX of 2 scales everything under it unequally. The target sits at local (10, 20),
// which becomes world (20, 20). "reach" is a two-bone chain and "point" is a one-bone constraint
// with mix 0. %LEN% is replaced by ikRig.
const char kIkRig[] = R"({"bones": [{"name": "root", "scaleX": 2},
    {"name": "upper", "parent": "root"}, {"name": "lower", "parent": "upper", "x": 10, "length": %LEN%},
    {"name": "target", "parent": "root", "x": 10, "y": 20}, {"name": "pointer", "parent": "root", "x": 10, "y": 20}],
  "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target"},
         {"name": "point", "bones": ["pointer"], "target": "root", "mix": 0}]})";

// 5 is the length of "%LEN%", and kIkRig always contains it, so find never returns npos here.
std::string ikRig(const char* length) {
    std::string text = kIkRig;
    text.replace(text.find("%LEN%"), 5, length);
    return text;
}

// Regression: the inverse used to put m00 and m11 in each other's places, which sent two-bone IK
// under a non-uniformly scaled parent to the wrong target.
TEST_F(PoseTest, TwoBoneIkReachesItsTargetUnderNonUniformScale) {
    // Lower's length is 10, so its tip is local (10, 0). A solved chain puts that tip on the
    // target at world (20, 20).
    ASSERT_NE(read(ikRig("10")), nullptr) << error();
    spSkeleton* skeleton = make();
    const spBone* lower = spSkeleton_lookupBone(skeleton, "lower");
    float tipX, tipY;
    spBone_toWorld(lower, 10, 0, &tipX, &tipY);
    EXPECT_NEAR(tipX, 20, 1e-3);
    EXPECT_NEAR(tipY, 20, 1e-3);
}

// With a zero-length lower bone, the upper bone must stay at exactly 0 while only the lower bone
// turns.
TEST_F(PoseTest, TwoBoneIkWithAZeroLengthChildTurnsOnlyTheChild) {
    ASSERT_NE(read(ikRig("0")), nullptr) << error();
    spSkeleton* skeleton = make();
    EXPECT_EQ(spSkeleton_lookupBone(skeleton, "upper")->appliedRotation, 0);
    EXPECT_NEAR(spSkeleton_lookupBone(skeleton, "lower")->appliedRotation, 45, 1e-4);
}

// Pointer starts at world (20, 20). With mix 0 the constraint leaves its rotation at 0. Half a mix
// gives half the full turn.
TEST_F(PoseTest, OneBoneIkPointsAtTheTargetByItsMix) {
    ASSERT_NE(read(ikRig("10")), nullptr) << error();
    spSkeleton* skeleton = make();
    spIkConstraint* point = spSkeleton_lookupIkConstraint(skeleton, "point");
    spBone* target = spSkeleton_lookupBone(skeleton, "pointer");
    EXPECT_EQ(target->appliedRotation, 0);  // mix 0
    point->mix = 0.5f;
    // make() ran the constraint with mix 0, so the new mix only shows after the world transforms
    // are computed again.
    spSkeleton_computeWorldTransforms(skeleton);
    // From (20, 20) toward the root at (0, 0): 225 degrees, i.e. -135, half of it.
    EXPECT_NEAR(target->appliedRotation, -67.5f, 1e-3);
}

// One IK chain gives two cache groups. Group 0 holds every bone in order. Group 1 holds the chain
// A, B and B's child D, which are updated again after the solve. E and T lie outside the chain and
// appear only in group 0.
TEST_F(PoseTest, UpdateCacheTransformsConstrainedChainsBeforeAndAfterTheirSolve) {
    ASSERT_NE(
        read(
            R"({"bones": [{"name": "root"}, {"name": "A", "parent": "root"}, {"name": "B", "parent": "A"},
      {"name": "D", "parent": "B"}, {"name": "E", "parent": "root"}, {"name": "T", "parent": "root"}],
      "ik": [{"name": "k", "bones": ["A", "B"], "target": "T"}]})"),
        nullptr);
    spSkeleton* skeleton = make();
    ASSERT_EQ(skeleton->boneCacheCount, 2);
    // Joins the bone names of one group without separators, in cache order. It captures skeleton
    // by reference, so it reads whichever skeleton the variable holds at call time.
    auto names = [&](int group) {
        std::string out;
        for (int i = 0; i < skeleton->boneCacheCounts[group]; ++i)
            out += skeleton->boneCache[group][i]->data->name;
        return out;
    };
    EXPECT_EQ(names(0), "rootABDET");
    EXPECT_EQ(names(1), "ABD");

    // Without IK there is only one group, holding every bone.
    ASSERT_NE(read(R"({"bones": [{"name": "root"}, {"name": "A", "parent": "root"}]})"), nullptr);
    // make() overwrites skeleton_, so the old skeleton is destroyed here first.
    spSkeleton_destroy(skeleton_);
    skeleton = make();
    ASSERT_EQ(skeleton->boneCacheCount, 1);
    EXPECT_EQ(names(0), "rootA");
}

// Random trees and constraints (chains of one or two bones, the first not always above the last):
// the cache groups hold what walking each bone up to the root and each chain from its last bone to
// its first gives.
TEST_F(PoseTest, UpdateCacheGroupsMatchWalkingEveryChain) {
    // Seeding rand with the loop counter makes each case reproducible from the seed printed on
    // failure.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        // Builds 2 to 41 bones and 1 to 4 constraints.
        const int bonesCount = 2 + std::rand() % 40, constraints = 1 + std::rand() % 4;
        std::string text = R"({"bones": [{"name": "0"})";
        // Each bone's parent is a random earlier bone, so the list is always a tree with parents
        // before children.
        for (int i = 1; i < bonesCount; ++i)
            text += R"(, {"name": ")" + std::to_string(i) + R"(", "parent": ")" +
                    std::to_string(std::rand() % i) + "\"}";
        text += R"(], "ik": [)";
        for (int k = 0; k < constraints; ++k) {
            // first and last are drawn independently, so they may be the same bone, unrelated, or
            // in either order.
            int first = std::rand() % bonesCount, last = std::rand() % bonesCount;
            // The second bone is added two times in three, when rand() % 3 is nonzero. Every
            // constraint targets bone "0".
            text += std::string(k ? ", " : "") + R"({"name": "k)" + std::to_string(k) +
                    R"(", "target": "0", "bones": [")" + std::to_string(first) + "\"" +
                    (std::rand() % 3 ? ", \"" + std::to_string(last) + "\"" : "") + "]}";
        }
        // The appended "]}" closes the ik array and the root object.
        ASSERT_NE(read(text + "]}"), nullptr) << error();
        // Destroys the previous seed's skeleton before make() replaces it.
        spSkeleton_destroy(skeleton_);
        spSkeleton* skeleton = make();
        // Holds one name list per cache group: one per constraint plus group 0.
        std::vector<std::string> expected(constraints + 1), actual(constraints + 1);
        for (int b = 0; b < bonesCount; ++b) {
            const spBone* bone = skeleton->bones[b];
            int matched = -1;
            // Walks from the bone itself up to the root. The first ancestor found on any chain
            // decides the group, and lower constraint indices win at the same ancestor.
            for (const spBone* up = bone; up && matched < 0; up = up->parent)
                for (int k = 0; k < constraints && matched < 0; ++k) {
                    const spIkConstraint* ik = skeleton->ikConstraints[k];
                    // A chain is walked from its last bone toward its first. If the first bone is
                    // not above the last, the walk goes on to the root.
                    for (const spBone* chain = ik->bones[ik->bonesCount - 1]; chain;
                         chain = chain->parent) {
                        if (chain == up) matched = k;
                        // The walk stops at the matched ancestor or at the chain's first bone,
                        // whichever comes first.
                        if (chain == up || chain == ik->bones[0]) break;
                    }
                }
            std::string name = std::string(bone->data->name) + " ";
            // A bone under constraint k appears in groups k and k + 1, as A, B and D do in both
            // groups of the test above. A bone under none appears only in group 0.
            if (matched < 0)
                expected[0] += name;
            else
                expected[matched] += name, expected[matched + 1] += name;
        }
        ASSERT_EQ(skeleton->boneCacheCount, constraints + 1);
        for (int g = 0; g <= constraints; ++g)
            for (int i = 0; i < skeleton->boneCacheCounts[g]; ++i)
                actual[g] += std::string(skeleton->boneCache[g][i]->data->name) + " ";
        // Comparing whole vectors reports every group at once, tagged with the seed.
        EXPECT_EQ(actual, expected) << "seed " << seed;
    }
}

// The default skin gives s0 "a" and s1 "b". Red overrides only s0, while blue overrides both. The
// test checks which slot attachments each skin switch replaces, and what attach and reset do with
// no skin set.
TEST_F(PoseTest, SkinsSwapOnlyTheirOwnAttachments) {
    ASSERT_NE(
        read(
            R"({"bones": [{"name": "root"}], "slots": [{"name": "s0", "bone": "root", "attachment": "a"},
      {"name": "s1", "bone": "root", "attachment": "b"}],
      "skins": {"default": {"s0": {"a": {"path": "head"}}, "s1": {"b": {"path": "head"}}},
                "red": {"s0": {"a": {"path": "body"}}},
                "blue": {"s0": {"a": {"path": "mesh"}}, "s1": {"b": {"path": "mesh"}}}}})"),
        nullptr)
        << error();
    spSkeleton* skeleton = make();
    spSlot* s0 = skeleton->slots[0];
    spSlot* s1 = skeleton->slots[1];
    spSkin* red = spSkeletonData_lookupSkin(data_, "red");
    spSkin* blue = spSkeletonData_lookupSkin(data_, "blue");
    // Saved so later checks can show s1 keeps its default-skin attachment through both skin
    // changes.
    spAttachment* defaultB = s1->attachment;
    EXPECT_EQ(s0->attachment, spSkin_lookup(data_->defaultSkin, 0, "a"));

    EXPECT_EQ(spSkeleton_applySkinNamed(skeleton, "red"),
              1);  // no current skin: setup names are looked up
    // Red has no entry for s1, so s1 keeps the default skin's "b".
    EXPECT_EQ(s0->attachment, spSkin_lookup(red, 0, "a"));
    EXPECT_EQ(s1->attachment, defaultB);
    EXPECT_EQ(spSkeleton_applySkinNamed(skeleton, "blue"), 1);
    EXPECT_EQ(s0->attachment, spSkin_lookup(blue, 0, "a"));
    EXPECT_EQ(s1->attachment, defaultB);  // it showed a default-skin attachment
    // An unknown skin name returns 0 and leaves the current skin as it was.
    EXPECT_EQ(spSkeleton_applySkinNamed(skeleton, "green"), 0);
    EXPECT_EQ(skeleton->skin, blue);
    // Passing null clears the skin and returns 1, but the slots keep what they show.
    EXPECT_EQ(spSkeleton_applySkinNamed(skeleton, nullptr), 1);
    EXPECT_EQ(skeleton->skin, nullptr);
    EXPECT_EQ(s0->attachment, spSkin_lookup(blue, 0, "a"));  // attachments stay

    // A name that no skin has returns 0 and leaves the slot unchanged. An unknown slot name also
    // returns 0.
    EXPECT_EQ(spSkeleton_attach(skeleton, "s0", "nope"), 0);
    EXPECT_EQ(s0->attachment, spSkin_lookup(blue, 0, "a"));
    EXPECT_EQ(spSkeleton_attach(skeleton, "nope", "a"), 0);
    EXPECT_EQ(spSkeleton_attach(skeleton, "s0", "a"), 1);  // from the default skin now
    EXPECT_EQ(s0->attachment, spSkin_lookup(data_->defaultSkin, 0, "a"));
    // A null attachment name clears the slot and counts as success.
    EXPECT_EQ(spSkeleton_attach(skeleton, "s0", nullptr), 1);
    EXPECT_EQ(s0->attachment, nullptr);
    // Resetting puts back each slot's setup attachment, here "a" from the default skin, since no
    // skin is set.
    spSkeleton_resetSlots(skeleton);
    EXPECT_EQ(s0->attachment, spSkin_lookup(data_->defaultSkin, 0, "a"));
}

// Storing the same slot and name twice keeps both. Lookup must return the later entry, must match
// names exactly, and must match the slot index.
TEST_F(PoseTest, SkinLookupFindsTheEntryStoredLast) {
    spSkin* skin = spSkin_new("s");
    // ->super turns the bounding box into its base attachment for storing.
    spAttachment* first = &spBoundingBoxAttachment_new("first")->super;
    spAttachment* second = &spBoundingBoxAttachment_new("second")->super;
    ASSERT_TRUE(spSkin_store(skin, 1, "key", first));
    ASSERT_TRUE(spSkin_store(skin, 1, "key", second));
    EXPECT_EQ(spSkin_lookup(skin, 1, "key"), second);
    EXPECT_EQ(spSkin_lookup(skin, 1, "Key"), nullptr);  // names are case-sensitive
    EXPECT_EQ(spSkin_lookup(skin, 2, "key"), nullptr);
    spSkin_destroy(skin);
}

// The mix table maps an (a, b) animation pair to a duration. Pairs not stored fall back to
// defaultMix. Storing a pair again overwrites it, and names that are not animations store nothing.
TEST_F(PoseTest, MixTableStoresLooksUpAndReplaces) {
    ASSERT_NE(read(skeleton_test::withRoot(R"("animations": {"a": {}, "b": {}})")), nullptr)
        << error();
    spAnimation* a = spSkeletonData_lookupAnimation(data_, "a");
    spAnimation* b = spSkeletonData_lookupAnimation(data_, "b");
    spAnimationStateData* mixes = spAnimationStateData_new(data_);
    // With nothing stored and defaultMix still 0, the lookup gives 0.
    EXPECT_EQ(spAnimationStateData_lookupMix(mixes, a, b), 0);
    mixes->defaultMix = 0.1f;
    EXPECT_FLOAT_EQ(spAnimationStateData_lookupMix(mixes, a, b), 0.1f);
    spAnimationStateData_storeMixNamed(mixes, "a", "b", 0.5f);
    spAnimationStateData_storeMixNamed(mixes, "a", "b", 0.25f);
    // "ghost" names no animation, so this call adds no entry, as the single to-entry checked below
    // shows.
    spAnimationStateData_storeMixNamed(mixes, "a", "ghost", 1);
    EXPECT_FLOAT_EQ(spAnimationStateData_lookupMix(mixes, a, b), 0.25f);
    // Storing a to b does not store b to a, so the reverse falls back to defaultMix.
    EXPECT_FLOAT_EQ(spAnimationStateData_lookupMix(mixes, b, a), 0.1f);
    // Exactly one from-entry exists, for "a", and it holds one to-entry, for "b", now at 0.25.
    ASSERT_NE(mixes->fromEntries, nullptr);
    EXPECT_EQ(mixes->fromEntries->next, nullptr);
    EXPECT_EQ(mixes->fromEntries->toEntries->next, nullptr);  // replaced, not added
    spAnimationStateData_destroy(mixes);
}

}  // namespace
