#pragma once

struct spIkConstraintData;
struct spSkeleton;
struct spBone;

struct spIkConstraint {
    spIkConstraintData* data;
    int bonesCount;
    spBone** bones;  // the first is the parent, the last the child
    spBone* target;
    int bendDirection;
    float mix;
};

// Finds the bones and the target by name; null when out of memory or when a bone is missing.
spIkConstraint* spIkConstraint_new(spIkConstraintData* data, const spSkeleton* skeleton);
void spIkConstraint_destroy(spIkConstraint* constraint);
// One bone: the one-bone solver; two bones: the two-bone solver; any other count: nothing.
void spIkConstraint_solve(spIkConstraint* constraint);
void spIkConstraint_solveOne(spBone* bone, float targetX, float targetY, float alpha);
void spIkConstraint_solveTwo(spBone* parent, spBone* child, float targetX, float targetY,
                             int bendDirection, float alpha);
