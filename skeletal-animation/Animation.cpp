/*
 * Plays keyframed skeleton animation. A timeline keeps its keys in one flat float array, each key
 * a time followed by its values at a fixed stride per kind: rotate 2; scale, translate and IK 3;
 * color 5; the rest 1, with their values in a per-key array. Each timeline has an ops table whose
 * apply poses one bone, slot, draw order or IK constraint and whose dispose frees it. Curve
 * timelines add one easing block per key interval. An animation owns its timelines, tracks its
 * duration as the latest last-key time, and on blend wraps looping times before applying every
 * timeline with a mix weight.
 */
#include "skeletal-animation/Animation.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/BoneData.h"
#include "skeletal-animation/Event.h"
#include "skeletal-animation/IkConstraint.h"
#include "skeletal-animation/Skeleton.h"
#include "skeletal-animation/Slot.h"
#include "skeletal-animation/extension.h"

namespace {
// The time an event or attachment timeline runs to when the animation wrapped since the last pose.
const float kWrapEnd = 2147483648.0f;

// Brings an angle into -180..180 the way repeated +-360 steps would, without looping on huge
// values.
float wrapDegrees(float degrees) {
    if (degrees > 180 || degrees < -180) {
        // fmod keeps the sign, so one step of each loop is enough: 370 gives 10, and -190 gives
        // 170.
        degrees = std::fmod(degrees, 360.0f);
        while (degrees > 180) degrees -= 360;
        while (degrees < -180) degrees += 360;
    }
    return degrees;
}

// True when time is before the first key (or is not a number); also for a timeline without keys.
bool beforeFirstKey(const spTimeline* self, float time) {
    return self->framesCount == 0 || !(time >= self->frames[0]);
}

// Fraction between the key found at position frame and the key before it, through the interval's
// curve.
float keyPercent(const spTimeline* self, int frame, int stride, float time) {
    const float* frames = self->frames;
    float frameTime = frames[frame];
    // frame is the first key after time and frame - stride is the one before it. Keys at 1 and 3
    // with time 1.5 give 1 - (-1.5)/(-2) = 0.25.
    float percent = 1 - (time - frameTime) / (frames[frame - stride] - frameTime);
    if (percent < 0)
        percent = 0;
    else if (percent > 1)
        percent = 1;
    // Interval frame/stride - 1 is the one ending at that key: stride 3 with frame 6 uses interval
    // 1. Every caller is a curve timeline, so the cast reaches a curves array.
    return spCurveTimeline_curvePercent((const spCurveTimeline*)self, frame / stride - 1, percent);
}

spTimeline* makeTimeline(size_t size, spTimelineKind kind, const spTimelineOps* ops, int keys,
                         int stride, bool curves) {
    // framesCount counts floats, keys times stride, and a product too large for an int is refused.
    // Curve timelines get one block per interval between keys, none for fewer than two keys. A
    // failed allocation frees what was made and answers null.
    if (keys < 0 || keys > INT_MAX / stride) return nullptr;
    auto* self = (spTimeline*)spAllocZeroed(1, size, __FILE__, __LINE__);
    if (!self) return nullptr;
    self->kind = kind;
    self->ops = ops;
    self->frames = SP_NEW_ARRAY(float, (size_t)keys* stride);
    bool ok = self->frames != nullptr;
    if (ok && curves) {
        auto* curve = (spCurveTimeline*)self;
        curve->curves = SP_NEW_ARRAY(float, (size_t)(keys > 0 ? keys - 1 : 0) * SP_CURVE_BLOCK);
        ok = curve->curves != nullptr;
    }
    if (!ok) {
        spFree(self->frames);
        spFree(self);
        return nullptr;
    }
    self->framesCount = keys * stride;
    return self;
}

void disposeCurveTimeline(spTimeline* self) {
    spFree(((spCurveTimeline*)self)->curves);
    spFree(self->frames);
    spFree(self);
}

const spBone* boneOf(const spSkeleton* skeleton, int index) {
    // Answers null for an index out of range, so a timeline with such an index does nothing.
    return index >= 0 && index < skeleton->bonesCount ? skeleton->bones[index] : nullptr;
}

spSlot* slotOf(const spSkeleton* skeleton, int index) {
    return index >= 0 && index < skeleton->slotsCount ? skeleton->slots[index] : nullptr;
}

void applyRotate(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
                 float alpha) {
    spBone* bone = (spBone*)boneOf(skeleton, ((const spBoneTimeline*)self)->boneIndex);
    if (!bone || beforeFirstKey(self, time)) return;
    const float* frames = self->frames;
    int n = self->framesCount;
    float amount;
    if (time >= frames[n - 2]) {
        // Past the last key, the target is the setup rotation plus the last angle.
        amount = bone->data->rotation + frames[n - 1] - bone->rotation;
    } else {
        int frame = spTimeline_search(frames, n, time, 2);
        float previous = frames[frame - 1];
        float percent = keyPercent(self, frame, 2, time);
        // Wrapping the key-to-key change makes the bone turn the short way: 170 to -170 moves +20
        // through 180, not -340.
        float delta = wrapDegrees(frames[frame + 1] - previous);
        amount = bone->data->rotation + previous + delta * percent - bone->rotation;
    }
    // The turn from the current rotation is wrapped, then scaled. A rotation of 350 toward 10 is
    // -340, wrapped to 20, so alpha 0.5 adds 10.
    bone->rotation += wrapDegrees(amount) * alpha;
}

// The (x, y) value of a stride-3 timeline at time (last key or interpolated); false before the
// first key.
bool pairAt(const spTimeline* self, float time, float* x, float* y) {
    if (beforeFirstKey(self, time)) return false;
    const float* frames = self->frames;
    int n = self->framesCount;
    // frames[n - 3] is the last key's time; after it, the last values hold.
    if (time >= frames[n - 3]) {
        *x = frames[n - 2];
        *y = frames[n - 1];
        return true;
    }
    int frame = spTimeline_search(frames, n, time, 3);
    float percent = keyPercent(self, frame, 3, time);
    float previousX = frames[frame - 2], previousY = frames[frame - 1];
    *x = previousX + (frames[frame + 1] - previousX) * percent;
    *y = previousY + (frames[frame + 2] - previousY) * percent;
    return true;
}

void applyTranslate(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
                    float alpha) {
    spBone* bone = (spBone*)boneOf(skeleton, ((const spBoneTimeline*)self)->boneIndex);
    float x, y;
    if (!bone || !pairAt(self, time, &x, &y)) return;
    // Keys are offsets from the setup position; alpha blends toward them from the current
    // position.
    bone->x += (bone->data->x + x - bone->x) * alpha;
    bone->y += (bone->data->y + y - bone->y) * alpha;
}

void applyScale(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
                float alpha) {
    spBone* bone = (spBone*)boneOf(skeleton, ((const spBoneTimeline*)self)->boneIndex);
    float x, y;
    if (!bone || !pairAt(self, time, &x, &y)) return;
    // Scale keys multiply the setup scale rather than add to it.
    bone->scaleX += (bone->data->scaleX * x - bone->scaleX) * alpha;
    bone->scaleY += (bone->data->scaleY * y - bone->scaleY) * alpha;
}

void applyColor(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
                float alpha) {
    spSlot* slot = slotOf(skeleton, ((const spColorTimeline*)self)->slotIndex);
    if (!slot || beforeFirstKey(self, time)) return;
    const float* frames = self->frames;
    int n = self->framesCount;
    float color[4];
    if (time >= frames[n - 5]) {
        for (int i = 0; i < 4; ++i) color[i] = frames[n - 4 + i];
    } else {
        int frame = spTimeline_search(frames, n, time, 5);
        float percent = keyPercent(self, frame, 5, time);
        for (int i = 0; i < 4; ++i) {
            float previous = frames[frame - 4 + i];
            color[i] = previous + (frames[frame + 1 + i] - previous) * percent;
        }
    }
    float* target[4] = {&slot->r, &slot->g, &slot->b, &slot->a};
    // With alpha below 1, the key color is mixed into the slot's; otherwise it replaces it.
    for (int i = 0; i < 4; ++i)
        *target[i] = alpha < 1 ? *target[i] + (color[i] - *target[i]) * alpha : color[i];
}

// Position of the key in force at time for a stride-1 timeline.
int stepKeyAt(const spTimeline* self, float time) {
    int n = self->framesCount;
    // The search gives the first key after time, so the key before it is in force. Callers ensure
    // a key exists and that time is not before the first key.
    return time >= self->frames[n - 1] ? n - 1 : spTimeline_search(self->frames, n, time, 1) - 1;
}

void applyAttachment(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                     spEventBuffer* events, float alpha) {
    auto* timeline = (const spAttachmentTimeline*)self;
    spSlot* slot = slotOf(skeleton, timeline->slotIndex);
    if (!slot) return;
    // When the animation has wrapped into the gap before the first key, the pass at kWrapEnd sets
    // the last key's attachment unless that key lies before the last pose's time. Passing kWrapEnd
    // as its time keeps that pass from recursing again.
    if (beforeFirstKey(self, time)) {
        if (lastTime > time && time < kWrapEnd && self->framesCount)
            applyAttachment(self, skeleton, lastTime, kWrapEnd, events, alpha);
        return;
    }
    // After a wrap, every key counts as new.
    if (lastTime > time) lastTime = -1;
    int key = stepKeyAt(self, time);
    // A key already in force at the last pose is not applied again, so an attachment set elsewhere
    // since then stays. A key exactly at lastTime is still applied.
    if (self->frames[key] < lastTime) return;
    const char* name = timeline->attachmentNames[key];
    // A null name clears the slot; alpha plays no part.
    spSlot_attach(slot,
                  name ? spSkeleton_attachmentAt(skeleton, timeline->slotIndex, name) : nullptr);
}

void applyEvent(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                spEventBuffer* events, float alpha) {
    if (!events || self->framesCount == 0) return;
    const float* frames = self->frames;
    int n = self->framesCount;
    // A wrap fires in two passes: first the keys after lastTime up to kWrapEnd, then, with
    // lastTime -1, the keys up to time. The guard keeps the kWrapEnd pass from wrapping again.
    if (lastTime > time) {
        if (time >= kWrapEnd) return;
        applyEvent(self, skeleton, lastTime, kWrapEnd, events, alpha);
        lastTime = -1;
    } else if (lastTime >= frames[n - 1]) {
        return;
    }
    if (beforeFirstKey(self, time)) return;
    int frame;
    // Keys fire when lastTime < key time <= time. The search skips a key exactly at lastTime,
    // which the previous pose already fired.
    if (lastTime < frames[0]) {
        frame = 0;
    } else {
        frame = spTimeline_search(frames, n, lastTime, 1);
        float frameTime = frames[frame < n ? frame : n - 1];
        while (frame > 0 && frames[frame - 1] == frameTime) --frame;
    }
    auto* timeline = (const spEventTimeline*)self;
    for (; frame < n && time >= frames[frame]; ++frame)
        spEventBuffer_push(events, timeline->events[frame]);
}

void applyDrawOrder(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
                    float) {
    auto* timeline = (const spDrawOrderTimeline*)self;
    // The order applies only for the slot count it was made with, and it replaces the draw order
    // at once whatever alpha is.
    if (beforeFirstKey(self, time) || timeline->slotsCount != skeleton->slotsCount) return;
    const int* order = timeline->drawOrders[stepKeyAt(self, time)];
    // A null order means setup order; otherwise order[i] is the index of the slot drawn i-th.
    for (int i = 0; i < skeleton->slotsCount; ++i)
        skeleton->drawOrder[i] = skeleton->slots[order ? order[i] : i];
}

void applyDeform(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
                 float alpha) {
    auto* timeline = (const spDeformTimeline*)self;
    spSlot* slot = slotOf(skeleton, timeline->slotIndex);
    // Only the attachment the timeline was made for is deformed.
    if (!slot || slot->attachment != timeline->attachment) return;
    if (beforeFirstKey(self, time)) {
        // Before the first key, the deformation is switched off by emptying it.
        slot->deformCount = 0;
        return;
    }
    int count = timeline->frameVerticesCount;
    // Values left over for another vertex count cannot be blended with, so the keys replace them.
    if (slot->deformCount != count) alpha = 1;
    if (slot->deformCount < count && slot->deformCapacity < count) {
        float* buffer = SP_NEW_ARRAY(float, count);
        // On failure, the old buffer is kept and the deformation is emptied.
        if (!buffer) {
            slot->deformCount = 0;
            return;
        }
        spFree(slot->deform);
        slot->deform = buffer;
        slot->deformCapacity = count;
    }
    slot->deformCount = count;
    float* v = slot->deform;
    const float* frames = self->frames;
    int n = self->framesCount;
    if (time >= frames[n - 1]) {
        // With stride 1, n is the key count.
        const float* last = timeline->frameVertices[n - 1];
        for (int i = 0; i < count; ++i)
            v[i] = alpha < 1 ? v[i] + (last[i] - v[i]) * alpha : last[i];
        return;
    }
    int frame = spTimeline_search(frames, n, time, 1);
    float percent = keyPercent(self, frame, 1, time);
    const float* previous = timeline->frameVertices[frame - 1];
    const float* next = timeline->frameVertices[frame];
    for (int i = 0; i < count; ++i) {
        float value = previous[i] + (next[i] - previous[i]) * percent;
        v[i] = alpha < 1 ? v[i] + (value - v[i]) * alpha : value;
    }
}

void applyIk(const spTimeline* self, spSkeleton* skeleton, float, float time, spEventBuffer*,
             float alpha) {
    int index = ((const spIkTimeline*)self)->ikConstraintIndex;
    if (index < 0 || index >= skeleton->ikConstraintsCount || beforeFirstKey(self, time)) return;
    spIkConstraint* constraint = skeleton->ikConstraints[index];
    const float* frames = self->frames;
    int n = self->framesCount;
    // Keys hold time, mix and bend direction. Mix blends by alpha, while the bend direction is
    // taken outright from a key and never interpolated.
    if (time >= frames[n - 3]) {
        constraint->mix += (frames[n - 2] - constraint->mix) * alpha;
        constraint->bendDirection = (int)frames[n - 1];
        return;
    }
    int frame = spTimeline_search(frames, n, time, 3);
    float percent = keyPercent(self, frame, 3, time);
    float previousMix = frames[frame - 2];
    float mix = previousMix + (frames[frame + 1] - previousMix) * percent;
    constraint->mix += (mix - constraint->mix) * alpha;
    constraint->bendDirection = (int)frames[frame - 1];
}

// Frees the per-key items (with freeItem), their array and the curves, then the timeline.
template <typename T, typename Item>
void disposeKeyItems(spTimeline* self, Item** T::*array, void (*freeItem)(Item*)) {
    Item** items = ((T*)self)->*array;
    // For these stride-1 kinds, framesCount is the key count.
    if (items)
        for (int i = 0; i < self->framesCount; ++i) freeItem(items[i]);
    spFree(items);
    // Deform is the only key-array kind made with curves, so only its curves are freed.
    if (self->kind == SP_TIMELINE_DEFORM) spFree(((spCurveTimeline*)self)->curves);
    spFree(self->frames);
    spFree(self);
}

template <typename Item>
void freeBlock(Item* item) {
    spFree(item);
}

void disposeAttachment(spTimeline* self) {
    disposeKeyItems(self, &spAttachmentTimeline::attachmentNames, freeBlock<char>);
}
void disposeEvent(spTimeline* self) {
    disposeKeyItems(self, &spEventTimeline::events, spEvent_destroy);
}
void disposeDrawOrder(spTimeline* self) {
    disposeKeyItems(self, &spDrawOrderTimeline::drawOrders, freeBlock<int>);
}
void disposeDeform(spTimeline* self) {
    disposeKeyItems(self, &spDeformTimeline::frameVertices, freeBlock<float>);
}

// The plain-value kinds share disposeCurveTimeline because they hold only frames and curves.
const spTimelineOps kScaleOps = {applyScale, disposeCurveTimeline};
const spTimelineOps kRotateOps = {applyRotate, disposeCurveTimeline};
const spTimelineOps kTranslateOps = {applyTranslate, disposeCurveTimeline};
const spTimelineOps kColorOps = {applyColor, disposeCurveTimeline};
const spTimelineOps kAttachmentOps = {applyAttachment, disposeAttachment};
const spTimelineOps kEventOps = {applyEvent, disposeEvent};
const spTimelineOps kDrawOrderOps = {applyDrawOrder, disposeDrawOrder};
const spTimelineOps kDeformOps = {applyDeform, disposeDeform};
const spTimelineOps kIkOps = {applyIk, disposeCurveTimeline};

// Makes a timeline with a per-key pointer array (names, events, orders, vertices) at member offset.
template <typename T, typename Item>
T* makeWithKeyArray(spTimelineKind kind, const spTimelineOps* ops, int keys, bool curves,
                    Item** T::*array) {
    T* self = (T*)makeTimeline(sizeof(T), kind, ops, keys, 1, curves);
    if (!self) return nullptr;
    self->*array = SP_NEW_ARRAY(Item*, keys);
    if (!(self->*array)) {
        // Disposing through ops frees the part-made timeline; its key array is null at this point.
        ops->dispose((spTimeline*)self);
        return nullptr;
    }
    return self;
}
}  // namespace

// Binary search over keys 1 to count - 1 for the first key whose time exceeds target, answered as
// its float offset (key index times step); a key exactly at target counts as earlier. Times 0, 1,
// 2, 3 with target 1.5 give offset 2. With two keys, key 1 is answered at once. The search assumes
// ascending key times and a target from the first key's time up to before the last's.
int spTimeline_search(const float* values, int valuesLength, float target, int step) {
    int low = 0, high = valuesLength / step - 2;
    if (high <= 0) return step;
    int current = high / 2;
    for (;;) {
        if (values[(current + 1) * step] <= target)
            low = current + 1;
        else
            high = current;
        if (low == high) return (low + 1) * step;
        current = (low + high) / 2;
    }
}

spScaleTimeline* spTimeline_newScale(int keys) {
    return (spScaleTimeline*)makeTimeline(sizeof(spScaleTimeline), SP_TIMELINE_SCALE, &kScaleOps,
                                          keys, 3, true);
}
spRotateTimeline* spTimeline_newRotate(int keys) {
    return (spRotateTimeline*)makeTimeline(sizeof(spRotateTimeline), SP_TIMELINE_ROTATE,
                                           &kRotateOps, keys, 2, true);
}
spTranslateTimeline* spTimeline_newTranslate(int keys) {
    return (spTranslateTimeline*)makeTimeline(sizeof(spTranslateTimeline), SP_TIMELINE_TRANSLATE,
                                              &kTranslateOps, keys, 3, true);
}
spColorTimeline* spTimeline_newColor(int keys) {
    return (spColorTimeline*)makeTimeline(sizeof(spColorTimeline), SP_TIMELINE_COLOR, &kColorOps,
                                          keys, 5, true);
}
spIkTimeline* spTimeline_newIk(int keys) {
    return (spIkTimeline*)makeTimeline(sizeof(spIkTimeline), SP_TIMELINE_IK, &kIkOps, keys, 3,
                                       true);
}
spAttachmentTimeline* spTimeline_newAttachment(int keys) {
    return makeWithKeyArray(SP_TIMELINE_ATTACHMENT, &kAttachmentOps, keys, false,
                            &spAttachmentTimeline::attachmentNames);
}
spEventTimeline* spTimeline_newEvent(int keys) {
    return makeWithKeyArray(SP_TIMELINE_EVENT, &kEventOps, keys, false, &spEventTimeline::events);
}
// slotsCount fixes how many ints each draw-order key copies.
spDrawOrderTimeline* spTimeline_newDrawOrder(int keys, int slotsCount) {
    spDrawOrderTimeline* self = makeWithKeyArray(SP_TIMELINE_DRAW_ORDER, &kDrawOrderOps, keys,
                                                 false, &spDrawOrderTimeline::drawOrders);
    if (self) self->slotsCount = slotsCount;
    return self;
}
// frameVerticesCount fixes how many floats each deform key copies and applyDeform writes.
spDeformTimeline* spTimeline_newDeform(int keys, int frameVerticesCount) {
    spDeformTimeline* self = makeWithKeyArray(SP_TIMELINE_DEFORM, &kDeformOps, keys, true,
                                              &spDeformTimeline::frameVertices);
    if (self) self->frameVerticesCount = frameVerticesCount;
    return self;
}

void spTimeline_setScaleKey(spScaleTimeline* self, int key, float time, float x, float y) {
    // key is a key index, not a float offset; key times must rise with the index for the search to
    // work.
    float* frame = self->super.super.frames + key * 3;
    frame[0] = time, frame[1] = x, frame[2] = y;
}
void spTimeline_setRotateKey(spRotateTimeline* self, int key, float time, float angle) {
    float* frame = self->super.super.frames + key * 2;
    frame[0] = time, frame[1] = angle;
}
void spTimeline_setTranslateKey(spTranslateTimeline* self, int key, float time, float x, float y) {
    spTimeline_setScaleKey(self, key, time, x, y);
}
void spTimeline_setColorKey(spColorTimeline* self, int key, float time, float r, float g, float b,
                            float a) {
    float* frame = self->super.super.frames + key * 5;
    frame[0] = time, frame[1] = r, frame[2] = g, frame[3] = b, frame[4] = a;
}
void spTimeline_setIkKey(spIkTimeline* self, int key, float time, float mix, int bendDirection) {
    float* frame = self->super.super.frames + key * 3;
    frame[0] = time, frame[1] = mix, frame[2] = (float)bendDirection;
}

int spTimeline_setAttachmentKey(spAttachmentTimeline* self, int key, float time, const char* name) {
    self->super.frames[key] = time;
    spFree(self->attachmentNames[key]);
    self->attachmentNames[key] = SP_COPY_TEXT(name);
    // Answers 1 for a null name (a key that clears the slot) or a successful copy, and 0 when the
    // copy failed; any earlier name at the key is freed first.
    return !name || self->attachmentNames[key];
}

void spTimeline_setEventKey(spEventTimeline* self, int key, float time, spEvent* event) {
    self->super.frames[key] = time;
    // The timeline takes the event: the old one at this key is destroyed now, and this one is
    // destroyed with the timeline.
    spEvent_destroy(self->events[key]);
    self->events[key] = event;
}

int spTimeline_setDrawOrderKey(spDrawOrderTimeline* self, int key, float time, const int* order) {
    self->super.frames[key] = time;
    spFree(self->drawOrders[key]);
    self->drawOrders[key] = nullptr;
    // A null order is kept as null, which applyDrawOrder reads as setup order.
    if (!order) return 1;
    self->drawOrders[key] = SP_NEW_ARRAY(int, self->slotsCount);
    if (!self->drawOrders[key]) return 0;
    std::memcpy(self->drawOrders[key], order, sizeof(int) * self->slotsCount);
    return 1;
}

int spTimeline_setDeformKey(spDeformTimeline* self, int key, float time, const float* vertices) {
    self->super.super.frames[key] = time;
    spFree(self->frameVertices[key]);
    self->frameVertices[key] = SP_NEW_ARRAY(float, self->frameVerticesCount);
    // On failure, the key's vertices stay null and 0 is answered.
    if (!self->frameVertices[key]) return 0;
    std::memcpy(self->frameVertices[key], vertices, sizeof(float) * self->frameVerticesCount);
    return 1;
}

void spCurveTimeline_makeLinear(spCurveTimeline* self, int interval) {
    // Only the type of the interval's block is written; curvePercent reads no samples for these
    // types.
    self->curves[interval * SP_CURVE_BLOCK] = SP_CURVE_LINEAR;
}

void spCurveTimeline_makeStepped(spCurveTimeline* self, int interval) {
    self->curves[interval * SP_CURVE_BLOCK] = SP_CURVE_STEPPED;
}

void spCurveTimeline_makeBezier(spCurveTimeline* self, int interval, float cx1, float cy1,
                                float cx2, float cy2) {
    float* block = self->curves + interval * SP_CURVE_BLOCK;
    block[0] = SP_CURVE_BEZIER;
    // t1 and t2 define the cubic from (0,0) to (1,1), B(t) = 3·c1·t + 3·t1·t² + t2·t³. df, ddf and
    // dddf are its first three forward differences at t = 0 with step 0.1, so block[1..2] gets
    // B(0.1) and each later pair the next step.
    float t1x = cx2 - 2 * cx1, t1y = cy2 - 2 * cy1;
    float t2x = 3 * (cx1 - cx2) + 1, t2y = 3 * (cy1 - cy2) + 1;
    float dfx = 0.3f * cx1 + 0.03f * t1x + 0.001f * t2x,
          dfy = 0.3f * cy1 + 0.03f * t1y + 0.001f * t2y;
    float ddfx = 0.06f * t1x + 0.006f * t2x, ddfy = 0.06f * t1y + 0.006f * t2y;
    float dddfx = 0.006f * t2x, dddfy = 0.006f * t2y;
    float x = dfx, y = dfy;
    for (int i = 1; i < SP_CURVE_BLOCK; i += 2) {
        block[i] = x;
        block[i + 1] = y;
        dfx += ddfx, dfy += ddfy;
        ddfx += dddfx, ddfy += dddfy;
        x += dfx, y += dfy;
    }
}

float spCurveTimeline_curvePercent(const spCurveTimeline* self, int interval, float percent) {
    const float* block = self->curves + interval * SP_CURVE_BLOCK;
    float type = block[0];
    if (type == (float)SP_CURVE_LINEAR) return percent;
    // Stepped holds the earlier key's value until the next key.
    if (type == (float)SP_CURVE_STEPPED) return 0;
    // Any other type reads the samples, interpolating y linearly between the two around the
    // fraction, starting from (0,0) and ending at (1,1). Samples (0.1, 0.05) and (0.2, 0.15) map
    // 0.15 to 0.1.
    float previousX = 0, previousY = 0;
    for (int i = 1; i < SP_CURVE_BLOCK; i += 2) {
        float x = block[i], y = block[i + 1];
        if (x >= percent)
            return previousY + (y - previousY) * (percent - previousX) / (x - previousX);
        previousX = x, previousY = y;
    }
    return previousY + (1 - previousY) * (percent - previousX) / (1 - previousX);
}

void spTimeline_apply(const spTimeline* timeline, spSkeleton* skeleton, float lastTime, float time,
                      spEventBuffer* events, float alpha) {
    timeline->ops->apply(timeline, skeleton, lastTime, time, events, alpha);
}

void spTimeline_destroy(spTimeline* timeline) {
    // Null is ignored; otherwise the kind's dispose frees the timeline and all it holds.
    if (timeline) timeline->ops->dispose(timeline);
}

spAnimation* spAnimation_new(const char* name, int timelinesCapacity) {
    if (timelinesCapacity < 0) return nullptr;
    spAnimation* animation = SP_NEW(spAnimation);
    if (!animation) return nullptr;
    animation->name = SP_COPY_TEXT(name);
    animation->timelines = SP_NEW_ARRAY(spTimeline*, timelinesCapacity);
    // On a failed allocation, the part-made animation is destroyed.
    if (!animation->name || !animation->timelines) {
        spAnimation_destroy(animation);
        return nullptr;
    }
    animation->timelinesCapacity = timelinesCapacity;
    return animation;
}

void spAnimation_destroy(spAnimation* animation) {
    if (!animation) return;
    // The animation owns each timeline it accepted.
    for (int i = 0; i < animation->timelinesCount; ++i) spTimeline_destroy(animation->timelines[i]);
    spFree(animation->timelines);
    spFree(animation->name);
    spFree(animation);
}

int spAnimation_addTimeline(spAnimation* animation, spTimeline* timeline) {
    // A full animation refuses the timeline and answers 0, leaving the timeline with the caller.
    if (animation->timelinesCount >= animation->timelinesCapacity) return 0;
    animation->timelines[animation->timelinesCount++] = timeline;
    if (timeline->framesCount > 0) {
        int stride = 1;
        switch (timeline->kind) {
            case SP_TIMELINE_ROTATE:
                stride = 2;
                break;
            case SP_TIMELINE_SCALE:
            case SP_TIMELINE_TRANSLATE:
            case SP_TIMELINE_IK:
                stride = 3;
                break;
            case SP_TIMELINE_COLOR:
                stride = 5;
                break;
            default:
                break;
        }
        // The last key's time sits at framesCount - stride: a rotate timeline with 3 keys has 6
        // floats, so it is frames[4].
        float lastTime = timeline->frames[timeline->framesCount - stride];
        if (lastTime > animation->duration) animation->duration = lastTime;
    }
    return 1;
}

void spAnimation_blend(const spAnimation* animation, spSkeleton* skeleton, float lastTime,
                       float time, int loop, spEventBuffer* events, float alpha) {
    if (loop && animation->duration != 0) {
        // A zero duration turns looping off. With duration 2, lastTime 1.9 and time 2.1 become 1.9
        // and 0.1; a lastTime above time is what event and attachment timelines read as a wrap.
        time = std::fmod(time, animation->duration);
        // A last time before 0 (an item not posed yet has -1) stays before every key. Its
        // remainder is -0 for a duration that divides it (1, 0.5, ...), which no key at 0 comes
        // after: such a loop's first cycle would not fire its events at 0.
        const float wrapped = std::fmod(lastTime, animation->duration);
        lastTime = lastTime < 0 && wrapped == 0 ? lastTime : wrapped;
    }
    // Timelines apply in the order they were added; alpha 0 keeps blended values, and alpha 1 sets
    // them to the keyed ones.
    for (int i = 0; i < animation->timelinesCount; ++i)
        spTimeline_apply(animation->timelines[i], skeleton, lastTime, time, events, alpha);
}

void spAnimation_pose(const spAnimation* animation, spSkeleton* skeleton, float lastTime,
                      float time, int loop, spEventBuffer* events) {
    spAnimation_blend(animation, skeleton, lastTime, time, loop, events, 1);
}
