// Animations and their timelines: keys for one property of one bone, slot, attachment or IK
// constraint, or the draw order, or a list of events.
#pragma once

struct spSkeleton;
struct spAttachment;
struct spEvent;
struct spEventBuffer;
struct spTimeline;

enum spTimelineKind {
    SP_TIMELINE_SCALE = 0,
    SP_TIMELINE_ROTATE = 1,
    SP_TIMELINE_TRANSLATE = 2,
    SP_TIMELINE_COLOR = 3,
    SP_TIMELINE_ATTACHMENT = 4,
    SP_TIMELINE_EVENT = 5,
    SP_TIMELINE_DRAW_ORDER = 6,
    SP_TIMELINE_DEFORM = 7,
    SP_TIMELINE_IK = 8,
};

enum spCurveType { SP_CURVE_LINEAR = 0, SP_CURVE_STEPPED = 1, SP_CURVE_BEZIER = 2 };

// Floats per curve interval: the type, then nine (x, y) sample points.
const int SP_CURVE_BLOCK = 19;

struct spTimelineOps {
    void (*apply)(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                  spEventBuffer* events, float alpha);
    void (*dispose)(spTimeline* self);
};

// Base of every timeline. frames holds framesCount floats, "stride" floats per key, the key time
// first.
struct spTimeline {
    spTimelineKind kind;
    const spTimelineOps* ops;
    int framesCount;
    float* frames;
};

struct spCurveTimeline {
    spTimeline super;
    float* curves;  // (key count - 1) blocks of SP_CURVE_BLOCK floats
};

// Scale (time, x, y), rotate (time, angle) and translate (time, x, y) of one bone.
struct spBoneTimeline {
    spCurveTimeline super;
    int boneIndex;
};
typedef spBoneTimeline spScaleTimeline;
typedef spBoneTimeline spRotateTimeline;
typedef spBoneTimeline spTranslateTimeline;

struct spColorTimeline {  // time, r, g, b, a
    spCurveTimeline super;
    int slotIndex;
};

struct spAttachmentTimeline {  // time; a name (or null) per key
    spTimeline super;
    int slotIndex;
    char** attachmentNames;
};

struct spEventTimeline {  // time; an owned event per key
    spTimeline super;
    spEvent** events;
};

struct spDrawOrderTimeline {  // time; per key slotsCount setup slot indices, or null for the setup
                              // order
    spTimeline super;
    int slotsCount;
    int** drawOrders;
};

struct spDeformTimeline {  // time; per key frameVerticesCount floats
    spCurveTimeline super;
    int slotIndex;
    spAttachment* attachment;  // borrowed
    int frameVerticesCount;
    float** frameVertices;
};

struct spIkTimeline {  // time, mix, bend direction
    spCurveTimeline super;
    int ikConstraintIndex;
};

struct spAnimation {
    char* name;
    float duration;
    int timelinesCount;
    int timelinesCapacity;
    spTimeline** timelines;
};

spAnimation* spAnimation_new(const char* name, int timelinesCapacity);
void spAnimation_destroy(spAnimation* animation);
// Appends a timeline (the animation owns it) and widens the duration to its last key; 0 when it is
// full.
int spAnimation_addTimeline(spAnimation* animation, spTimeline* timeline);
// Applies every timeline with alpha 1 (pose) or the given alpha (blend). When loop is set and the
// duration is not 0 both times are first wrapped into the duration. Fired events are appended to
// events (may be null).
void spAnimation_pose(const spAnimation* animation, spSkeleton* skeleton, float lastTime,
                      float time, int loop, spEventBuffer* events);
void spAnimation_blend(const spAnimation* animation, spSkeleton* skeleton, float lastTime,
                       float time, int loop, spEventBuffer* events, float alpha);

void spTimeline_apply(const spTimeline* timeline, spSkeleton* skeleton, float lastTime, float time,
                      spEventBuffer* events, float alpha);
void spTimeline_destroy(spTimeline* timeline);

// Makers take the key count and return null when out of memory.
spScaleTimeline* spTimeline_newScale(int keys);
spRotateTimeline* spTimeline_newRotate(int keys);
spTranslateTimeline* spTimeline_newTranslate(int keys);
spColorTimeline* spTimeline_newColor(int keys);
spAttachmentTimeline* spTimeline_newAttachment(int keys);
spEventTimeline* spTimeline_newEvent(int keys);
spDrawOrderTimeline* spTimeline_newDrawOrder(int keys, int slotsCount);
spDeformTimeline* spTimeline_newDeform(int keys, int frameVerticesCount);
spIkTimeline* spTimeline_newIk(int keys);

void spTimeline_setScaleKey(spScaleTimeline* self, int key, float time, float x, float y);
void spTimeline_setRotateKey(spRotateTimeline* self, int key, float time, float angle);
void spTimeline_setTranslateKey(spTranslateTimeline* self, int key, float time, float x, float y);
void spTimeline_setColorKey(spColorTimeline* self, int key, float time, float r, float g, float b,
                            float a);
// The setters below return 0 when out of memory (the key then holds nothing).
int spTimeline_setAttachmentKey(spAttachmentTimeline* self, int key, float time, const char* name);
void spTimeline_setEventKey(spEventTimeline* self, int key, float time,
                            spEvent* event);  // takes the event
int spTimeline_setDrawOrderKey(spDrawOrderTimeline* self, int key, float time, const int* order);
int spTimeline_setDeformKey(spDeformTimeline* self, int key, float time, const float* vertices);
void spTimeline_setIkKey(spIkTimeline* self, int key, float time, float mix, int bendDirection);

// Curves of the interval between key i and key i + 1.
void spCurveTimeline_makeLinear(spCurveTimeline* self, int interval);
void spCurveTimeline_makeStepped(spCurveTimeline* self, int interval);
void spCurveTimeline_makeBezier(spCurveTimeline* self, int interval, float cx1, float cy1,
                                float cx2, float cy2);
float spCurveTimeline_curvePercent(const spCurveTimeline* self, int interval, float percent);

// Array position of the first key after target (values holds keys of step floats, time first).
int spTimeline_search(const float* values, int valuesLength, float target, int step);
