// A small reference model of the animation state and its timelines, written from their rules, run
// side by side with the runtime over seeded random skeletons, animations, mix tables and frame
// sequences. Listeners on both sides log every notification and, at chosen notifications, play,
// queue or stop animations themselves. After every frame both must have sent the same notifications
// and posed the same bone values, slot colours, attachments and draw order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace state_model {
using skeleton_test::RuntimeTest;

// Sizes of the generated rig: a chain of three bones, three slots, three attachments per slot (a0,
// a1, a2) and three tracks that the driver and the listeners pick from.
const int kBones = 3, kSlots = 3, kAttachments = 3, kTracks = 3;
// Notification names indexed by the kind number passed to heard: 0 start, 1 end, 2 complete, 3
// event. The runtime listener passes its event type straight in as this index, so the two logs
// agree only if that type uses the same numbering.
const char* const kKinds[] = {"start", "end", "complete", "event"};

// A 64-bit linear congruential generator that returns the top 31 bits of its state; a given seed
// always yields the same sequence, and both describe and every listener reaction depend on that.
struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state >> 33);
    }
    // The modulo gives a value in [0, n); n must be positive.
    int below(int n) { return (int)(next() % (uint32_t)n); }
    // True when below(100) falls under percent, e.g. chance(45) is true for 0..44.
    bool chance(int percent) { return below(100) < percent; }
    // Each listed value has equal odds, so listing a value twice, as in pick({0, 0, 0.2f}),
    // doubles its weight.
    float pick(std::initializer_list<float> values) {
        return values.begin()[below((int)values.size())];
    }
};

// ---- The description both sides are built from -------------------------------------------------

enum Kind { kRotate, kTranslate, kScale, kColor, kAttachment, kDrawOrder, kEvent, kIk, kDeform };

// Attachment "a2" of every slot is a mesh of three vertices; deform timelines move them.
const int kMesh = 2, kMeshFloats = 6;
// Setup vertices as x,y pairs (0,0), (10,0), (0,10); json writes the same numbers, and deform keys
// add their values onto a copy of these.
const float kMeshSetup[kMeshFloats] = {0, 0, 10, 0, 0, 10};

// Easing for the interval after a key; the control points are tenths in [0, 1] and are used only
// when type is 2.
struct Curve {
    int type = 0;  // 0 linear, 1 stepped, 2 Bezier
    float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
};

// One timeline's keys as parallel vectors with one entry per time. describe fills every vector for
// every kind, and json and applyTimeline read only the ones that kind uses.
struct Timeline {
    Kind kind;
    int target = 0;  // bone or slot index
    std::vector<float> times;
    // Per key: rotate uses [0] as an angle; translate and scale use [0] and [1]; colour uses all
    // four as RGBA in [0, 1]; ik uses [0] as the mix and [1] as the bend sign.
    std::vector<std::array<float, 4>> values;
    std::vector<Curve> curves;             // the interval after each key
    std::vector<int> names;                // attachment number (-1 none, 9 unknown); event data
    std::vector<int> ints;                 // event int values
    std::vector<std::vector<int>> orders;  // draw orders; empty: the setup order
    std::vector<int> offsets;              // deform: where the key's values start; -1 none given
    std::vector<std::vector<float>> vertices;  // deform: the key's values, and its whole vertices
    std::vector<std::vector<float>> deforms;
};

// describe always ends bone 0's translate timeline exactly at duration, and no key lies later.
struct Animation {
    std::string name;
    std::vector<Timeline> timelines;
    float duration = 0;
};

// Everything random about one case. json turns it into skeleton data for the runtime, while
// ModelPlayer reads it directly, so both sides start from the same values.
struct Description {
    std::array<std::array<float, 5>, kBones> bones;  // x, y, rotation, scaleX, scaleY
    std::array<float, kBones> lengths;
    std::array<int, kBones> inheritScale, inheritRotation;
    std::array<int, kSlots> slotBones, setupAttachments;
    std::array<std::array<float, 4>, kSlots> slotColors;
    std::vector<Animation> animations;
    // The mix duration for any pair of animations without an entry in mixes.
    float defaultMix = 0;
    std::vector<std::array<float, 3>> mixes;  // from, to, duration
    // Multiplies every step's delta for all tracks; a value of 0 freezes every clock.
    float stateTimeScale = 1;
};

// A float a JSON text gives back exactly.
std::string text(float value) {
    // Nine significant digits always round-trip a single-precision float, e.g. 0.1f prints as
    // 0.100000001.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// Writes each channel as two hex digits of the value times 255, rounded, e.g. 128/255 gives 80.
std::string hexColor(const std::array<float, 4>& color) {
    std::string out;
    // Room for two digits and the terminator; channels from randomColor stay within 0..255.
    char buffer[3];
    for (float c : color) {
        std::snprintf(buffer, sizeof buffer, "%02x", (int)std::lround(c * 255));
        out += buffer;
    }
    return out;
}

// Channels are whole multiples of 1/255, so hexColor writes them without loss.
std::array<float, 4> randomColor(Random& random) {
    std::array<float, 4> color;
    for (float& c : color) c = random.below(256) / 255.0f;
    return color;
}

// One to four key times on a grid of twentieths of the duration, sorted; e.g. duration 0.5 gives
// times among 0, 0.025, ... 0.5.
std::vector<float> keyTimes(Random& random, float duration, bool repeats) {
    std::vector<float> times;
    int count = 1 + random.below(4);
    for (int i = 0; i < count; ++i) times.push_back(random.below(21) * duration / 20);
    std::sort(times.begin(), times.end());
    // Only event timelines keep repeated times, so two events may fire at one instant; the other
    // kinds get distinct times, so valuesAt never divides by a zero interval.
    if (!repeats) times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Each curve type is equally likely.
Curve randomCurve(Random& random) {
    Curve curve;
    curve.type = random.below(3);
    if (curve.type == 2) {
        curve.cx1 = random.below(11) / 10.0f, curve.cy1 = random.below(11) / 10.0f;
        curve.cx2 = random.below(11) / 10.0f, curve.cy2 = random.below(11) / 10.0f;
    }
    return curve;
}

// Draws every random choice in a fixed order from one generator, so a seed always rebuilds the
// same skeleton, animations and mix table; adding or moving a draw changes every later case.
Description describe(Random& random) {
    Description d;
    // x and y in -10..10, rotation in -180..179, scaleX 1, 0.5 or 2, scaleY 1 or 1.5.
    for (auto& bone : d.bones)
        bone = {(float)random.below(21) - 10, (float)random.below(21) - 10,
                (float)random.below(360) - 180, random.pick({1, 0.5f, 2}), random.pick({1, 1.5f})};
    for (int b = 0; b < kBones; ++b) {
        // A length of 0 on b2 sends the two-bone constraint into its one-bone branch in
        // worldTransforms.
        d.lengths[b] = random.pick({0, 5, 10, 20});
        d.inheritScale[b] = random.chance(80);
        d.inheritRotation[b] = random.chance(80);
    }
    for (int s = 0; s < kSlots; ++s) {
        d.slotBones[s] = random.below(kBones);
        // -1 means the slot shows nothing at setup; 0..2 stand for a0..a2.
        d.setupAttachments[s] = random.below(kAttachments + 1) - 1;
        d.slotColors[s] = randomColor(random);
    }
    // Two to four animations per case.
    const int animations = 2 + random.below(3);
    for (int a = 0; a < animations; ++a) {
        Animation animation;
        animation.name = "anim" + std::to_string(a);
        animation.duration = random.pick({0.1f, 0.3f, 0.5f, 0.75f, 1, 1.5f, 2.7f});
        // One pass per kind in Kind order, so timelines inside an animation are stored in that
        // order; applyTimeline runs them in it, which puts each attachment timeline before the
        // deform timelines that check it.
        for (int kind = kRotate; kind <= kDeform; ++kind) {
            // Bone kinds get one candidate timeline per bone, slot kinds and deform one per slot,
            // and draw order, event and ik a single one.
            const int targets = kind <= kScale                           ? kBones
                                : kind <= kAttachment || kind == kDeform ? kSlots
                                                                         : 1;
            for (int target = 0; target < targets; ++target) {
                // A translate key at the end gives the animation its duration.
                bool last = kind == kTranslate && target == 0;
                // Every other timeline appears with 45% odds, so an animation may hold only bone
                // 0's translate timeline.
                if (!last && !random.chance(45)) continue;
                Timeline t;
                t.kind = (Kind)kind;
                t.target = target;
                t.times = keyTimes(random, animation.duration, kind == kEvent);
                // e.g. duration 0.3 with keys at 0 and 0.15 gets a third key at 0.3.
                if (last && t.times.back() != animation.duration)
                    t.times.push_back(animation.duration);
                for (size_t k = 0; k < t.times.size(); ++k) {
                    // Every kind draws a colour first; translate, scale and ik then assign two
                    // values, which zeroes v[2] and v[3].
                    std::array<float, 4> v = randomColor(random);
                    if (kind == kRotate) v[0] = (float)random.below(720) - 360;
                    // Translate keys: x in -20..20, y in 0..6.
                    if (kind == kTranslate)
                        v = {(float)random.below(41) - 20, (float)random.below(7)};
                    // Scale keys are quarters from 0 to 2, so a key may shrink a bone to nothing.
                    if (kind == kScale) v = {random.below(9) / 4.0f, random.below(9) / 4.0f};
                    // The ik mix in quarters from 0 to 1, and a bend of +1 or -1.
                    if (kind == kIk) v = {random.below(5) / 4.0f, random.chance(50) ? 1.0f : -1.0f};
                    t.values.push_back(v);
                    t.curves.push_back(randomCurve(random));
                    // Attachment keys get 9, a name the skin lacks, with 10% odds, else -1 for
                    // none or 0..2; other kinds get 0 or 1, which event keys use as e0 or e1.
                    t.names.push_back(
                        kind == kAttachment
                            ? (random.chance(10) ? 9 : random.below(kAttachments + 1) - 1)
                            : random.below(2));
                    // With 50% odds the event key carries its own int; -1 leaves the event's
                    // default.
                    t.ints.push_back(random.chance(50) ? random.below(100) : -1);
                    std::vector<int> order;
                    // 75% of keys get a Fisher-Yates shuffle of the slots; the others stay empty
                    // and mean the setup order.
                    if (random.chance(75)) {
                        for (int s = 0; s < kSlots; ++s) order.push_back(s);
                        for (int s = kSlots - 1; s > 0; --s)
                            std::swap(order[s], order[random.below(s + 1)]);
                    }
                    t.orders.push_back(order);
                    // -1 (20% odds) means the key gives no vertices; otherwise its values start at
                    // float 0, 1 or 2.
                    int offset = random.chance(20) ? -1 : random.below(3);
                    std::vector<float> values, deform(kMeshSetup, kMeshSetup + kMeshFloats);
                    // The bound is redrawn each pass, so the count varies, but i never exceeds 5 -
                    // offset, keeping offset + i inside the six floats; e.g. offset 2 allows i up
                    // to 3, writing floats 2..5.
                    for (int i = 0; offset >= 0 && i <= random.below(kMeshFloats - offset); ++i) {
                        values.push_back((float)random.below(21) - 10);
                        deform[offset + i] += values.back();
                    }
                    t.offsets.push_back(offset);
                    t.vertices.push_back(values);
                    t.deforms.push_back(deform);
                }
                animation.timelines.push_back(t);
            }
        }
        d.animations.push_back(animation);
    }
    // The default mix is 0.2 with one-third odds, else 0.
    d.defaultMix = random.pick({0, 0, 0.2f});
    // Zero to three entries between random animation pairs, possibly repeated or from an animation
    // to itself; the indices are stored as floats holding whole numbers.
    for (int i = random.below(4); i > 0; --i)
        d.mixes.push_back({(float)random.below(animations), (float)random.below(animations),
                           random.pick({0, 0.1f, 0.3f, 0.6f})});
    d.stateTimeScale = random.pick({1, 1, 0.5f, 2, 0});
    return d;
}

// Number 9 gives a name that the skin written by json does not define.
std::string attachmentName(int number) {
    return number == 9 ? "unknown" : "a" + std::to_string(number);
}

// Builds the skeleton JSON by hand: a bone chain b0..b2, slots s0..s2, one ik constraint, a
// default skin, two events and the animations. Each section must stay valid JSON, since the test
// hands the text to the reader as is.
std::string json(const Description& d) {
    std::string out = R"({"bones": [)";
    for (int b = 0; b < kBones; ++b) {
        const auto& bone = d.bones[b];
        // Bone b gets b-1 as parent, forming the chain b0, b1, b2 that computeWorld assumes.
        out += (b ? R"(, {"name": "b)" + std::to_string(b) + R"(", "parent": "b)" +
                        std::to_string(b - 1) + "\""
                  : std::string(R"({"name": "b0")")) +
               R"(, "x": )" + text(bone[0]) + R"(, "y": )" + text(bone[1]) + R"(, "rotation": )" +
               text(bone[2]) + R"(, "scaleX": )" + text(bone[3]) + R"(, "scaleY": )" +
               text(bone[4]) + R"(, "length": )" + text(d.lengths[b]) + R"(, "inheritScale": )" +
               (d.inheritScale[b] ? "true" : "false") + R"(, "inheritRotation": )" +
               (d.inheritRotation[b] ? "true" : "false") + "}";
    }
    out += R"(], "slots": [)";
    for (int s = 0; s < kSlots; ++s) {
        out += std::string(s ? ", " : "") + R"({"name": "s)" + std::to_string(s) +
               R"(", "bone": "b)" + std::to_string(d.slotBones[s]) + R"(", "color": ")" +
               hexColor(d.slotColors[s]) + "\"";
        if (d.setupAttachments[s] >= 0)
            out += R"(, "attachment": ")" + attachmentName(d.setupAttachments[s]) + "\"";
        out += "}";
    }
    // Constraint k bends b1 and b2 toward b0, which is the case worldTransforms models.
    out +=
        R"(], "ik": [{"name": "k", "bones": ["b1", "b2"], "target": "b0"}], "skins": {"default": {)";
    for (int s = 0; s < kSlots; ++s) {
        out += std::string(s ? ", " : "") + "\"s" + std::to_string(s) + "\": {";
        // Slots get a0 and a1 as bounding boxes and a2 (kMesh) as the mesh that deform timelines
        // move.
        for (int a = 0; a < kAttachments; ++a)
            out += std::string(a ? ", " : "") + "\"a" + std::to_string(a) +
                   (a == kMesh
                        ? R"(": {"type": "mesh", "path": "mesh", "vertices": [0, 0, 10, 0, 0, 10],
                                   "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]})"
                        : R"(": {"type": "boundingbox", "vertices": [0, 0]})");
        out += "}";
    }
    // e0 has a default int of 7 and e1 none, which applyTimeline mirrors when a key gives no int.
    out += R"(}}, "events": {"e0": {"int": 7}, "e1": {}}, "animations": {)";
    for (size_t a = 0; a < d.animations.size(); ++a) {
        const Animation& animation = d.animations[a];
        std::string bones, slots, drawOrder, events, ik, ffd;
        for (const Timeline& t : animation.timelines) {
            std::string keys;
            for (size_t k = 0; k < t.times.size(); ++k) {
                const auto& v = t.values[k];
                const Curve& c = t.curves[k];
                std::string key = R"({"time": )" + text(t.times[k]);
                if (t.kind == kRotate) key += R"(, "angle": )" + text(v[0]);
                if (t.kind == kTranslate || t.kind == kScale)
                    key += R"(, "x": )" + text(v[0]) + R"(, "y": )" + text(v[1]);
                if (t.kind == kColor) key += R"(, "color": ")" + hexColor(v) + "\"";
                if (t.kind == kAttachment)
                    key += R"(, "name": )" + (t.names[k] < 0
                                                  ? std::string("null")
                                                  : "\"" + attachmentName(t.names[k]) + "\"");
                if (t.kind == kEvent) {
                    key += R"(, "name": "e)" + std::to_string(t.names[k]) + "\"";
                    if (t.ints[k] >= 0) key += R"(, "int": )" + std::to_string(t.ints[k]);
                }
                // Writes each slot's move from its setup index, e.g. order {2, 0, 1} puts s0 at 1
                // (offset 1), s1 at 2 (offset 1) and s2 at 0 (offset -2).
                if (t.kind == kDrawOrder && !t.orders[k].empty()) {
                    key += R"(, "offsets": [)";
                    for (int s = 0; s < kSlots; ++s) {
                        int at = (int)(std::find(t.orders[k].begin(), t.orders[k].end(), s) -
                                       t.orders[k].begin());
                        key += std::string(s ? ", " : "") + R"({"slot": "s)" + std::to_string(s) +
                               R"(", "offset": )" + std::to_string(at - s) + "}";
                    }
                    key += "]";
                }
                if (t.kind == kIk)
                    key += R"(, "mix": )" + text(v[0]) +
                           (v[1] > 0 ? R"(, "bendPositive": true)" : R"(, "bendPositive": false)");
                // A key with offset -1 writes no vertices, and its t.deforms entry stays the setup
                // mesh.
                if (t.kind == kDeform && t.offsets[k] >= 0) {
                    key += R"(, "offset": )" + std::to_string(t.offsets[k]) + R"(, "vertices": [)";
                    for (size_t i = 0; i < t.vertices[k].size(); ++i)
                        key += (i ? ", " : "") + text(t.vertices[k][i]);
                    key += "]";
                }
                // Curves are written only for rotate, translate, scale, colour, ik and deform
                // keys; the other kinds are written without one.
                const bool curved = t.kind <= kColor || t.kind >= kIk;
                if (curved && c.type == 1) key += R"(, "curve": "stepped")";
                if (curved && c.type == 2)
                    key += R"(, "curve": [)" + text(c.cx1) + ", " + text(c.cy1) + ", " +
                           text(c.cx2) + ", " + text(c.cy2) + "]";
                keys += (k ? ", " : "") + key + "}";
            }
            static const char* const names[] = {"rotate", "translate", "scale", "color",
                                                "attachment"};
            // The first five kinds are wrapped in their named array; the other kinds use the keys
            // directly in the branches below.
            std::string member = t.kind <= kAttachment
                                     ? std::string("\"") + names[t.kind] + "\": [" + keys + "]"
                                     : keys;
            std::string owner = (t.kind <= kScale ? "\"b" : "\"s") + std::to_string(t.target) +
                                "\": {" + member + "}";
            // Each animation has at most one ik, draw order and event timeline, so assigning these
            // strings instead of appending loses nothing.
            if (t.kind == kIk) ik = "\"k\": [" + keys + "]";
            // Deform timelines nest as skin default, then slot, then attachment a2.
            if (t.kind == kDeform)
                ffd += (ffd.empty() ? "" : ", ") + ("\"s" + std::to_string(t.target) + "\": {\"a") +
                       std::to_string(kMesh) + "\": [" + keys + "]}";
            if (t.kind <= kScale)
                bones += (bones.empty() ? "" : ", ") + owner;
            else if (t.kind <= kAttachment)
                slots += (slots.empty() ? "" : ", ") + owner;
            else if (t.kind == kDrawOrder)
                drawOrder = keys;
            else if (t.kind == kEvent)
                events = keys;
        }
        // The bones and slots sections are always written, even when empty; the other sections
        // only when they hold a timeline.
        out += std::string(a ? ", " : "") + "\"" + animation.name + R"(": {"bones": {)" + bones +
               R"(}, "slots": {)" + slots + "}";
        if (!drawOrder.empty()) out += R"(, "draworder": [)" + drawOrder + "]";
        if (!events.empty()) out += R"(, "events": [)" + events + "]";
        if (!ik.empty()) out += R"(, "ik": {)" + ik + "}";
        if (!ffd.empty()) out += R"(, "ffd": {"default": {)" + ffd + "}}";
        out += "}";
    }
    // Closes the animations object and the root object.
    return out + "}}";
}

// ---- The model
// -----------------------------------------------------------------------------------

float wrap180(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    // The loops bring any finite angle into [-180, 180] by whole turns, e.g. 500 becomes 140 and
    // -190 becomes 170.
    return degrees;
}

// The curve's ten segments sampled by forward differences, in single precision.
float curvePercent(const Curve& curve, float percent) {
    // Linear keeps the time fraction; stepped returns 0, holding the earlier key's value until the
    // next key.
    if (curve.type == 0) return percent;
    if (curve.type == 1) return 0;
    // Coefficients of the cubic from (0,0) through the control points to (1,1) in steps of 0.1: df
    // is the first difference and ddf and dddf the second and third, so each pass adds one
    // segment.
    float t1x = curve.cx2 - 2 * curve.cx1, t1y = curve.cy2 - 2 * curve.cy1;
    float t2x = 3 * (curve.cx1 - curve.cx2) + 1, t2y = 3 * (curve.cy1 - curve.cy2) + 1;
    float dfx = 0.3f * curve.cx1 + 0.03f * t1x + 0.001f * t2x;
    float dfy = 0.3f * curve.cy1 + 0.03f * t1y + 0.001f * t2y;
    float ddfx = 0.06f * t1x + 0.006f * t2x, ddfy = 0.06f * t1y + 0.006f * t2y;
    float dddfx = 0.006f * t2x, dddfy = 0.006f * t2y;
    float x = dfx, y = dfy, previousX = 0, previousY = 0;
    // Walks the first nine sample points; once one reaches percent, y is interpolated linearly
    // between it and the point before.
    for (int i = 0; i < 9; ++i) {
        if (x >= percent)
            return previousY + (y - previousY) * (percent - previousX) / (x - previousX);
        previousX = x, previousY = y;
        dfx += ddfx, dfy += ddfy;
        ddfx += dddfx, ddfy += dddfy;
        x += dfx, y += dfy;
    }
    // Beyond the ninth point the last segment runs to the end point (1, 1).
    return previousY + (1 - previousY) * (percent - previousX) / (1 - previousX);
}

// The model's posed state; bones hold local x, y, rotation, scaleX and scaleY as set by the
// timelines.
struct ModelSkeleton {
    const Description* d;
    std::array<std::array<float, 5>, kBones> bones;
    std::array<std::array<float, 4>, kSlots> colors;
    std::array<int, kSlots> attachments;
    std::vector<int> drawOrder;
    // They start at mix 1 and bend +1; the model never resets them, so they keep whatever an ik
    // timeline last set.
    float ikMix = 1, ikBend = 1;
    std::array<std::vector<float>, kSlots> deforms;  // empty: none
};

// Index of the first key after time (at least 1); time is before the last key.
size_t keyAfter(const std::vector<float>& times, float time) {
    // k stops at the last index at the latest; e.g. times {0, 0.5, 1} and time 0.5 give 2. Callers
    // reach it only with time at or after the first key and before the last, so at least two keys
    // exist.
    size_t k = 1;
    while (k < times.size() - 1 && times[k] <= time) ++k;
    return k;
}

// The interpolated values at time, or the last key's; false before the first key.
bool valuesAt(const Timeline& t, float time, std::array<float, 4>* out, size_t* after,
              float* percent) {
    // The negated comparison also rejects a NaN time.
    if (!(time >= t.times[0])) return false;
    // At or past the last key each kind holds its last values, and after equal to the key count
    // marks that case for callers.
    if (time >= t.times.back()) {
        *out = t.values.back();
        *after = t.times.size();
        return true;
    }
    size_t k = keyAfter(t.times, time);
    // p is the fraction of the interval covered, e.g. keys at 0.2 and 0.6 and time 0.3 give 1 -
    // (-0.3 / -0.4) = 0.25.
    float p = 1 - (time - t.times[k]) / (t.times[k - 1] - t.times[k]);
    // Clamped to [0, 1], then eased by the curve of the interval's earlier key.
    p = curvePercent(t.curves[k - 1], std::min(1.0f, std::max(0.0f, p)));
    for (int i = 0; i < 4; ++i)
        (*out)[i] = t.values[k - 1][i] + (t.values[k][i] - t.values[k - 1][i]) * p;
    *after = k;
    *percent = p;
    return true;
}

void applyTimeline(const Timeline& t, ModelSkeleton& s, float lastTime, float time,
                   std::vector<std::array<int, 2>>* events, float alpha) {
    std::array<float, 4> v;
    size_t after = 0;
    float percent = 0;
    // Bound for every kind; only bone kinds use them, and because kBones equals kSlots, a slot
    // target also stays in range.
    auto& bone = s.bones[t.target];
    const auto& setup = s.d->bones[t.target];
    switch (t.kind) {
        case kRotate: {
            if (!valuesAt(t, time, &v, &after, &percent)) return;
            float amount;
            // Past the last key the bone aims at setup plus the last angle; between keys it turns
            // the short way, e.g. keys 170 and -170 give a delta of 20, passing through 180 rather
            // than 0.
            if (after == t.times.size()) {
                amount = setup[2] + t.values.back()[0] - bone[2];
            } else {
                float a0 = t.values[after - 1][0];
                float delta = wrap180(t.values[after][0] - a0);
                amount = setup[2] + a0 + delta * percent - bone[2];
            }
            // The remaining turn is wrapped again before alpha scales it, so the bone moves at
            // most half a turn times alpha.
            bone[2] += wrap180(amount) * alpha;
            return;
        }
        case kTranslate:
            if (!valuesAt(t, time, &v, &after, &percent)) return;
            // Key values add onto the setup position, and the bone moves alpha of the way there
            // from its current pose.
            bone[0] += (setup[0] + v[0] - bone[0]) * alpha;
            bone[1] += (setup[1] + v[1] - bone[1]) * alpha;
            return;
        case kScale:
            if (!valuesAt(t, time, &v, &after, &percent)) return;
            // Scale keys multiply the setup scale, e.g. setup 2 and key 0.5 aim at 1.
            bone[3] += (setup[3] * v[0] - bone[3]) * alpha;
            bone[4] += (setup[4] * v[1] - bone[4]) * alpha;
            return;
        case kColor:
            if (!valuesAt(t, time, &v, &after, &percent)) return;
            // With full alpha the colour is set outright; otherwise it is mixed from the current
            // colour.
            for (int i = 0; i < 4; ++i)
                s.colors[t.target][i] =
                    alpha < 1 ? s.colors[t.target][i] + (v[i] - s.colors[t.target][i]) * alpha
                              : v[i];
            return;
        case kAttachment: {
            // Before the first key nothing is set, but if time went backwards after a loop
            // wrapped, the keys from lastTime to the end apply first, through a call with a time
            // past any key.
            if (time < t.times[0]) {
                if (lastTime > time) applyTimeline(t, s, lastTime, 2147483648.0f, events, alpha);
                return;
            }
            // After a wrap every key counts as new, since -1 lies before all of them.
            if (lastTime > time) lastTime = -1;
            size_t key = time >= t.times.back() ? t.times.size() - 1 : keyAfter(t.times, time) - 1;
            // Only a key reached since lastTime changes the slot; e.g. keys at 0 and 0.5 with
            // lastTime 0.6 and time 0.7 leave it as it is.
            if (t.times[key] < lastTime) return;
            int name = t.names[key];
            // Names outside 0..2, such as 9, empty the slot, and any attachment key drops the
            // slot's deform.
            s.attachments[t.target] = name >= 0 && name < kAttachments ? name : -1;
            s.deforms[t.target].clear();
            return;
        }
        case kDrawOrder: {
            // Unlike the attachment, the order is set from the current key every frame; before the
            // first key it is left alone.
            if (time < t.times[0]) return;
            size_t key = time >= t.times.back() ? t.times.size() - 1 : keyAfter(t.times, time) - 1;
            for (int i = 0; i < kSlots; ++i)
                s.drawOrder[i] = t.orders[key].empty() ? i : t.orders[key][i];
            return;
        }
        case kIk:
            if (!valuesAt(t, time, &v, &after, &percent)) return;
            // The mix blends by alpha, but the bend is copied unblended from the key at or before
            // time.
            s.ikMix += (v[0] - s.ikMix) * alpha;
            s.ikBend = after == t.times.size() ? t.values.back()[1] : t.values[after - 1][1];
            return;
        case kDeform: {
            auto& deform = s.deforms[t.target];
            // Applies only while the slot shows the mesh; since attachment timelines run first, an
            // attachment key in this frame that switches away already stops it.
            if (s.attachments[t.target] != kMesh) return;
            // Before the first key the deform is dropped, returning the slot to its setup mesh.
            if (time < t.times[0]) {
                deform.clear();
                return;
            }
            // With no deform held yet, the first application is at full weight, so it does not
            // blend up from zeros.
            if (deform.size() != kMeshFloats) {
                alpha = 1;
                deform.assign(kMeshFloats, 0);
            }
            if (!valuesAt(t, time, &v, &after, &percent)) return;
            for (int i = 0; i < kMeshFloats; ++i) {
                float value = after == t.times.size()
                                  ? t.deforms.back()[i]
                                  : t.deforms[after - 1][i] +
                                        (t.deforms[after][i] - t.deforms[after - 1][i]) * percent;
                deform[i] = alpha < 1 ? deform[i] + (value - deform[i]) * alpha : value;
            }
            return;
        }
        case kEvent: {
            // Only the current item collects events; posing an item that is mixing out passes
            // null.
            if (!events) return;
            // Time went backwards after a wrap: fire the keys from lastTime to the end, then every
            // key from the start up to time.
            if (lastTime > time) {
                applyTimeline(t, s, lastTime, 2147483648.0f, events, alpha);
                lastTime = -1;
            } else if (lastTime >= t.times.back()) {
                return;
            }
            if (time < t.times[0]) return;
            size_t first = 0;
            // Keys strictly after lastTime and at or before time fire, e.g. keys 0.1 and 0.3 with
            // lastTime 0.1 and time 0.3 fire only the second.
            if (lastTime >= t.times[0]) {
                first = keyAfter(t.times, lastTime);
                while (first > 0 && t.times[first - 1] == t.times[first]) --first;
            }
            for (size_t k = first; k < t.times.size() && t.times[k] <= time; ++k)
                events->push_back(
                    {t.names[k], t.ints[k] >= 0 ? t.ints[k] : (t.names[k] == 0 ? 7 : 0)});
            return;
        }
    }
}

void poseAnimation(const Animation& a, ModelSkeleton& s, float lastTime, float time, bool loop,
                   std::vector<std::array<int, 2>>* events, float alpha) {
    // Looping maps both times into one cycle, e.g. duration 0.5, lastTime 0.4 and time 0.6 give
    // 0.4 and 0.1, and that backward step tells the timelines a wrap happened.
    if (loop && a.duration != 0) {
        time = std::fmod(time, a.duration);
        float wrapped = std::fmod(lastTime, a.duration);
        // fmod(-1, 0.5) is -0, which would count a key at 0 as already passed, so -1 is kept.
        lastTime = lastTime < 0 && wrapped == 0 ? lastTime : wrapped;  // not posed yet: before 0
    }
    // Timelines run in stored order, which keeps attachments ahead of deforms.
    for (const Timeline& t : a.timelines) applyTimeline(t, s, lastTime, time, events, alpha);
}

// ---- World transforms: the chain b0, b1, b2 with the two-bone constraint on b1, b2 aiming at b0

const float kDegrees = 0.017453292f, kRadians = 57.2957763671875f;

// One bone's world values in the order pose() lists them; applied is the local rotation after the
// constraint, and m00..m11 the 2x2 world matrix.
struct World {
    float applied, x, y, m00, m01, m10, m11, rotation, scaleX, scaleY;
};

void computeWorld(const Description& d, const ModelSkeleton& s, int b, World* w) {
    const auto& local = s.bones[b];
    World& o = w[b];
    if (b > 0) {
        const World& p = w[b - 1];
        // The child's origin is the parent's matrix applied to the local offset, plus the parent's
        // origin.
        o.x = p.m00 * local[0] + p.m01 * local[1] + p.x;
        o.y = p.m10 * local[0] + p.m11 * local[1] + p.y;
        // Without inheritance the bone uses only its own scale or applied rotation, not the
        // parent's.
        o.scaleX = d.inheritScale[b] ? p.scaleX * local[3] : local[3];
        o.scaleY = d.inheritScale[b] ? p.scaleY * local[4] : local[4];
        o.rotation = d.inheritRotation[b] ? p.rotation + o.applied : o.applied;
    } else {
        o.x = local[0], o.y = local[1], o.scaleX = local[3], o.scaleY = local[4];
        o.rotation = o.applied;
    }
    float r = o.rotation * kDegrees, c = std::cos(r), sn = std::sin(r);
    // Columns are the rotated x axis times scaleX and the rotated y axis times scaleY.
    o.m00 = c * o.scaleX, o.m01 = -sn * o.scaleY, o.m10 = sn * o.scaleX, o.m11 = c * o.scaleY;
}

// Unlike wrap180 it removes at most one turn, e.g. 400 becomes 40 but 600 stays 240.
float wrapOnce(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees < -180 ? degrees + 360 : degrees;
}

std::array<World, kBones> worldTransforms(const Description& d, const ModelSkeleton& s) {
    std::array<World, kBones> w;
    // The first pass uses unconstrained rotations, so the constraint can read b0's and b1's world
    // values.
    for (int b = 0; b < kBones; ++b) w[b].applied = s.bones[b][2];
    for (int b = 0; b < kBones; ++b) computeWorld(d, s, b, w.data());
    // Two-bone constraint: parent b1, child b2, target b0.
    const auto &parent = s.bones[1], &child = s.bones[2];
    const float alpha = s.ikMix;
    // At mix 0 both rotations are left as posed.
    if (alpha == 0) {
        w[2].applied = child[2], w[1].applied = parent[2];
    } else {
        const World& q = w[0];
        float dx = w[0].x - q.x, dy = w[0].y - q.y;
        float inv = 1 / (q.m00 * q.m11 - q.m01 * q.m10);
        float lx = dx * q.m00 * inv - dy * q.m01 * inv, ly = dy * q.m11 * inv - dx * q.m10 * inv;
        // The target relative to the parent bone's local position, in its parent's scaled frame.
        float tx = (lx - parent[0]) * q.scaleX, ty = (ly - parent[1]) * q.scaleY;
        // len1 is the child's scaled offset from the parent and offset its angle; len2 is b2's
        // length times its world x scale.
        float childX = child[0] * w[1].scaleX, childY = child[1] * w[1].scaleY;
        float offset = std::atan2(childY, childX);
        float len1 = std::sqrt(childX * childX + childY * childY);
        float len2 = d.lengths[2] * w[2].scaleX;
        // When either segment has almost no length, only the child turns toward the target, by the
        // mix.
        if (2 * len1 * len2 < 0.0001f) {
            w[2].applied =
                child[2] + (std::atan2(ty, tx) * kRadians - parent[2] - child[2]) * alpha;
        } else {
            // Law of cosines for the bend between the segments, clamped to [-1, 1] so acos always
            // has an answer; ikBend picks which side the child bends to.
            float cos = (tx * tx + ty * ty - len1 * len1 - len2 * len2) / (2 * len1 * len2);
            if (cos < -1) cos = -1;  // a target beyond reach
            if (cos > 1) cos = 1;
            float childAngle = std::acos(cos) * s.ikBend;
            float adjacent = len1 + len2 * cos, opposite = len2 * std::sin(childAngle);
            // The parent aims so that, with the child bent by childAngle, the chain's tip points
            // along the target direction.
            float parentAngle =
                std::atan2(ty * adjacent - tx * opposite, tx * adjacent + ty * opposite);
            // Each rotation is taken relative to the bone's own local rotation, wrapped once and
            // blended by the mix.
            float rotation = wrapOnce((parentAngle - offset) * kRadians - parent[2]);
            w[1].applied = parent[2] + rotation * alpha;
            rotation = wrapOnce((childAngle + offset) * kRadians - child[2]);
            w[2].applied = child[2] + (rotation + w[1].rotation - w[1].rotation) * alpha;
        }
    }
    // Only b1 and b2 change, so they are recomputed in order, the child after its parent.
    computeWorld(d, s, 1, w.data());
    computeWorld(d, s, 2, w.data());
    return w;
}

// One queued or playing animation. time is its clock and lastTime where it was last posed (-1
// before); delay is how far past the previous item's lastTime it takes over; previous is the item
// mixing out, next the queued one; ended makes the end notification happen once.
struct Item {
    int id, animation;
    bool loop;
    float delay = 0, time = 0, lastTime = -1, endTime, timeScale = 1, mixTime = 0, mixDuration = 0,
          mix = 1;
    Item *previous = nullptr, *next = nullptr;
    bool ended = false;
};

// What both sides offer the driver and the listeners.
class Player {
public:
    virtual ~Player() = default;
    virtual void play(int track, int animation, bool loop) = 0;
    virtual void enqueue(int track, int animation, bool loop, float delay) = 0;
    virtual void stop(int track) = 0;
    virtual void stopAll() = 0;
    // step advances every track by delta and poses; pose returns the flat values the test compares
    // index by index, so both sides must list them in the same order.
    virtual void step(float delta) = 0;
    virtual std::vector<float> pose() = 0;

    // A listener's line, and what it does at chosen notifications.
    void heard(const char* who, int track, int kind, int item, const std::string& animation,
               int loopCount, const std::string& event) {
        // Both players build identical lines, so the test can compare their logs as whole vectors.
        log.push_back(std::string(who) + " " + kKinds[kind] + " track " + std::to_string(track) +
                      " item " + std::to_string(item) + " " + animation + " " +
                      std::to_string(loopCount) + event);
        // The reaction is drawn from the seed and the log length, not the driver's generator, so
        // both sides react alike as long as their logs have matched.
        Random r{seed * 1000003ull + log.size()};
        // 12% of notifications trigger an action, and depth keeps reactions from nesting more than
        // two levels deep.
        if (depth > 1 || !r.chance(12)) return;
        ++depth;
        // below(7) / 2 yields 0, 0, 1, 1, 2, 2, 3, so stopAll is half as likely as each other
        // action; the notifying track is the target with 60% odds.
        int action = r.below(7) / 2, target = r.chance(60) ? track : r.below(kTracks);
        int next = r.below(animations);
        if (action == 0) play(target, next, r.chance(50));
        if (action == 1) enqueue(target, next, r.chance(50), r.pick({0, -0.1f, 0.2f}));
        if (action == 2) stop(target);
        if (action == 3) stopAll();
        --depth;
    }

    std::vector<std::string> log;
    uint64_t seed = 0;
    // items counts every item made, numbering them from 1; animations bounds a listener's random
    // choice.
    int animations = 0, depth = 0, items = 0;
};

// Items' own settings, by their number: some run at their own speed, some blend in at half weight.
float itemTimeScale(int id) { return id % 4 == 3 ? 2.0f : 1.0f; }
// Every fifth item (ids 4, 9, 14...) blends at half weight, and by the rule above every fourth
// (ids 3, 7, 11...) runs at double speed.
float itemMix(int id) { return id % 5 == 4 ? 0.5f : 1.0f; }

// Applies the animation state's rules to items kept in pool_: tracks_ holds each track's current
// item, which links to its queue through next and to the item mixing out through previous.
class ModelPlayer : public Player {
public:
    // Starts from the setup pose; only a reference to d is kept, so the description must outlive
    // the player.
    explicit ModelPlayer(const Description& d) : d_(d) {
        skeleton_.d = &d;
        skeleton_.bones = d.bones;
        skeleton_.colors = d.slotColors;
        skeleton_.attachments = d.setupAttachments;
        for (int i = 0; i < kSlots; ++i) skeleton_.drawOrder.push_back(i);
    }

    void play(int track, int animation, bool loop) override {
        grow(track);
        Item* item = make(animation, loop);
        // play drops everything queued after the current item before switching.
        if (Item* current = tracks_[track]) {
            disposeChain(current->next);
            current->next = nullptr;
        }
        switchTo(track, item);
    }

    void enqueue(int track, int animation, bool loop, float delay) override {
        grow(track);
        Item* item = make(animation, loop);
        Item* last = tracks_[track];
        if (last) {
            while (last->next) last = last->next;
            last->next = item;
        } else {
            tracks_[track] = item;
        }
        // A non-positive delay counts from the end of the item queued before: its duration minus
        // the mix into the new one, plus the delay; e.g. length 1, mix 0.2 and delay -0.1 give
        // 0.7. On an empty track it starts at once.
        if (delay <= 0) delay = last ? last->endTime - mix(last->animation, animation) + delay : 0;
        item->delay = delay;
    }

    void stop(int track) override {
        Item* current = track < (int)tracks_.size() ? tracks_[track] : nullptr;
        // If a listener changes the track during the end notification, its change stands and the
        // track is not cleared.
        if (!current || !end(track, current)) return;
        tracks_[track] = nullptr;
        disposeChain(current);
    }

    void stopAll() override {
        for (size_t i = 0; i < tracks_.size(); ++i) stop((int)i);
        tracks_.clear();  // what listeners started meanwhile goes too
    }

    void step(float delta) override {
        // The state's time scale applies to all tracks, then each item's own scale.
        delta *= d_.stateTimeScale;
        for (size_t i = 0; i < tracks_.size(); ++i) {
            Item* current = tracks_[i];
            if (!current) continue;
            current->time += delta * current->timeScale;
            // An item mixing out keeps advancing at its own speed, and the mix clock moves with
            // it.
            if (Item* previous = current->previous) {
                float d = delta * previous->timeScale;
                previous->time += d;
                current->mixTime += d;
            }
            if (Item* next = current->next) {
                // The queued item's clock is the current item's last posed time minus the delay;
                // it takes over once that is non-negative, e.g. lastTime 0.7 and delay 0.5 start
                // it at 0.2.
                next->time = current->lastTime - next->delay;
                if (next->time >= 0) switchTo((int)i, next);
            } else if (!current->loop && current->lastTime >= current->endTime) {
                stop((int)i);
            }
        }
        // Every track advances before any is posed; tracks then pose in index order, each over the
        // result of those before.
        for (size_t i = 0; i < tracks_.size(); ++i) poseTrack((int)i);
    }

    std::vector<float> pose() override {
        std::vector<float> out;
        for (const auto& bone : skeleton_.bones) out.insert(out.end(), bone.begin(), bone.end());
        for (const auto& color : skeleton_.colors)
            out.insert(out.end(), color.begin(), color.end());
        for (int a : skeleton_.attachments) out.push_back((float)a);
        for (int s : skeleton_.drawOrder) out.push_back((float)s);
        out.insert(out.end(), {skeleton_.ikMix, skeleton_.ikBend});
        for (const auto& deform : skeleton_.deforms) {
            // Each count comes before its values, so a deform held on one side only shows up as a
            // differing value at that index.
            out.push_back((float)deform.size());
            out.insert(out.end(), deform.begin(), deform.end());
        }
        for (const World& w : worldTransforms(d_, skeleton_))
            out.insert(out.end(), {w.applied, w.x, w.y, w.m00, w.m01, w.m10, w.m11, w.rotation,
                                   w.scaleX, w.scaleY});
        return out;
    }

private:
    // Looked up by animation index; the stored pair holds whole numbers as floats, so the exact
    // comparison matches.
    float mix(int from, int to) const {
        for (auto it = d_.mixes.rbegin(); it != d_.mixes.rend(); ++it)  // the last stored wins
            if ((*it)[0] == from && (*it)[1] == to) return (*it)[2];
        return d_.defaultMix;
    }

    void grow(int track) {
        if (track >= (int)tracks_.size()) tracks_.resize(track + 1, nullptr);
    }

    // Items stay in pool_ until the player is destroyed, so the pointers in tracks_ and in the
    // next and previous links stay valid.
    Item* make(int animation, bool loop) {
        pool_.push_back(std::make_unique<Item>());
        Item* item = pool_.back().get();
        // Ids start at 1 and grow across all tracks; RuntimePlayer::makeItem numbers its items the
        // same way, so ids agree only while both sides create items in the same order.
        item->id = ++items;
        item->animation = animation;
        item->loop = loop;
        item->endTime = d_.animations[animation].duration;
        item->timeScale = itemTimeScale(item->id);
        item->mix = itemMix(item->id);
        return item;
    }

    void disposeChain(Item*) {}  // the pool keeps every item

    // The item's listener, then the state's: for an end notification both, for the others the
    // state's only while the item is still current.
    void notify(int track, int kind, int loopCount, const std::string& event) {
        // The item listener names the track's current item at the time of the call; for an end
        // notification the state listener then names whatever is current after that listener ran.
        const Item* item = current(track);
        heard("item", track, kind, item ? item->id : 0, nameOf(item), loopCount, event);
        if (kind != 1 && current(track) != item) return;
        item = current(track);
        heard("state", track, kind, item ? item->id : 0, nameOf(item), loopCount, event);
    }

    // "-" stands for no item, as in the runtime listener.
    std::string nameOf(const Item* item) const {
        return item ? d_.animations[item->animation].name : "-";
    }

    Item* current(int track) const {
        return track < (int)tracks_.size() ? tracks_[track] : nullptr;
    }

    // End notifications, once per item; false when a listener changed the track.
    bool end(int track, Item* item) {
        // A second end call for the same item returns true without notifying again.
        if (item->ended) return true;
        item->ended = true;
        notify(track, 1, 0, "");
        return current(track) == item;
    }

    void switchTo(int track, Item* item) {
        if (Item* current = this->current(track)) {
            // queued means the new item came from the current item's queue, so the chain behind it
            // is kept.
            const bool queued = current->next == item;
            Item* previous = current->previous;
            current->previous = nullptr;
            if (!end(track, current)) return;  // the listener's change wins
            if (!queued) disposeChain(current->next);
            current->next = nullptr;
            item->mixDuration = mix(current->animation, item->animation);
            // With a mix duration of 0 the old item stops posing at once.
            if (item->mixDuration > 0) {
                item->mixTime = 0;
                // If the current item was still in the first half of its own mix in, its
                // predecessor stays the one mixing out; e.g. mixTime 0.05 of 0.2 keeps the older
                // item.
                item->previous =
                    previous && current->mixTime / current->mixDuration < 0.5f ? previous : current;
            }
        }
        grow(track);
        tracks_[track] = item;
        // The start notification comes after the track points at the new item, so listeners see it
        // as current.
        notify(track, 0, 0, "");
    }

    void poseTrack(int track) {
        Item* current = tracks_[track];
        if (!current) return;
        const Animation& animation = d_.animations[current->animation];
        float time = current->time, lastTime = current->lastTime;
        // A non-looping item holds its end pose once past its end.
        if (!current->loop && time > current->endTime) time = current->endTime;
        if (!current->loop && lastTime > current->endTime) lastTime = current->endTime;
        std::vector<std::array<int, 2>> events;
        if (Item* previous = current->previous) {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime)
                previousTime = previous->endTime;
            // The item mixing out is posed at full weight and fires no events; the current item is
            // then blended over it.
            poseAnimation(d_.animations[previous->animation], skeleton_, previousTime, previousTime,
                          previous->loop, nullptr, 1);
            // Alpha rises with the mix clock, scaled by the item's weight, e.g. mixTime 0.1 of 0.2
            // with mix 0.5 gives 0.25; once it reaches 1 the old item is dropped.
            float alpha = current->mixTime / current->mixDuration * current->mix;
            if (alpha >= 1) {
                alpha = 1;
                current->previous = nullptr;
            }
            poseAnimation(animation, skeleton_, lastTime, time, current->loop, &events, alpha);
        } else {
            poseAnimation(animation, skeleton_, lastTime, time, current->loop, &events,
                          current->mix);
        }
        // Events are reported in order; a listener that switches the track ends the loop, and this
        // item's lastTime is then left as it was.
        for (const auto& event : events) {
            notify(track, 3, 0, " e" + std::to_string(event[0]) + ":" + std::to_string(event[1]));
            if (this->current(track) != current) return;
        }
        float end = current->endTime;
        // A looping item completes when its time wraps, e.g. duration 1, lastTime 0.9 and time 1.2
        // compare 0.9 > 0.2; a non-looping item completes the first time it reaches its end.
        bool completed = current->loop ? std::fmod(current->lastTime, end) > std::fmod(time, end)
                                       : current->lastTime < end && time >= end;
        if (completed) {
            // The loop count is the number of whole durations in time, e.g. 1.2 over 1 gives 1.
            notify(track, 2, (int)(time / end), "");
            if (this->current(track) != current) return;
        }
        // lastTime takes the unclamped time, so the next frame starts where this one ended.
        current->lastTime = current->time;
    }

    const Description& d_;
    ModelSkeleton skeleton_;
    std::vector<Item*> tracks_;
    std::vector<std::unique_ptr<Item>> pool_;
};

// ---- The runtime, through the same interface
// -----------------------------------------------------

class RuntimePlayer : public Player {
public:
    // Builds the runtime's mix table from the same description, entry by entry, in the order
    // ModelPlayer::mix scans backwards.
    explicit RuntimePlayer(spSkeletonData* data, const Description& d) : data_(data) {
        mixes_ = spAnimationStateData_new(data);
        mixes_->defaultMix = d.defaultMix;
        for (const auto& m : d.mixes)
            spAnimationStateData_storeMix(mixes_, data->animations[(int)m[0]],
                                          data->animations[(int)m[1]], m[2]);
        state_ = spAnimationState_new(mixes_);
        state_->timeScale = d.stateTimeScale;
        state_->listener = listener<false>;
        // makeItem and the listeners find this object through rendererObject, which is set here
        // before any item can be made.
        state_->rendererObject = this;
        state_->makeItem = makeItem;
        skeleton_ = spSkeleton_new(data);
    }
    ~RuntimePlayer() override {
        spAnimationState_destroy(state_);
        spAnimationStateData_destroy(mixes_);
        spSkeleton_destroy(skeleton_);
    }

    void play(int track, int animation, bool loop) override {
        spAnimationState_play(state_, track, data_->animations[animation], loop);
    }
    void enqueue(int track, int animation, bool loop, float delay) override {
        spAnimationState_enqueue(state_, track, data_->animations[animation], loop, delay);
    }
    void stop(int track) override { spAnimationState_stopTrack(state_, track); }
    void stopAll() override { spAnimationState_stopAllTracks(state_); }
    // Advances, then poses, as ModelPlayer::step does, so pose() reads this frame's result.
    void step(float delta) override {
        spAnimationState_advance(state_, delta);
        spAnimationState_poseSkeleton(state_, skeleton_);
    }

    std::vector<float> pose() override {
        std::vector<float> out;
        // Local bone values in the model's order: x, y, rotation, scaleX, scaleY.
        for (int b = 0; b < kBones; ++b) {
            const spBone* bone = skeleton_->bones[b];
            out.insert(out.end(), {bone->x, bone->y, bone->rotation, bone->scaleX, bone->scaleY});
        }
        for (int s = 0; s < kSlots; ++s) {
            const spSlot* slot = skeleton_->slots[s];
            out.insert(out.end(), {slot->r, slot->g, slot->b, slot->a});
        }
        for (int s = 0; s < kSlots; ++s) {
            const spAttachment* a = skeleton_->slots[s]->attachment;
            // Attachment names are a0..a2, so the digit after 'a' gives the number the model
            // stores, and no attachment gives -1.
            out.push_back(a ? (float)(a->name[1] - '0') : -1);
        }
        // The draw order is reported as slot indices, found by locating each drawn slot in the
        // slot array.
        for (int s = 0; s < kSlots; ++s)
            out.push_back((float)(std::find(skeleton_->slots, skeleton_->slots + kSlots,
                                            skeleton_->drawOrder[s]) -
                                  skeleton_->slots));
        out.insert(out.end(), {skeleton_->ikConstraints[0]->mix,
                               (float)skeleton_->ikConstraints[0]->bendDirection});
        for (int s = 0; s < kSlots; ++s) {
            const spSlot* slot = skeleton_->slots[s];
            out.push_back((float)slot->deformCount);
            out.insert(out.end(), slot->deform, slot->deform + slot->deformCount);
        }
        // World transforms are computed only after the local values are recorded, as
        // ModelPlayer::pose does.
        spSkeleton_computeWorldTransforms(skeleton_);
        for (int b = 0; b < kBones; ++b) {
            const spBone* w = skeleton_->bones[b];
            out.insert(out.end(), {w->appliedRotation, w->worldX, w->worldY, w->m00, w->m01, w->m10,
                                   w->m11, w->worldRotation, w->worldScaleX, w->worldScaleY});
        }
        return out;
    }

private:
    // Numbers items as ModelPlayer::make does and gives them the same speed and weight; the id is
    // stored in rendererObject for the listener to read back.
    static spTrackItem* makeItem(spAnimationState* state) {
        auto* self = (RuntimePlayer*)state->rendererObject;
        spTrackItem* item = spTrackItem_new(state);
        int id = ++self->items;
        item->rendererObject = (void*)(intptr_t)id;
        item->listener = listener<true>;
        item->timeScale = itemTimeScale(id);
        item->mix = itemMix(id);
        return item;
    }

    // kItem picks the "item" or "state" label, and the event type is passed straight through as
    // the kKinds index.
    template <bool kItem>
    static void listener(spAnimationState* state, int track, spTrackEventType type, spEvent* event,
                         int loopCount) {
        auto* self = (RuntimePlayer*)state->rendererObject;
        // As in the model, the line names the track's current item at the time of the call.
        const spTrackItem* current = spAnimationState_currentItem(state, track);
        std::string detail;
        if (event)
            detail = " " + std::string(event->data->name) + ":" + std::to_string(event->intValue);
        self->heard(kItem ? "item" : "state", track, type,
                    current ? (int)(intptr_t)current->rendererObject : 0,
                    current ? current->animation->name : "-", loopCount, detail);
    }

    spSkeletonData* data_;
    spAnimationStateData* mixes_;
    spAnimationState* state_;
    spSkeleton* skeleton_;
};

using AnimationStateModelTest = RuntimeTest;

// For each of 200 seeds, builds a description, gives it to both players and runs 60 frames of a
// random action plus a step, comparing logs and poses after every frame and stopping at the first
// mismatch.
TEST_F(AnimationStateModelTest, RuntimeMatchesTheModelOverRandomSequences) {
    int frames = 0, notifications = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random random{seed};
        const Description d = describe(random);
        spSkeletonData* data = read(json(d));
        ASSERT_NE(data, nullptr) << error() << " seed " << seed;
        ASSERT_EQ(data->animationsCount, (int)d.animations.size()) << error() << " seed " << seed;
        ModelPlayer model(d);
        RuntimePlayer runtime(data, d);
        // Both sides need the seed and animation count so their listeners react alike.
        for (Player* p : {(Player*)&model, (Player*)&runtime}) {
            p->seed = seed;
            p->animations = (int)d.animations.size();
        }
        std::string history;
        for (int frame = 0; frame < 60; ++frame) {
            // Actions 0..3 play, 4..7 enqueue, 8 stops a track, 9 stops all tracks, and 10..19
            // only step.
            int action = random.below(20), track = random.below(kTracks);
            int animation = random.below((int)d.animations.size());
            bool loop = random.chance(50);
            // A delay in -1..1.99 by hundredths, or one of a few fixed values.
            float delay = random.chance(50) ? random.below(300) / 100.0f - 1
                                            : random.pick({0, 0, -0.2f, 0.3f, 1});
            // 10% of steps jump up to 100 s, running through many loops or far past an item's end.
            float delta = random.chance(10) ? random.below(100000) / 1000.0f
                          : random.chance(50)
                              ? random.below(1000) / 997.0f
                              : random.pick({0, 1 / 60.0f, 0.05f, 0.1f, 0.25f, 0.5f, 1.3f});
            // history lists every frame's action, track, animation and delta so far, and is
            // printed with a failure.
            history += " " + std::to_string(action) + "/" + std::to_string(track) + "/" +
                       std::to_string(animation) + "/" + text(delta);
            // Both players get the same calls in the same order; their listeners may add more on
            // their own.
            for (Player* p : {(Player*)&model, (Player*)&runtime}) {
                if (action < 4)
                    p->play(track, animation, loop);
                else if (action < 8)
                    p->enqueue(track, animation, loop, delay);
                else if (action == 8)
                    p->stop(track);
                else if (action == 9)
                    p->stopAll();
                p->step(delta);
            }
            ++frames;
            std::vector<float> expected = model.pose(), actual = runtime.pose();
            std::string differences;  // value index: runtime, model
            // Values match within a relative tolerance of 0.2%, absolute for magnitudes below 1,
            // and two NaNs count as equal.
            for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
                if (!(std::fabs(expected[i] - actual[i]) <=
                      2e-3f * std::max(1.0f, std::fabs(expected[i]))) &&
                    !(std::isnan(expected[i]) && std::isnan(actual[i])))
                    differences +=
                        " [" + std::to_string(i) + "] " + text(actual[i]) + " " + text(expected[i]);
            if (model.log != runtime.log || expected.size() != actual.size() ||
                !differences.empty()) {
                EXPECT_EQ(runtime.log, model.log)
                    << "seed " << seed << " frame " << frame << history;
                ADD_FAILURE() << "seed " << seed << " frame " << frame << ", of " << actual.size()
                              << " values:" << differences;
                // The test stops at the first mismatch, since every later frame builds on state
                // that has already diverged.
                return;
            }
        }
        notifications += (int)model.log.size();
    }
    EXPECT_GT(notifications, frames);  // the sequences did reach the listeners
}

}  // namespace state_model
