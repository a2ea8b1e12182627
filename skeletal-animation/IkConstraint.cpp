/*
 * Binds IK setup data to a skeleton's live bones and rotates one or two bones toward the target's
 * world position. Creation resolves every bone and the target by name and undoes itself on any
 * miss. Solving writes only appliedRotation, blended by mix. The solvers read world positions,
 * rotations and scales, so world transforms must be current before solve is called.
 */
#include "skeletal-animation/IkConstraint.h"

#include <cmath>

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/BoneData.h"
#include "skeletal-animation/IkConstraintData.h"
#include "skeletal-animation/Skeleton.h"
#include "skeletal-animation/extension.h"

spIkConstraint* spIkConstraint_new(spIkConstraintData* data, const spSkeleton* skeleton) {
    spIkConstraint* self = SP_NEW(spIkConstraint);
    if (!self) return nullptr;
    self->data = data;
    self->bendDirection = data->bendDirection;
    self->mix = data->mix;
    self->bones = SP_NEW_ARRAY(spBone*, data->bonesCount);
    // A null target in the data, like a failed bones allocation, makes creation fail just below.
    self->target = data->target ? spSkeleton_lookupBone(skeleton, data->target->name) : nullptr;
    if (!self->bones || !self->target) {
        spIkConstraint_destroy(self);
        return nullptr;
    }
    self->bonesCount = data->bonesCount;
    for (int i = 0; i < data->bonesCount; ++i) {
        self->bones[i] = spSkeleton_lookupBone(skeleton, data->bones[i]->name);
        // A bone that is missing from the skeleton fails the whole constraint, and the partly
        // filled array is freed.
        if (!self->bones[i]) {
            spIkConstraint_destroy(self);
            return nullptr;
        }
    }
    return self;
}

void spIkConstraint_destroy(spIkConstraint* constraint) {
    if (!constraint) return;
    spFree(constraint->bones);
    spFree(constraint);
}

void spIkConstraint_solve(spIkConstraint* constraint) {
    const spBone* target = constraint->target;
    if (constraint->bonesCount == 1)
        spIkConstraint_solveOne(constraint->bones[0], target->worldX, target->worldY,
                                constraint->mix);
    else if (constraint->bonesCount == 2)
        spIkConstraint_solveTwo(constraint->bones[0], constraint->bones[1], target->worldX,
                                target->worldY, constraint->bendDirection, constraint->mix);
}

// Takes the world angle from the bone to the target. When rotation is inherited, it subtracts the
// parent's world rotation to get a local angle, then moves from the bone's own rotation toward
// that angle by alpha. For example, rotation 10, target at 90, parent 30 and alpha 0.5 give 10 +
// (90 - 30 - 10) * 0.5 = 35.
void spIkConstraint_solveOne(spBone* bone, float targetX, float targetY, float alpha) {
    float parentRotation =
        bone->parent && bone->data->inheritRotation ? bone->parent->worldRotation : 0;
    float rotationIK = std::atan2(targetY - bone->worldY, targetX - bone->worldX) * SP_RAD_DEG;
    bone->appliedRotation = bone->rotation + (rotationIK - parentRotation - bone->rotation) * alpha;
}

namespace {
// Brings an angle into [-180, 180] with a single 360 step. For example, 200 becomes -160, but
// magnitudes beyond 540 stay out of range.
float wrapOnce(float degrees) {
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return degrees;
}
}  // namespace

void spIkConstraint_solveTwo(spBone* parent, spBone* child, float targetX, float targetY,
                             int bendDirection, float alpha) {
    float childRotation = child->rotation, parentRotation = parent->rotation;
    // With zero mix the stored rotations stand and nothing is solved.
    if (alpha == 0) {
        child->appliedRotation = childRotation;
        parent->appliedRotation = parentRotation;
        return;
    }
    float tx, ty;
    // Expresses the target in the parent's position frame: grandparent-local coordinates minus the
    // parent's offset, scaled by the grandparent's world scale. A root parent uses world
    // coordinates as they are.
    if (const spBone* grand = parent->parent) {
        float lx, ly;
        spBone_toLocal(grand, targetX, targetY, &lx, &ly);
        tx = (lx - parent->x) * grand->worldScaleX;
        ty = (ly - parent->y) * grand->worldScaleY;
    } else {
        tx = targetX - parent->x;
        ty = targetY - parent->y;
    }
    float cx = child->x, cy = child->y;
    // When the child hangs from a bone between it and the parent, its position is carried through
    // world space into the parent's space.
    if (child->parent && child->parent != parent) {
        float wx, wy;
        spBone_toWorld(child->parent, child->x, child->y, &wx, &wy);
        spBone_toLocal(parent, wx, wy, &cx, &cy);
    }
    // The scaled child offset gives the first segment's length and its angle from the parent's
    // axis. The second segment is the child's length times its world scale X.
    float childX = cx * parent->worldScaleX, childY = cy * parent->worldScaleY;
    float offset = std::atan2(childY, childX);
    float len1 = std::sqrt(childX * childX + childY * childY);
    float len2 = child->data->length * child->worldScaleX;
    float cosDenom = 2 * len1 * len2;
    // A near-zero segment makes the law of cosines undefined, so only the child is turned toward
    // the target and the parent's appliedRotation is left as it was.
    if (cosDenom < 0.0001f) {
        child->appliedRotation =
            childRotation +
            (std::atan2(ty, tx) * SP_RAD_DEG - parentRotation - childRotation) * alpha;
        return;
    }
    // Law of cosines for the bend between the segments. Clamping handles a target out of reach
    // (cosine above 1 gives a straight chain) or one too close. For example, len1 = len2 = 1 with
    // the target at distance sqrt(2) gives (2 - 1 - 1) / 2 = 0, a 90-degree bend.
    float cosine = (tx * tx + ty * ty - len1 * len1 - len2 * len2) / cosDenom;
    if (cosine < -1)
        cosine = -1;
    else if (cosine > 1)
        cosine = 1;
    // bendDirection picks the side of the bend. adjacent and opposite place the child's tip in the
    // first segment's frame, and rotating that point onto the target yields the parent angle.
    float childAngle = std::acos(cosine) * bendDirection;
    float adjacent = len1 + len2 * cosine, opposite = len2 * std::sin(childAngle);
    float parentAngle = std::atan2(ty * adjacent - tx * opposite, tx * adjacent + ty * opposite);
    // Subtracting offset makes the segment to the child, rather than the parent's own axis, point
    // at the target.
    float rotation = wrapOnce((parentAngle - offset) * SP_RAD_DEG - parentRotation);
    parent->appliedRotation = parentRotation + rotation * alpha;
    rotation = wrapOnce((childAngle + offset) * SP_RAD_DEG - childRotation);
    // The child angle is measured from the first segment. Adding the parent's world rotation and
    // removing the child's parent's world rotation moves it into the child's local frame.
    float childParentRotation = child->parent ? child->parent->worldRotation : 0;
    child->appliedRotation =
        childRotation + (rotation + parent->worldRotation - childParentRotation) * alpha;
}
