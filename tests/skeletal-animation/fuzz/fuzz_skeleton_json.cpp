// Feeds arbitrary bytes to the skeleton JSON reader, then poses whatever it accepts: every
// animation is played, mixed and applied, and every attachment's world vertices are computed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"

namespace {
// Fixed atlas with three rects named head, body and mesh, with body rotated, so JSON input naming
// these paths binds real rects.
const char kAtlas[] =
    "rig.png\nsize: 128,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "head\n  rotate: false\n  xy: 0, 0\n  size: 32, 16\n  orig: 40, 20\n  offset: 2, 3\n  index: "
    "-1\n"
    "body\n  rotate: true\n  xy: 32, 0\n  size: 30, 10\n  orig: 30, 10\n  offset: 0, 0\n  index: "
    "5\n"
    "mesh\n  rotate: false\n  xy: 64, 32\n  size: 64, 32\n  orig: 64, 32\n  offset: 0, 0\n  index: "
    "-1\n";

// Computes world vertices for each slot's attachment in draw order into one buffer, which is
// reused and resized before each call. Empty slots, and kinds other than the four handled, are
// skipped.
void drawAll(spSkeleton* skeleton, std::vector<float>& out) {
    for (int i = 0; i < skeleton->slotsCount; ++i) {
        spSlot* slot = skeleton->drawOrder[i];
        spAttachment* attachment = slot ? slot->attachment : nullptr;
        if (!attachment) continue;
        switch (attachment->kind) {
            case SP_ATTACHMENT_REGION:
                out.resize(8);
                spRegionAttachment_worldVertices((spRegionAttachment*)attachment, slot->bone,
                                                 out.data());
                break;
            case SP_ATTACHMENT_MESH: {
                auto* mesh = (spMeshAttachment*)attachment;
                out.resize((size_t)mesh->verticesCount + 1);
                spMeshAttachment_worldVertices(mesh, slot, out.data());
                break;
            }
            case SP_ATTACHMENT_SKINNED_MESH: {
                auto* mesh = (spSkinnedMeshAttachment*)attachment;
                out.resize((size_t)mesh->uvsCount + 1);
                spSkinnedMeshAttachment_worldVertices(mesh, slot, out.data());
                break;
            }
            case SP_ATTACHMENT_BOUNDING_BOX: {
                auto* box = (spBoundingBoxAttachment*)attachment;
                out.resize((size_t)box->verticesCount + 1);
                spBoundingBoxAttachment_worldVertices(box, slot->bone, out.data());
                break;
            }
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzz::installHooks();
    // Static: parsed on the first input, shared by every later one and never destroyed. sizeof - 1
    // leaves out the terminator.
    static spAtlas* atlas = spAtlas_parse(kAtlas, (int)sizeof kAtlas - 1, "", nullptr);
    spSkeletonJson* reader = spSkeletonJson_newForAtlas(atlas);
    spSkeletonData* data = spSkeletonJson_readTextLength(reader, (const char*)bytes, (int)size);
    // The reader is not needed once data is built. data is destroyed last, after the skeleton and
    // state made from it.
    spSkeletonJson_destroy(reader);
    if (!data) return 0;
    spSkeleton* skeleton = spSkeleton_new(data);
    spAnimationStateData* mixes = spAnimationStateData_new(data);
    spAnimationState* state = spAnimationState_new(mixes);
    // Posing needs both skeleton and state. The cleanup below runs either way.
    if (skeleton && state) {
        mixes->defaultMix = 0.2f;
        std::vector<float> vertices;
        // Skins are applied in turn, so the last one stays set while the animations play.
        for (int i = 0; i < data->skinsCount; ++i) spSkeleton_applySkin(skeleton, data->skins[i]);
        for (int i = 0; i < data->animationsCount; ++i) {
            // Track 0 plays each animation, with the last argument alternating between 0 and 1,
            // and track 1 queues the same one. Both tracks and the 0.2 default mix therefore take
            // part.
            spAnimationState_play(state, 0, data->animations[i], i % 2);
            spAnimationState_enqueue(state, 1, data->animations[i], 0, 0);
            for (int frame = 0; frame < 4; ++frame) {
                // Each frame advances, poses, computes world transforms and then draws, in that
                // order, since drawAll reads the bones' transforms.
                spAnimationState_advance(state, 0.3f);
                spAnimationState_poseSkeleton(state, skeleton);
                spSkeleton_computeWorldTransforms(skeleton);
                drawAll(skeleton, vertices);
            }
        }
        spSkeleton_resetToSetupPose(skeleton);
    }
    spAnimationState_destroy(state);
    spAnimationStateData_destroy(mixes);
    spSkeleton_destroy(skeleton);
    spSkeletonData_destroy(data);
    return 0;
}
