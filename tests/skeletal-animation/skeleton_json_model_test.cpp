// Seeded model of the skeleton reader: random documents (every attachment and timeline kind,
// defaults left out, keys in any letter case, escaped names, odd whitespace, curves, scale) are
// read by the runtime and compared with the values the model expects from the file format.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
using skeleton_test::RuntimeTest;

// Declared ahead so that J can hold a vector of Member before Member is complete, which
// std::vector allows and std::pair would not.
struct Member;

// A JSON value as the generator writes it. Its members are kept apart from std::pair, which may
// not hold a type still being defined.
struct J {
    // RAW text is written as given and STR text is wrapped in quotes without further escaping. ARR
    // uses only items and OBJ uses only members.
    enum Kind { RAW, STR, ARR, OBJ } kind = RAW;
    std::string text;  // RAW: the literal; STR: the escaped content
    // Kept in insertion order, with repeated keys allowed, so a document can hold the same key
    // twice.
    std::vector<Member> members;
    std::vector<J> items;
};

struct Member {
    std::string first;  // the key, escaped
    J second;
};

// Relies on kind defaulting to RAW.
J raw(const std::string& text) {
    J j;
    j.text = text;
    return j;
}
// The text must already be escaped, since write() copies it between quotes unchanged.
J str(const std::string& escaped) {
    J j;
    j.kind = J::STR;
    j.text = escaped;
    return j;
}
J arr() {
    J j;
    j.kind = J::ARR;
    return j;
}
J obj() {
    J j;
    j.kind = J::OBJ;
    return j;
}

// Draws every random choice from one mt19937 seeded per document, so a seed reproduces the same
// text and model. Each call uses up draws, so changing the order of calls changes everything
// generated after it.
struct Gen {
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}

    // Both bounds are included.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Uses 100 equally likely values, so chance(30) is true when the draw is 0 to 29.
    bool chance(int percent) { return pick(0, 99) < percent; }

    // A number literal and the value the reader keeps for it.
    std::string number(float& value, int lo = -2000, int hi = 2000) {
        char buffer[48];
        switch (pick(0, 4)) {
            case 0:
                std::snprintf(buffer, sizeof buffer, "%d", pick(lo, hi) / 100);
                break;
            case 1:
                std::snprintf(buffer, sizeof buffer, "%de-1", pick(lo, hi) / 10);
                break;
            case 2:
                std::snprintf(buffer, sizeof buffer, "%.3E", pick(lo, hi) / 1000.0);
                break;
            default:
                std::snprintf(buffer, sizeof buffer, "%.2f", pick(lo, hi) / 100.0);
                break;
        }
        // Parsing the text, rather than dividing the draw, keeps the model in step with any
        // rounding the literal introduces.
        value = (float)std::strtod(buffer, nullptr);
        return buffer;
    }
    // Wraps the literal as a RAW value, so it is written unquoted.
    J num(float& value, int lo = -2000, int hi = 2000) { return raw(number(value, lo, hi)); }

    // An integer member: a number (truncated toward zero), true or false.
    J integer(int& value, int lo, int hi) {
        if (chance(20)) {
            value = pick(0, 1);
            return raw(value ? "true" : "false");
        }
        float f;
        J j = num(f, lo * 100, hi * 100);
        value = (int)f;
        return j;
    }

    // A member key the reader finds ignoring case.
    std::string key(const std::string& name) {
        if (!chance(30)) return name;
        std::string out = name;
        for (char& c : out)
            if (chance(50))
                c = (char)(std::isupper((unsigned char)c) ? std::tolower(c) : std::toupper(c));
        return out;
    }

    // A name and its escaped form: plain, with a \u escape for a letter, or with an accented
    // letter.
    std::pair<std::string, std::string> name(const std::string& base) {
        switch (pick(0, 5)) {
            case 0:
                return {base, "\\u00" + hexOf(base[0]) + base.substr(1)};
            case 1:
                return {base + "\xC3\xA9", base + "\\u00e9"};
            case 2:
                return {base + "/\"q", base + "\\/\\\"q"};
            default:
                return {base, base};
        }
    }
    static std::string hexOf(char c) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02x", (unsigned char)c);
        return buffer;
    }

    // Adds nothing most of the time, and otherwise up to two characters. The set includes the
    // control characters \x01 and \x1f, which the reader is thus expected to skip as whitespace.
    void ws(std::string& out) {
        static const char spaces[] = {' ', '\n', '\t', '\r', '\x01', '\x1f'};
        for (int n = pick(0, 2) * (chance(40) ? 1 : 0); n > 0; --n) out += spaces[pick(0, 5)];
    }

    // Can put whitespace before and after every value, around each key and before each closing
    // bracket, to test the reader's whitespace handling everywhere. Keys are written between
    // quotes as given, so they must already be escaped.
    void write(const J& j, std::string& out) {
        ws(out);
        switch (j.kind) {
            case J::RAW:
                out += j.text;
                break;
            case J::STR:
                out += '"' + j.text + '"';
                break;
            case J::ARR:
                out += '[';
                for (size_t i = 0; i < j.items.size(); ++i) {
                    if (i) out += ',';
                    write(j.items[i], out);
                }
                ws(out);
                out += ']';
                break;
            case J::OBJ:
                out += '{';
                for (size_t i = 0; i < j.members.size(); ++i) {
                    if (i) out += ',';
                    ws(out);
                    out += '"' + j.members[i].first + '"';
                    ws(out);
                    out += ':';
                    write(j.members[i].second, out);
                }
                ws(out);
                out += '}';
                break;
        }
        ws(out);
    }
};

// Appends in order and never replaces, so duplicate keys reach the document as written.
void add(J& o, const std::string& k, const J& v) { o.members.push_back({k, v}); }

// A colour text and its components.
J colour(Gen& g, float rgba[4]) {
    // 22 digits plus the terminator, so pick(0, 21) indexes only digits.
    static const char digits[] = "0123456789abcdefABCDEF";
    std::string text;
    bool bad = g.chance(10);
    for (int k = 0; k < 4; ++k) {
        int hi = g.pick(0, 21), lo = g.pick(0, 21);
        std::string pair = {digits[hi], digits[lo]};
        if (bad && g.chance(30)) pair[g.pick(0, 1)] = 'z';
        text += pair;
        rgba[k] = pair.find('z') != std::string::npos
                      ? -1
                      : (float)std::strtol(pair.c_str(), nullptr, 16) / 255;
    }
    // This check comes after the loop, so a shortened text overrides any per-pair values.
    if (g.chance(5)) {
        text.pop_back();
        for (int k = 0; k < 4; ++k) rgba[k] = -1;
    }
    return str(text);
}

// An atlas region as the model expects it. u, v, u2 and v2 are page fractions, rotate is 0 or 1,
// and the offsets and sizes are in pixels, including the untrimmed original size.
struct Rect {
    const char* name;
    float u, v, u2, v2;
    int rotate, offsetX, offsetY, width, height, originalWidth, originalHeight;
};
// The rig atlas rects (a 128 x 64 page) as its text gives them.
const Rect rects[] = {
    {"head", 0, 0, 32 / 128.f, 16 / 64.f, 0, 2, 3, 32, 16, 40, 20},
    {"body", 32 / 128.f, 0, (32 + 10) / 128.f, 30 / 64.f, 1, 0, 0, 30, 10, 30, 10},
    {"mesh", 64 / 128.f, 32 / 64.f, 1, 1, 0, 0, 0, 64, 32, 64, 32},
};

// Defaults to linear, in which case the four control values are unused.
struct Curve {
    int type = SP_CURVE_LINEAR;
    float c[4] = {0, 0, 0, 0};
};

// The timeline the reader should build. frames holds stride floats per key, time first: 5 for
// colour (time, r, g, b, a), 3 for scale, translate and IK (time, mix, ±1 bend), and 2 for rotate.
// Attachment, event, draw order and deform timelines keep one float per key and hold their data in
// the vectors below.
struct MTimeline {
    spTimelineKind kind;
    int index = 0;              // bone, slot or constraint
    int stride = 1;             // floats per key in frames
    std::vector<float> frames;  // time first
    // One entry per interval, so one fewer than the number of keys.
    std::vector<Curve> curves;  // one per interval
    std::vector<std::string> names;
    // 1 when the key names an attachment and 0 when its name is null.
    std::vector<int> named;  // attachment key has a name
    // The event a key should fire. data indexes the model's events, and the values are the key's
    // overrides or the event's defaults.
    struct Ev {
        int data;
        int i;
        float f;
        bool hasString;
        std::string s;
    };
    std::vector<Ev> events;
    std::vector<std::vector<int>> orders;  // empty: setup order
    std::vector<std::vector<float>> vertices;
    // Identify the deformed attachment by skin index, slot index and entry name, so it can be
    // looked up in the read data.
    int skin = 0, slot = 0;
    std::string entry;
};

// A skin entry as the model expects it. kind follows the SP_ATTACHMENT_* order used by the
// generator's type names. name defaults to entry and path to name. For a skinned mesh, bones holds
// each vertex's bone count followed by that many bone indices, and weights holds an x, y, weight
// triple per index.
struct MAttachment {
    int skin, slot;
    std::string entry, name, path;
    int kind;
    const Rect* rect = nullptr;
    // The defaults are the values the reader is expected to use for absent members. The width and
    // height of 32 are scaled like written values.
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, width = 32, height = 32;
    float rgba[4] = {1, 1, 1, 1};
    std::vector<float> vertices, uvs, weights;
    std::vector<int> triangles, edges, bones;
    int hull = 0;
};

// The skeleton data a generated document should read as. scale is the read scale applied to
// positions and sizes.
struct Model {
    float scale = 1;
    // One broken reference or key (kind 1 to 13, 0 none) placed where the generator first gets the
    // chance; the error text it gives, and whether it fails the whole read or drops one animation.
    int fault = 0;
    // error is the exact message expected from the reader, and stays empty when no fault was
    // placed.
    bool injected = false, dataFails = false;
    std::string error;
    // Each flag says whether the member was written. An unwritten hash or version is expected to
    // read as null.
    std::string hash, version;
    bool hasHash = false, hasVersion = false;
    float width = 0, height = 0;
    struct Bone {
        std::string name;
        // -1 marks the root, the only bone without a parent.
        int parent;
        float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        int inheritScale = 1, inheritRotation = 1;
    };
    std::vector<Bone> bones;
    struct Ik {
        std::string name;
        std::vector<int> bones;
        // bend is 1 or -1. The default of 1 applies when bendPositive is absent.
        int target, bend = 1;
        float mix = 1;
    };
    std::vector<Ik> iks;
    struct Slot {
        std::string name;
        int bone;
        bool hasAttachment = false;
        std::string attachment;
        float rgba[4] = {1, 1, 1, 1};
        int additive = 0;
    };
    std::vector<Slot> slots;
    // Skin names in document order. MAttachment::skin indexes this list and the read skins alike.
    std::vector<std::string> skins;
    std::vector<MAttachment> attachments;
    struct Event {
        std::string name;
        int i = 0;
        float f = 0;
        bool hasString = false;
        std::string s;
    };
    std::vector<Event> events;
    struct Anim {
        std::string name;
        std::vector<MTimeline> timelines;
        float duration = 0;
    };
    std::vector<Anim> animations;
};

// Writes a curve member (or none) into a key and records the curve the interval gets.
void curveOf(Gen& g, J& key, std::vector<Curve>& curves, bool last) {
    Curve c;
    switch (g.pick(0, 4)) {
        case 0:
            add(key, g.key("curve"), str("stepped"));
            c.type = SP_CURVE_STEPPED;
            break;
        case 1: {
            J a = arr();
            // Each control value is drawn from 0..100 through num(), which keeps it between 0 and
            // 1.
            for (int k = 0; k < 4; ++k) a.items.push_back(g.num(c.c[k], 0, 100));
            // A fifth array element, which the model expects the reader to ignore.
            if (g.chance(20)) a.items.push_back(raw("7"));
            add(key, g.key("curve"), a);
            c.type = SP_CURVE_BEZIER;
            break;
        }
        case 2: {
            // Anything but "stepped" (exactly) or an array leaves the interval linear.
            static const char* others[] = {"\"linear\"", "null", "\"Stepped\"", "1", "{}"};
            add(key, g.key("curve"), raw(others[g.pick(0, 4)]));
            break;
        }
        default:
            break;
    }
    // Only keys that start an interval add a curve.
    if (!last) curves.push_back(c);
}

// Ascending key times and their literals.
std::vector<std::pair<std::string, float>> times(Gen& g, int count) {
    std::vector<std::pair<std::string, float>> out;
    int t = g.pick(0, 3) * 25;
    for (int i = 0; i < count; ++i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.2f", t / 100.0);
        out.emplace_back(buffer, (float)std::strtod(buffer, nullptr));
        t += g.pick(1, 60);
    }
    return out;
}

// A nonzero time is always written. A zero time is left out half the time, so the reader's default
// of 0 is exercised.
void addTime(Gen& g, J& key, const std::pair<std::string, float>& time) {
    if (time.second != 0 || g.chance(50)) add(key, g.key("time"), raw(time.first));
}

// Builds the JSON tree and fills the model side by side from the same draws, so each value written
// has its expectation recorded beside it. When m.fault is set, at most one broken reference of
// that kind is placed. It may be none at all, in which case the read is expected to succeed.
std::string generate(unsigned seed, Model& m) {
    Gen g(seed);
    bool animationFault = false;
    // Places the requested fault only once, and each chance to place it succeeds with even odds.
    // Kinds 1 to 6 break the whole read, while kinds 7 and up mark the current animation as
    // dropped. A true return tells the caller to write "nope" in place of the real name.
    auto fault = [&](int kind, const std::string& error) {
        if (m.fault != kind || m.injected || !g.chance(50)) return false;
        m.injected = true;
        m.error = error;
        m.dataFails = kind <= 6;
        animationFault = kind > 6;
        return true;
    };
    // Besides 1, the read scale is 0.5, 2 or 1.25.
    static const float scales[] = {1, 0.5f, 2, 1.25f};
    m.scale = scales[g.pick(0, 3)];
    J root = obj();
    // Applied to what the reader scales: bone length and position, region position and size, mesh
    // and box vertices, mesh size, skinned-mesh x and y, translate values and deform offsets.
    // Rotations, scales, UVs and weights are not scaled.
    auto scaled = [&](float v) { return v * m.scale; };

    if (g.chance(70)) {
        J skeleton = obj();
        if ((m.hasHash = g.chance(70)))
            add(skeleton, g.key("hash"), str(m.hash = "h" + std::to_string(seed)));
        if ((m.hasVersion = g.chance(70))) add(skeleton, g.key("spine"), str(m.version = "2.1.27"));
        // Skeleton width and height are stored unscaled.
        if (g.chance(60)) add(skeleton, g.key("width"), g.num(m.width));
        if (g.chance(60)) add(skeleton, g.key("height"), g.num(m.height));
        add(root, g.key("skeleton"), skeleton);
    }

    // Bones.
    J bones = arr();
    // One to five bones. Bone 0 is the root, and every other bone picks an earlier parent.
    int boneCount = g.pick(1, 5);
    std::vector<std::string> boneRefs;
    for (int i = 0; i < boneCount; ++i) {
        Model::Bone b;
        // The model keeps the decoded name while references use the escaped text, so the reader
        // must decode both sides the same way for them to match.
        auto nm = g.name("b" + std::to_string(i));
        b.name = nm.first;
        boneRefs.push_back(nm.second);
        J o = obj();
        add(o, g.key("name"), str(nm.second));
        b.parent = i == 0 ? -1 : g.pick(0, i - 1);
        if (b.parent >= 0)
            add(o, g.key("parent"),
                str(fault(1, "Parent bone not found: nope") ? "nope" : boneRefs[(size_t)b.parent]));
        float v;
        // The comma writes the member and records its scaled value in one statement.
        if (g.chance(60)) add(o, g.key("length"), g.num(v)), b.length = scaled(v);
        if (g.chance(60)) {
            add(o, g.key("x"), g.num(v));
            b.x = scaled(v);
            if (g.chance(20)) add(o, "X", g.num(v));  // a second member of the same key is not read
        }
        if (g.chance(60)) add(o, g.key("y"), g.num(v)), b.y = scaled(v);
        // rotation, scaleX and scaleY go straight into the model unscaled through num()'s out
        // parameter.
        if (g.chance(60)) add(o, g.key("rotation"), g.num(b.rotation));
        if (g.chance(50)) add(o, g.key("scaleX"), g.num(b.scaleX));
        if (g.chance(50)) add(o, g.key("scaleY"), g.num(b.scaleY));
        if (g.chance(30)) add(o, g.key("inheritScale"), g.integer(b.inheritScale, 0, 1));
        if (g.chance(30)) add(o, g.key("inheritRotation"), g.integer(b.inheritRotation, 0, 1));
        m.bones.push_back(b);
        bones.items.push_back(o);
    }
    add(root, g.key("bones"), bones);

    // IK constraints.
    if (boneCount > 1 && g.chance(60)) {
        J ik = arr();
        for (int i = g.pick(1, 2); i > 0; --i) {
            Model::Ik c;
            c.name = "ik" + std::to_string(m.iks.size());
            J o = obj();
            add(o, g.key("name"), str(c.name));
            J list = arr();
            // Each constraint lists one or two bones drawn at random, so they may repeat or be
            // unrelated.
            for (int n = g.pick(1, 2); n > 0; --n) {
                c.bones.push_back(g.pick(0, boneCount - 1));
                list.items.push_back(str(fault(2, "IK bone not found: nope")
                                             ? "nope"
                                             : boneRefs[(size_t)c.bones.back()]));
            }
            add(o, g.key("bones"), list);
            c.target = g.pick(0, boneCount - 1);
            add(o, g.key("target"),
                str(fault(3, "Target bone not found: nope") ? "nope" : boneRefs[(size_t)c.target]));
            if (g.chance(60)) {
                int bend;
                // A nonzero integer means a positive bend. For example, "-1.5" truncates to -1 and
                // gives 1, while "0.5" truncates to 0 and gives -1.
                add(o, g.key("bendPositive"), g.integer(bend, -2, 2));
                c.bend = bend ? 1 : -1;
            }
            // A mix between 0 and 1.
            if (g.chance(60)) add(o, g.key("mix"), g.num(c.mix, 0, 100));
            m.iks.push_back(c);
            ik.items.push_back(o);
        }
        add(root, g.key("ik"), ik);
    }

    // Slots.
    J slots = arr();
    int slotCount = g.pick(1, 5);
    std::vector<std::string> slotRefs;
    for (int i = 0; i < slotCount; ++i) {
        Model::Slot s;
        auto nm = g.name("s" + std::to_string(i));
        s.name = nm.first;
        slotRefs.push_back(nm.second);
        s.bone = g.pick(0, boneCount - 1);
        J o = obj();
        add(o, g.key("name"), str(nm.second));
        add(o, g.key("bone"),
            str(fault(4, "Slot bone not found: nope") ? "nope" : boneRefs[(size_t)s.bone]));
        if (g.chance(50)) add(o, g.key("color"), colour(g, s.rgba));
        // Case 0 writes null, which the model treats like an absent member. Cases 1 and 2 name a0
        // to a3, which no skin need contain. Case 3 writes nothing.
        switch (g.pick(0, 3)) {
            case 0:
                add(o, g.key("attachment"), raw("null"));
                break;
            case 1:
            case 2:
                s.hasAttachment = true;
                s.attachment = "a" + std::to_string(g.pick(0, 3));
                add(o, g.key("attachment"), str(s.attachment));
                break;
            default:
                break;
        }
        // additive may come out as 0 to 3 or as a boolean.
        if (g.chance(30)) add(o, g.key("additive"), g.integer(s.additive, 0, 3));
        m.slots.push_back(s);
        slots.items.push_back(o);
    }
    add(root, g.key("slots"), slots);

    // Skins.
    J skins = obj();
    // Zero to two skins. The first is named "default" seven times in ten, which makes it the
    // skeleton's default skin.
    int skinCount = g.pick(0, 2);
    for (int k = 0; k < skinCount; ++k) {
        std::string skinName = k == 0 && g.chance(70) ? "default" : "skin" + std::to_string(k);
        if (k == 1 && m.skins[0] == skinName) skinName = "Default";
        m.skins.push_back(skinName);
        J skin = obj();
        for (int s = 0; s < slotCount; ++s) {
            // Each slot is left out of a skin four times in ten.
            if (g.chance(40)) continue;
            J slot = obj();
            // One to three entries per slot. Entry names a0 to a3 may repeat, giving duplicate
            // keys, and the model expects the last one stored to win.
            for (int n = g.pick(1, 3); n > 0; --n) {
                MAttachment a;
                a.skin = k;
                a.slot = s;
                a.entry = "a" + std::to_string(g.pick(0, 3));
                J o = obj();
                // The kind indexes the types array below, in the same order as the SP_ATTACHMENT_*
                // values compared later.
                a.kind = g.pick(0, 3);
                a.rect = &rects[g.pick(0, 2)];
                // The path defaults to the attachment's name, which defaults to the entry name.
                bool pathByName = a.kind != SP_ATTACHMENT_BOUNDING_BOX && g.chance(30);
                // When the path is to come from the name, either the entry itself becomes the
                // rect's name, so no name or path member is needed, or a name member is written
                // with the rect's name.
                if (pathByName && g.chance(50)) a.entry = a.rect->name;
                a.name = a.entry;
                // Otherwise a name member "n" + entry is written three times in ten. For example,
                // entry "a2" gets the name "na2", and its path must then be written explicitly.
                if (pathByName ? a.entry != a.rect->name : g.chance(30))
                    add(o, g.key("name"), str(a.name = pathByName ? a.rect->name : "n" + a.entry));
                static const char* types[] = {"region", "boundingbox", "mesh", "skinnedmesh"};
                // Fault 5 is the only place a type is written in the wrong case.
                if (fault(5, "Unknown attachment type: Region"))
                    add(o, g.key("type"), str("Region"));  // type names are exact
                else if (a.kind != 0 || g.chance(50))
                    add(o, g.key("type"), str(types[a.kind]));
                // A bounding box keeps the name as its path, and the path is never compared for
                // it.
                a.path = a.name;
                if (a.kind != SP_ATTACHMENT_BOUNDING_BOX) {
                    a.path = a.rect->name;
                    if (fault(6, "Region not found: nope"))
                        add(o, g.key("path"), str("nope"));
                    else if (a.path != a.name || g.chance(50))
                        add(o, g.key("path"), str(a.path));
                }
                float v;
                // Writes count numbers and records them, scaled or not. v is shared with the code
                // around it.
                auto numbers = [&](const char* key, std::vector<float>& out, int count,
                                   bool scale) {
                    J list = arr();
                    for (int i = 0; i < count; ++i) {
                        list.items.push_back(g.num(v));
                        out.push_back(scale ? scaled(v) : v);
                    }
                    add(o, g.key(key), list);
                };
                // Writes count plain integers between 0 and hi.
                auto integers = [&](const char* key, std::vector<int>& out, int count, int hi) {
                    J list = arr();
                    for (int i = 0; i < count; ++i) {
                        out.push_back(g.pick(0, hi));
                        list.items.push_back(raw(std::to_string(out.back())));
                    }
                    add(o, g.key(key), list);
                };
                // The optional members shared by both mesh kinds. The default width and height of
                // 32 are scaled even when not written.
                auto meshTail = [&]() {
                    if (g.chance(50)) add(o, g.key("color"), colour(g, a.rgba));
                    if (g.chance(50)) {
                        int hull;
                        // The hull may come out as 0 to 8 or as a boolean.
                        add(o, g.key("hull"), g.integer(hull, 0, 8));
                        a.hull = hull;
                    }
                    if (g.chance(50)) integers("edges", a.edges, g.pick(0, 6), 10);
                    if (g.chance(50)) add(o, g.key("width"), g.num(v)), a.width = v;
                    if (g.chance(50)) add(o, g.key("height"), g.num(v)), a.height = v;
                    a.width = scaled(a.width);
                    a.height = scaled(a.height);
                };
                // Three to five vertices. The region case ignores this value.
                int vertexCount = g.pick(3, 5);
                switch (a.kind) {
                    case SP_ATTACHMENT_REGION:
                        if (g.chance(50)) add(o, g.key("x"), g.num(v)), a.x = v;
                        if (g.chance(50)) add(o, g.key("y"), g.num(v)), a.y = v;
                        if (g.chance(50)) add(o, g.key("scaleX"), g.num(a.scaleX));
                        if (g.chance(50)) add(o, g.key("scaleY"), g.num(a.scaleY));
                        if (g.chance(50)) add(o, g.key("rotation"), g.num(a.rotation));
                        // Region width and height are drawn from a positive range only.
                        if (g.chance(50)) add(o, g.key("width"), g.num(v, 100, 9000)), a.width = v;
                        if (g.chance(50))
                            add(o, g.key("height"), g.num(v, 100, 9000)), a.height = v;
                        if (g.chance(50)) add(o, g.key("color"), colour(g, a.rgba));
                        // Region position and size are scaled, whether written or default. Scale
                        // and rotation are not.
                        a.x = scaled(a.x);
                        a.y = scaled(a.y);
                        a.width = scaled(a.width);
                        a.height = scaled(a.height);
                        break;
                    case SP_ATTACHMENT_BOUNDING_BOX:
                        numbers("vertices", a.vertices, vertexCount * 2, true);
                        break;
                    case SP_ATTACHMENT_MESH:
                        numbers("vertices", a.vertices, vertexCount * 2, true);
                        // Three or six indices, each a valid vertex index.
                        integers("triangles", a.triangles, 3 * g.pick(1, 2), vertexCount - 1);
                        numbers("uvs", a.uvs, vertexCount * 2, false);
                        meshTail();
                        break;
                    // Packs each vertex as a bone count n from 1 to 3, followed by n groups of
                    // bone index, x, y and weight. Bone indices are sometimes written as "2.0". At
                    // scale 2, a vertex with one bone 2 at (0.5, -1) and weight 0.3 gives bones
                    // {1, 2} and weights {1, -2, 0.3}.
                    default: {
                        numbers("uvs", a.uvs, vertexCount * 2, false);
                        J packed = arr();
                        for (int i = 0; i < vertexCount; ++i) {
                            int n = g.pick(1, 3);
                            packed.items.push_back(raw(std::to_string(n)));
                            a.bones.push_back(n);
                            for (int b = 0; b < n; ++b) {
                                int bone = g.pick(0, boneCount - 1);
                                packed.items.push_back(
                                    raw(std::to_string(bone) + (g.chance(20) ? ".0" : "")));
                                a.bones.push_back(bone);
                                packed.items.push_back(g.num(v));
                                a.weights.push_back(scaled(v));
                                packed.items.push_back(g.num(v));
                                a.weights.push_back(scaled(v));
                                packed.items.push_back(g.num(v, 0, 100));
                                a.weights.push_back(v);
                            }
                        }
                        add(o, g.key("vertices"), packed);
                        integers("triangles", a.triangles, 3 * g.pick(1, 2), vertexCount - 1);
                        meshTail();
                    }
                }
                // Entry keys are written exactly, not passed through g.key, because attachment
                // names are matched exactly.
                add(slot, a.entry, o);
                m.attachments.push_back(a);
            }
            // The slot is keyed by its escaped name, which the reader must decode to find the
            // slot.
            add(skin, slotRefs[(size_t)s], slot);
        }
        add(skins, skinName, skin);
    }
    // With no skins, an empty skins object is still written three times in ten.
    if (skinCount || g.chance(30)) add(root, g.key("skins"), skins);

    // Events.
    if (g.chance(60)) {
        J events = obj();
        for (int i = g.pick(1, 3); i > 0; --i) {
            Model::Event e;
            e.name = "e" + std::to_string(m.events.size());
            J o = obj();
            if (g.chance(50)) add(o, g.key("int"), g.integer(e.i, -50, 50));
            if (g.chance(50)) add(o, g.key("float"), g.num(e.f));
            if ((e.hasString = g.chance(50))) add(o, g.key("string"), str(e.s = "str" + e.name));
            add(events, e.name, o);
            m.events.push_back(e);
        }
        add(root, g.key("events"), events);
    }

    // Animations.
    J animations = obj();
    // Zero to two animations. Each is named from the number of animations the model has kept so
    // far.
    for (int an = g.pick(0, 2); an > 0; --an) {
        Model::Anim anim;
        anim.name = "anim" + std::to_string(m.animations.size());
        J ao = obj();
        // Duration is the largest last-key time over all timelines. frames[size - stride] is the
        // last key's time: rotate keys at 0.25 and 0.6 give frames of size 4, and index 2 holds
        // 0.6.
        auto finish = [&](MTimeline& t) {
            anim.duration = std::max(anim.duration, t.frames[t.frames.size() - (size_t)t.stride]);
            anim.timelines.push_back(t);
        };
        // Slot timelines.
        if (g.chance(60)) {
            J so = obj();
            for (int s = 0; s < slotCount; ++s) {
                if (g.chance(50)) continue;
                J sm = obj();
                if (g.chance(60)) {
                    MTimeline t;
                    t.kind = SP_TIMELINE_COLOR;
                    t.index = s;
                    t.stride = 5;
                    J keys = arr();
                    auto ts = times(g, g.pick(1, 3));
                    for (size_t i = 0; i < ts.size(); ++i) {
                        J key = obj();
                        addTime(g, key, ts[i]);
                        float c[4];
                        add(key, g.key("color"), colour(g, c));
                        curveOf(g, key, t.curves, i + 1 == ts.size());
                        t.frames.insert(t.frames.end(), {ts[i].second, c[0], c[1], c[2], c[3]});
                        keys.items.push_back(key);
                    }
                    // The timeline is still recorded, but the capitalised type fails this
                    // animation, which the model then drops.
                    add(sm, fault(8, "Invalid timeline type for a slot: Color") ? "Color" : "color",
                        keys);
                    finish(t);
                }
                if (g.chance(60)) {
                    MTimeline t;
                    t.kind = SP_TIMELINE_ATTACHMENT;
                    t.index = s;
                    J keys = arr();
                    auto ts = times(g, g.pick(1, 3));
                    for (auto& time : ts) {
                        J key = obj();
                        addTime(g, key, time);
                        // A null name is expected three times in ten, with a null name kept in the
                        // timeline.
                        bool named = g.chance(70);
                        std::string name = "a" + std::to_string(g.pick(0, 3));
                        add(key, g.key("name"), named ? str(name) : raw("null"));
                        t.frames.push_back(time.second);
                        t.names.push_back(name);
                        t.named.push_back(named);
                        keys.items.push_back(key);
                    }
                    add(sm, "attachment", keys);
                    finish(t);
                }
                add(so, fault(7, "Slot not found: nope") ? "nope" : slotRefs[(size_t)s], sm);
            }
            add(ao, g.key("slots"), so);
        }
        // Bone timelines.
        if (g.chance(70)) {
            J bo = obj();
            for (int b = 0; b < boneCount; ++b) {
                if (g.chance(50)) continue;
                J bm = obj();
                static const char* kinds[] = {"scale", "rotate", "translate"};
                for (int k = 0; k < 3; ++k) {
                    if (g.chance(40)) continue;
                    MTimeline t;
                    // The cast needs the first three spTimelineKind values to be scale, rotate and
                    // translate, in the order of kinds.
                    t.kind = (spTimelineKind)k;
                    t.index = b;
                    t.stride = k == 1 ? 2 : 3;
                    J keys = arr();
                    auto ts = times(g, g.pick(1, 4));
                    for (size_t i = 0; i < ts.size(); ++i) {
                        J key = obj();
                        addTime(g, key, ts[i]);
                        t.frames.push_back(ts[i].second);
                        if (k == 1) {
                            // A missing angle, x or y counts as 0. Only translate values are
                            // scaled.
                            float a = 0;
                            if (g.chance(80)) add(key, g.key("angle"), g.num(a));
                            t.frames.push_back(a);
                        } else {
                            float x = 0, y = 0;
                            if (g.chance(80)) add(key, g.key("x"), g.num(x));
                            if (g.chance(80)) add(key, g.key("y"), g.num(y));
                            t.frames.push_back(k == 2 ? scaled(x) : x);
                            t.frames.push_back(k == 2 ? scaled(y) : y);
                        }
                        curveOf(g, key, t.curves, i + 1 == ts.size());
                        keys.items.push_back(key);
                    }
                    std::string type = kinds[k];
                    // Capitalises the type's first letter, so "scale" becomes "Scale".
                    if (fault(10, "Invalid timeline type for a bone: " + std::string(1, 'S') +
                                      type.substr(1)))
                        type[0] = 'S';
                    add(bm, type, keys);
                    finish(t);
                }
                add(bo, fault(9, "Bone not found: nope") ? "nope" : boneRefs[(size_t)b], bm);
            }
            add(ao, g.key("bones"), bo);
        }
        // IK timelines.
        if (!m.iks.empty() && g.chance(60)) {
            J io = obj();
            for (size_t c = 0; c < m.iks.size(); ++c) {
                if (g.chance(40)) continue;
                MTimeline t;
                t.kind = SP_TIMELINE_IK;
                t.index = (int)c;
                t.stride = 3;
                J keys = arr();
                auto ts = times(g, g.pick(1, 3));
                for (size_t i = 0; i < ts.size(); ++i) {
                    J key = obj();
                    addTime(g, key, ts[i]);
                    float mix = 0;
                    int bend = 1;
                    if (g.chance(70)) add(key, g.key("mix"), g.num(mix, 0, 100));
                    if (g.chance(50)) add(key, g.key("bendPositive"), g.integer(bend, 0, 1));
                    curveOf(g, key, t.curves, i + 1 == ts.size());
                    t.frames.insert(t.frames.end(), {ts[i].second, mix, bend ? 1.f : -1.f});
                    keys.items.push_back(key);
                }
                add(io, m.iks[c].name, keys);
                finish(t);
            }
            add(ao, g.key("ik"), io);
        }
        // Deform timelines over the meshes.
        std::vector<size_t> meshes;
        for (size_t i = 0; i < m.attachments.size(); ++i) {
            const MAttachment& a = m.attachments[i];
            bool newest = true;  // only the last stored entry of a key is found
            for (size_t j = i + 1; j < m.attachments.size(); ++j)
                if (m.attachments[j].skin == a.skin && m.attachments[j].slot == a.slot &&
                    m.attachments[j].entry == a.entry)
                    newest = false;
            if (newest && (a.kind == SP_ATTACHMENT_MESH || a.kind == SP_ATTACHMENT_SKINNED_MESH))
                meshes.push_back(i);
        }
        if (!meshes.empty() && g.chance(60)) {
            const MAttachment& a = m.attachments[meshes[(size_t)g.pick(0, (int)meshes.size() - 1)]];
            MTimeline t;
            t.kind = SP_TIMELINE_DEFORM;
            t.skin = a.skin;
            t.slot = a.slot;
            t.index = a.slot;
            t.entry = a.entry;
            // A plain mesh deforms every vertex float. A skinned mesh deforms one x, y pair per
            // weight triple, so three vertices with 1, 2 and 1 bones give 4 triples and 8 floats.
            int count = a.kind == SP_ATTACHMENT_MESH ? (int)a.vertices.size()
                                                     : (int)a.weights.size() / 3 * 2;
            J keys = arr();
            auto ts = times(g, g.pick(1, 3));
            for (size_t i = 0; i < ts.size(); ++i) {
                J key = obj();
                addTime(g, key, ts[i]);
                std::vector<float> vertices((size_t)count, 0.f);
                if (g.chance(70)) {
                    // offset lies in 0..count-1 and n in 0..count-offset, so the values never run
                    // past count. A zero offset is written only half the time.
                    int offset = g.pick(0, count - 1), n = g.pick(0, count - offset);
                    if (offset || g.chance(50))
                        add(key, g.key("offset"), raw(std::to_string(offset)));
                    J list = arr();
                    for (int k = 0; k < n; ++k) {
                        float v;
                        list.items.push_back(g.num(v));
                        // Given values land at offset, and the rest of the key stays 0.
                        vertices[(size_t)(offset + k)] = scaled(v);
                    }
                    add(key, g.key("vertices"), list);
                    // For a plain mesh the reader is expected to add the setup vertices to the
                    // offsets. A skinned mesh keeps the bare offsets.
                    if (a.kind == SP_ATTACHMENT_MESH)
                        for (int k = 0; k < count; ++k)
                            vertices[(size_t)k] += a.vertices[(size_t)k];
                } else if (a.kind == SP_ATTACHMENT_MESH) {
                    vertices = a.vertices;
                }
                curveOf(g, key, t.curves, i + 1 == ts.size());
                t.frames.push_back(ts[i].second);
                t.vertices.push_back(vertices);
                keys.items.push_back(key);
            }
            // Deforms are nested as skin name, then escaped slot name, then entry name, then keys.
            J slot = obj(), skin = obj(), ffd = obj();
            add(slot, fault(11, "Attachment not found: nope") ? "nope" : a.entry, keys);
            add(skin, slotRefs[(size_t)a.slot], slot);
            add(ffd, m.skins[(size_t)a.skin], skin);
            add(ao, g.key("ffd"), ffd);
            finish(t);
        }
        // Draw order.
        if (g.chance(50)) {
            MTimeline t;
            t.kind = SP_TIMELINE_DRAW_ORDER;
            J keys = arr();
            auto ts = times(g, g.pick(1, 3));
            for (auto& time : ts) {
                J key = obj();
                addTime(g, key, time);
                t.frames.push_back(time.second);
                // A quarter of the keys have no offsets, meaning setup order, which the model
                // records as an empty order.
                if (g.chance(25)) {
                    t.orders.emplace_back();
                } else {
                    J offsets = arr();
                    // order maps each draw position to a slot, with -1 marking a free position.
                    // unchanged collects the unmoved slots in ascending order.
                    std::vector<int> order((size_t)slotCount, -1), unchanged;
                    int next = 0;
                    for (int s = 0; s < slotCount; ++s) {
                        if (g.chance(50)) continue;
                        // The offset is drawn so that s + offset stays a valid position.
                        int offset = g.pick(-s, slotCount - 1 - s);
                        // A slot whose target is already taken is skipped and counts as unmoved.
                        if (order[(size_t)(s + offset)] != -1) continue;
                        while (next < s) unchanged.push_back(next++);
                        ++next;
                        order[(size_t)(s + offset)] = s;
                        J o = obj();
                        add(o, g.key("slot"),
                            str(fault(12, "Slot not found: nope") ? "nope" : slotRefs[(size_t)s]));
                        add(o, g.key("offset"), raw(std::to_string(offset)));
                        offsets.items.push_back(o);
                    }
                    while (next < slotCount) unchanged.push_back(next++);
                    // Fills free positions from the back with the highest unmoved slots first.
                    // With 3 slots and slot 2 moved by -2, order[0] is 2 and the fill gives {2, 0,
                    // 1}.
                    for (int i = slotCount - 1; i >= 0; --i)
                        if (order[(size_t)i] == -1) {
                            order[(size_t)i] = unchanged.back();
                            unchanged.pop_back();
                        }
                    add(key, g.key("offsets"), offsets);
                    t.orders.push_back(order);
                }
                keys.items.push_back(key);
            }
            // The reader is expected to accept both spellings.
            add(ao, g.chance(50) ? "drawOrder" : "draworder", keys);
            finish(t);
        }
        // Events.
        if (!m.events.empty() && g.chance(60)) {
            MTimeline t;
            t.kind = SP_TIMELINE_EVENT;
            J keys = arr();
            auto ts = times(g, g.pick(1, 3));
            for (auto& time : ts) {
                J key = obj();
                addTime(g, key, time);
                int d = g.pick(0, (int)m.events.size() - 1);
                const Model::Event& data = m.events[(size_t)d];
                // Starts from the event's defaults. The key's own int, float or string, if
                // written, then replaces them.
                MTimeline::Ev e{d, data.i, data.f, data.hasString, data.s};
                add(key, g.key("name"),
                    str(fault(13, "Event not found: nope") ? "nope" : data.name));
                if (g.chance(40)) add(key, g.key("int"), g.integer(e.i, -9, 9));
                if (g.chance(40)) add(key, g.key("float"), g.num(e.f));
                if (g.chance(40))
                    add(key, g.key("string"), str(e.s = "k" + std::to_string(d))),
                        e.hasString = true;
                t.frames.push_back(time.second);
                t.events.push_back(e);
                keys.items.push_back(key);
            }
            add(ao, g.key("events"), keys);
            finish(t);
        }
        add(animations, anim.name, ao);
        if (!animationFault) m.animations.push_back(anim);  // a broken animation is dropped
        // Cleared so a fault in one animation drops only that animation.
        animationFault = false;
    }
    // With no animations, an empty object is still written three times in ten.
    if (!animations.members.empty() || g.chance(30)) add(root, g.key("animations"), animations);

    // Members the file may be given in any order.
    if (g.chance(50)) std::swap(root.members.front(), root.members.back());
    std::string text;
    g.write(root, text);
    return text;
}

// The corner offsets of a region attachment from its values and the rect.
void regionCorners(const MAttachment& a, float out[8]) {
    const Rect& r = *a.rect;
    float regionScaleX = a.width / r.originalWidth * a.scaleX;
    float regionScaleY = a.height / r.originalHeight * a.scaleY;
    float localX = -a.width * 0.5f * a.scaleX + r.offsetX * regionScaleX;
    float localY = -a.height * 0.5f * a.scaleY + r.offsetY * regionScaleY;
    float localX2 = localX + r.width * regionScaleX;
    float localY2 = localY + r.height * regionScaleY;
    float radians = a.rotation * 0.017453292f;
    float c = std::cos(radians), s = std::sin(radians);
    // Corners run (x, y), (x, y2), (x2, y2), (x2, y), the order the offset array is compared in.
    float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 8; i += 2) {
        out[i] = c * corners[i] - s * corners[i + 1] + a.x;
        out[i + 1] = c * corners[i + 1] + s * corners[i] + a.y;
    }
}

// Maps region-relative UVs onto the page. For a rotated rect, u comes from ry and v from 1 - rx.
// For body, (0, 0) maps to (32/128, 30/64).
std::vector<float> mapUVs(const std::vector<float>& regionUVs, const Rect& r) {
    std::vector<float> out;
    float width = r.u2 - r.u, height = r.v2 - r.v;
    for (size_t i = 0; i < regionUVs.size(); i += 2) {
        float rx = regionUVs[i], ry = regionUVs[i + 1];
        if (r.rotate) {
            out.push_back(r.u + ry * width);
            out.push_back(r.v + height - rx * height);
        } else {
            out.push_back(r.u + rx * width);
            out.push_back(r.v + ry * height);
        }
    }
    return out;
}

// Returns a message from the enclosing function on the first mismatch, so it works only in
// functions returning std::string. what is streamed, so it may chain several parts with <<.
#define SAME(host, expected, what)                                              \
    do {                                                                        \
        if (!((host) == (expected))) {                                          \
            std::ostringstream message;                                         \
            message << what << ": host " << (host) << ", model " << (expected); \
            return message.str();                                               \
        }                                                                       \
    } while (0)
// The tolerance grows with the expected value. At 100 it is 1e-4 · 101 = 0.0101.
#define NEAR(host, expected, what)                                                    \
    do {                                                                              \
        if (!(std::fabs((host) - (expected)) <= 1e-4f * (1 + std::fabs(expected)))) { \
            std::ostringstream message;                                               \
            message << what << ": host " << (host) << ", model " << (expected);       \
            return message.str();                                                     \
        }                                                                             \
    } while (0)

// Maps a null string to "<null>", which the model uses to expect an absent value.
std::string text(const char* s) { return s ? s : "<null>"; }

// Checks the count first, so the loop never reads past the end of the host array.
template <typename T>
std::string sameArray(const T* host, int hostCount, const std::vector<T>& model, const char* what) {
    SAME(hostCount, (int)model.size(), what << " count");
    for (size_t i = 0; i < model.size(); ++i) SAME(host[i], model[i], what << "[" << i << "]");
    return "";
}

// Builds a reference rotate timeline with one key more than there are intervals and gives each
// interval the model's curve type, leaving linear as created. It then compares curvePercent of the
// two timelines exactly at four points. The loop breaks rather than returns, so the reference
// timeline is destroyed on a mismatch too.
std::string compareCurves(const spCurveTimeline* t, const std::vector<Curve>& curves) {
    spRotateTimeline* reference = spTimeline_newRotate((int)curves.size() + 1);
    std::string result;
    for (size_t i = 0; i < curves.size() && result.empty(); ++i) {
        const Curve& c = curves[i];
        if (c.type == SP_CURVE_STEPPED) spCurveTimeline_makeStepped(&reference->super, (int)i);
        if (c.type == SP_CURVE_BEZIER)
            spCurveTimeline_makeBezier(&reference->super, (int)i, c.c[0], c.c[1], c.c[2], c.c[3]);
        for (float p : {0.0f, 0.3f, 0.75f, 1.0f}) {
            float host = spCurveTimeline_curvePercent(t, (int)i, p);
            float model = spCurveTimeline_curvePercent(&reference->super, (int)i, p);
            if (host != model) {
                std::ostringstream message;
                message << "curve " << i << " at " << p << ": host " << host << ", model " << model
                        << " (type " << c.type << ")";
                result = message.str();
                break;
            }
        }
    }
    spTimeline_destroy(&reference->super.super);
    return result;
}

// Checks kind, every frame float exactly, and the index or data that timeline kind carries. Only
// timelines keyed with curves have their curves compared.
std::string compareTimeline(const spSkeletonData* data, const Model& m, const spTimeline* h,
                            const MTimeline& t) {
    SAME((int)h->kind, (int)t.kind, "kind");
    SAME(h->framesCount, (int)t.frames.size(), "frame floats");
    for (size_t i = 0; i < t.frames.size(); ++i)
        SAME(h->frames[i], t.frames[i], "frame float " << i);
    switch (t.kind) {
        case SP_TIMELINE_SCALE:
        case SP_TIMELINE_ROTATE:
        case SP_TIMELINE_TRANSLATE:
            SAME(((const spBoneTimeline*)h)->boneIndex, t.index, "bone");
            break;
        case SP_TIMELINE_COLOR:
            SAME(((const spColorTimeline*)h)->slotIndex, t.index, "slot");
            break;
        case SP_TIMELINE_IK:
            SAME(((const spIkTimeline*)h)->ikConstraintIndex, t.index, "constraint");
            break;
        case SP_TIMELINE_ATTACHMENT: {
            auto* a = (const spAttachmentTimeline*)h;
            SAME(a->slotIndex, t.index, "slot");
            for (size_t i = 0; i < t.names.size(); ++i)
                SAME(text(a->attachmentNames[i]), t.named[i] ? t.names[i] : "<null>", "name " << i);
            break;
        }
        case SP_TIMELINE_EVENT: {
            auto* e = (const spEventTimeline*)h;
            for (size_t i = 0; i < t.events.size(); ++i) {
                const spEvent* ev = e->events[i];
                // Compared by pointer, so the timeline must point into the skeleton data's own
                // event list at the model's index.
                SAME((const void*)ev->data, (const void*)data->events[t.events[i].data],
                     "event data " << i);
                SAME(ev->intValue, t.events[i].i, "event int " << i);
                SAME(ev->floatValue, t.events[i].f, "event float " << i);
                SAME(text(ev->stringValue), t.events[i].hasString ? t.events[i].s : "<null>",
                     "event string " << i);
            }
            break;
        }
        case SP_TIMELINE_DRAW_ORDER: {
            auto* d = (const spDrawOrderTimeline*)h;
            // A draw order timeline must cover every slot. A key with setup order must have a null
            // order.
            SAME(d->slotsCount, (int)m.slots.size(), "draw order slots");
            for (size_t i = 0; i < t.orders.size(); ++i) {
                if (t.orders[i].empty()) {
                    SAME((const void*)d->drawOrders[i], (const void*)nullptr, "setup order " << i);
                    continue;
                }
                if (!d->drawOrders[i]) return "draw order key " + std::to_string(i) + " missing";
                for (size_t s = 0; s < t.orders[i].size(); ++s)
                    SAME(d->drawOrders[i][s], t.orders[i][s], "draw order " << i << " at " << s);
            }
            break;
        }
        case SP_TIMELINE_DEFORM: {
            auto* d = (const spDeformTimeline*)h;
            SAME(d->slotIndex, t.index, "deform slot");
            // The deform must point at the very attachment found under the same skin, slot and
            // entry name.
            const spAttachment* expected =
                spSkin_lookup(spSkeletonData_lookupSkin(data, m.skins[(size_t)t.skin].c_str()),
                              t.slot, t.entry.c_str());
            SAME((const void*)d->attachment, (const void*)expected, "deform attachment");
            // Every key holds count floats, so key 0 gives the expected count.
            SAME(d->frameVerticesCount, (int)t.vertices[0].size(), "deform vertex count");
            for (size_t i = 0; i < t.vertices.size(); ++i)
                for (size_t k = 0; k < t.vertices[i].size(); ++k)
                    SAME(d->frameVertices[i][k], t.vertices[i][k],
                         "deform key " << i << " at " << k);
            break;
        }
    }
    // These three kinds have no curves, so they are not treated as curve timelines.
    if (t.kind != SP_TIMELINE_ATTACHMENT && t.kind != SP_TIMELINE_EVENT &&
        t.kind != SP_TIMELINE_DRAW_ORDER)
        return compareCurves((const spCurveTimeline*)h, t.curves);
    return "";
}

// Compares exactly, so a component the model expects as -1 must read as exactly -1.
std::string compareColour(const float host[4], const float model[4], const char* what) {
    for (int k = 0; k < 4; ++k) SAME(host[k], model[k], what << " component " << k);
    return "";
}

std::string compareAttachment(const spAttachment* h, const MAttachment& a) {
    SAME(text(h->name), a.name, "name");
    SAME((int)h->kind, a.kind, "kind");
    // Every model attachment has a rect, bounding boxes included, though they never use it.
    const Rect& r = *a.rect;
    switch (a.kind) {
        case SP_ATTACHMENT_REGION: {
            auto* region = (const spRegionAttachment*)h;
            SAME(text(region->path), a.path, "path");
            SAME(region->x, a.x, "x");
            SAME(region->y, a.y, "y");
            SAME(region->scaleX, a.scaleX, "scaleX");
            SAME(region->scaleY, a.scaleY, "scaleY");
            SAME(region->rotation, a.rotation, "rotation");
            SAME(region->width, a.width, "width");
            SAME(region->height, a.height, "height");
            // Returns the first colour mismatch as is.
            std::string colour = compareColour(&region->r, a.rgba, "colour");
            if (!colour.empty()) return colour;
            SAME(region->regionOffsetX, r.offsetX, "region offset x");
            SAME(region->regionOffsetY, r.offsetY, "region offset y");
            SAME(region->regionWidth, r.width, "region width");
            SAME(region->regionHeight, r.height, "region height");
            SAME(region->regionOriginalWidth, r.originalWidth, "untrimmed width");
            SAME(region->regionOriginalHeight, r.originalHeight, "untrimmed height");
            float corners[8];
            regionCorners(a, corners);
            // Corners involve trigonometry, so they are compared with NEAR, not exactly.
            for (int i = 0; i < 8; ++i) NEAR(region->offset[i], corners[i], "corner float " << i);
            // Unrotated corners take page UVs (u, v2), (u, v), (u2, v), (u2, v2). The rotated
            // order starts one corner later.
            float uvs[8] = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
            float rotated[8] = {r.u2, r.v2, r.u, r.v2, r.u, r.v, r.u2, r.v};
            for (int i = 0; i < 8; ++i)
                SAME(region->uvs[i], (r.rotate ? rotated : uvs)[i], "uv " << i);
            break;
        }
        case SP_ATTACHMENT_BOUNDING_BOX: {
            auto* box = (const spBoundingBoxAttachment*)h;
            return sameArray(box->vertices, box->verticesCount, a.vertices, "vertices");
        }
        case SP_ATTACHMENT_MESH: {
            auto* mesh = (const spMeshAttachment*)h;
            SAME(text(mesh->path), a.path, "path");
            std::string s = sameArray(mesh->vertices, mesh->verticesCount, a.vertices, "vertices");
            // Region UVs have as many floats as the vertices, so verticesCount bounds both arrays.
            if (s.empty()) s = sameArray(mesh->regionUVs, mesh->verticesCount, a.uvs, "region uvs");
            if (s.empty())
                s = sameArray(mesh->triangles, mesh->trianglesCount, a.triangles, "triangles");
            if (s.empty()) s = sameArray(mesh->edges, mesh->edgesCount, a.edges, "edges");
            if (s.empty()) s = compareColour(&mesh->r, a.rgba, "colour");
            if (!s.empty()) return s;
            // The page UVs come from the model's mapping, compared within tolerance.
            std::vector<float> uvs = mapUVs(a.uvs, r);
            for (size_t i = 0; i < uvs.size(); ++i) NEAR(mesh->uvs[i], uvs[i], "uv " << i);
            SAME(mesh->hullLength, a.hull, "hull");
            SAME(mesh->width, a.width, "width");
            SAME(mesh->height, a.height, "height");
            SAME(mesh->regionRotate, r.rotate, "region rotate");
            SAME(mesh->regionU2, r.u2, "region u2");
            SAME(mesh->regionOriginalWidth, r.originalWidth, "untrimmed width");
            SAME(mesh->regionOffsetY, r.offsetY, "region offset y");
            break;
        }
        // The skinned mesh keeps its own UV count, since its vertex data is packed with bones and
        // weights.
        default: {
            auto* mesh = (const spSkinnedMeshAttachment*)h;
            SAME(text(mesh->path), a.path, "path");
            std::string s = sameArray(mesh->regionUVs, mesh->uvsCount, a.uvs, "region uvs");
            if (s.empty()) s = sameArray(mesh->bones, mesh->bonesCount, a.bones, "bone entries");
            if (s.empty()) s = sameArray(mesh->weights, mesh->weightsCount, a.weights, "weights");
            if (s.empty())
                s = sameArray(mesh->triangles, mesh->trianglesCount, a.triangles, "triangles");
            if (s.empty()) s = sameArray(mesh->edges, mesh->edgesCount, a.edges, "edges");
            if (s.empty()) s = compareColour(&mesh->r, a.rgba, "colour");
            if (!s.empty()) return s;
            std::vector<float> uvs = mapUVs(a.uvs, r);
            for (size_t i = 0; i < uvs.size(); ++i) NEAR(mesh->uvs[i], uvs[i], "uv " << i);
            SAME(mesh->hullLength, a.hull, "hull");
            SAME(mesh->width, a.width, "width");
            SAME(mesh->height, a.height, "height");
            SAME(mesh->regionRotate, r.rotate, "region rotate");
            SAME(mesh->regionV, r.v, "region v");
            SAME(mesh->regionHeight, r.height, "region height");
        }
    }
    return "";
}

// Compares in document order (header, bones, IK, slots, skins, attachments, events, animations)
// and returns the first difference. References are compared as pointers into the read data's own
// arrays.
std::string compare(const spSkeletonData* d, const Model& m) {
    SAME(text(d->hash), m.hasHash ? m.hash : "<null>", "hash");
    SAME(text(d->version), m.hasVersion ? m.version : "<null>", "version");
    SAME(d->width, m.width, "width");
    SAME(d->height, m.height, "height");
    SAME(d->bonesCount, (int)m.bones.size(), "bone count");
    for (size_t i = 0; i < m.bones.size(); ++i) {
        const spBoneData* b = d->bones[i];
        const Model::Bone& e = m.bones[i];
        SAME(text(b->name), e.name, "bone " << i << " name");
        SAME((const void*)b->parent, (const void*)(e.parent < 0 ? nullptr : d->bones[e.parent]),
             "bone " << i << " parent");
        SAME(b->length, e.length, "bone " << i << " length");
        SAME(b->x, e.x, "bone " << i << " x");
        SAME(b->y, e.y, "bone " << i << " y");
        SAME(b->rotation, e.rotation, "bone " << i << " rotation");
        SAME(b->scaleX, e.scaleX, "bone " << i << " scaleX");
        SAME(b->scaleY, e.scaleY, "bone " << i << " scaleY");
        SAME(b->inheritScale, e.inheritScale, "bone " << i << " inheritScale");
        SAME(b->inheritRotation, e.inheritRotation, "bone " << i << " inheritRotation");
    }
    SAME(d->ikConstraintsCount, (int)m.iks.size(), "ik count");
    for (size_t i = 0; i < m.iks.size(); ++i) {
        const spIkConstraintData* c = d->ikConstraints[i];
        SAME(text(c->name), m.iks[i].name, "ik " << i << " name");
        SAME(c->bonesCount, (int)m.iks[i].bones.size(), "ik " << i << " bone count");
        for (size_t k = 0; k < m.iks[i].bones.size(); ++k)
            SAME((const void*)c->bones[k], (const void*)d->bones[m.iks[i].bones[k]],
                 "ik " << i << " bone " << k);
        SAME((const void*)c->target, (const void*)d->bones[m.iks[i].target],
             "ik " << i << " target");
        SAME(c->bendDirection, m.iks[i].bend, "ik " << i << " bend");
        SAME(c->mix, m.iks[i].mix, "ik " << i << " mix");
    }
    SAME(d->slotsCount, (int)m.slots.size(), "slot count");
    for (size_t i = 0; i < m.slots.size(); ++i) {
        const spSlotData* s = d->slots[i];
        const Model::Slot& e = m.slots[i];
        SAME(text(s->name), e.name, "slot " << i << " name");
        SAME((const void*)s->boneData, (const void*)d->bones[e.bone], "slot " << i << " bone");
        SAME(text(s->attachmentName), e.hasAttachment ? e.attachment : "<null>",
             "slot " << i << " attachment");
        std::string colour = compareColour(&s->r, e.rgba, "slot colour");
        if (!colour.empty()) return "slot " + std::to_string(i) + ": " + colour;
        SAME(s->additive, e.additive, "slot " << i << " additive");
    }
    SAME(d->skinsCount, (int)m.skins.size(), "skin count");
    const spSkin* defaultSkin = nullptr;
    for (size_t i = 0; i < m.skins.size(); ++i) {
        SAME(text(d->skins[i]->name), m.skins[i], "skin " << i << " name");
        // Only a skin named exactly "default" becomes the default skin. Otherwise the default skin
        // must be null.
        if (m.skins[i] == "default") defaultSkin = d->skins[i];
    }
    SAME((const void*)d->defaultSkin, (const void*)defaultSkin, "default skin");
    for (size_t i = 0; i < m.attachments.size(); ++i) {
        const MAttachment& a = m.attachments[i];
        // Only the last-stored entry for a key is reachable by lookup, so earlier duplicates are
        // skipped.
        bool newest = true;
        for (size_t j = i + 1; j < m.attachments.size(); ++j)
            if (m.attachments[j].skin == a.skin && m.attachments[j].slot == a.slot &&
                m.attachments[j].entry == a.entry)
                newest = false;
        if (!newest) continue;
        const spAttachment* h = spSkin_lookup(d->skins[a.skin], a.slot, a.entry.c_str());
        // Reported as its own message, so a missing entry is never dereferenced.
        if (!h) return "attachment " + std::to_string(i) + " missing";
        std::string s = compareAttachment(h, a);
        if (!s.empty()) return "attachment " + std::to_string(i) + " (" + a.entry + "): " + s;
    }
    SAME(d->eventsCount, (int)m.events.size(), "event count");
    for (size_t i = 0; i < m.events.size(); ++i) {
        const spEventData* e = d->events[i];
        SAME(text(e->name), m.events[i].name, "event " << i << " name");
        SAME(e->intValue, m.events[i].i, "event " << i << " int");
        SAME(e->floatValue, m.events[i].f, "event " << i << " float");
        SAME(text(e->stringValue), m.events[i].hasString ? m.events[i].s : "<null>",
             "event " << i << " string");
    }
    SAME(d->animationsCount, (int)m.animations.size(), "animation count");
    for (size_t i = 0; i < m.animations.size(); ++i) {
        const spAnimation* a = d->animations[i];
        const Model::Anim& e = m.animations[i];
        SAME(text(a->name), e.name, "animation " << i << " name");
        // Duration must match exactly, since the model takes it from the same parsed key times.
        SAME(a->duration, e.duration, "animation " << i << " duration");
        SAME(a->timelinesCount, (int)e.timelines.size(), "animation " << i << " timeline count");
        for (size_t k = 0; k < e.timelines.size(); ++k) {
            std::string s = compareTimeline(d, m, a->timelines[k], e.timelines[k]);
            if (!s.empty())
                return "animation " + std::to_string(i) + " timeline " + std::to_string(k) + ": " +
                       s;
        }
    }
    return "";
}

using SkeletonJsonModelTest = RuntimeTest;

// Reads 400 fault-free documents at each document's scale. Each read must succeed with no error
// and match the model. On failure the seed and the JSON are printed.
TEST_F(SkeletonJsonModelTest, SeededDocumentsReadAsTheModelExpects) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        Model m;
        std::string json = generate(seed, m);
        const spSkeletonData* data = read(json, m.scale);
        ASSERT_NE(data, nullptr) << "seed " << seed << ": " << error() << "\n" << json;
        EXPECT_EQ(error(), "") << "seed " << seed;
        std::string difference = compare(data, m);
        ASSERT_EQ(difference, "") << "seed " << seed << "\n" << json;
    }
}

// Cycles the fault kind through 1 to 13 by seed. The error text must match exactly, and stays
// empty when the generator never got to place the fault. A failed read must give null. Otherwise
// the data must match the model without the dropped animation.
TEST_F(SkeletonJsonModelTest, SeededBrokenReferencesFailWithTheirText) {
    int failed = 0, dropped = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        Model m;
        m.fault = 1 + (int)(seed % 13);
        std::string json = generate(seed, m);
        const spSkeletonData* data = read(json, m.scale);
        ASSERT_EQ(error(), m.error) << "seed " << seed << "\n" << json;
        if (m.dataFails) {
            ++failed;
            ASSERT_EQ(data, nullptr) << "seed " << seed;
            continue;
        }
        ASSERT_NE(data, nullptr) << "seed " << seed << ": " << error();
        // Reaching here with a fault placed means the fault was of the animation kind, so one
        // animation was dropped.
        if (m.injected) ++dropped;
        ASSERT_EQ(compare(data, m), "") << "seed " << seed << "\n" << json;
    }
    // These counts show both branches were exercised often enough for the test to mean something.
    EXPECT_GT(failed, 50);
    EXPECT_GT(dropped, 30);
}

// Each generated document is cut at a random point, and the read must fail with the "Invalid
// skeleton JSON: " prefix.
TEST_F(SkeletonJsonModelTest, SeededCutDocumentsFailAsInvalidJson) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        Model m;
        std::string json = generate(seed, m);
        std::mt19937 rng(seed);
        size_t cut = std::uniform_int_distribution<size_t>(0, json.size() - 1)(rng);
        // Nothing after the root object's closing brace may be cut for the text to be invalid.
        size_t end = json.find_last_of('}');
        // Clamping to the last '}' means the cut drops at least that brace, since substr excludes
        // position cut. A cut of 0 gives empty text.
        if (cut > end) cut = end;
        EXPECT_EQ(read(json.substr(0, cut), m.scale), nullptr) << "seed " << seed;
        // rfind with position 0 equals 0 only when error() starts with the prefix.
        EXPECT_EQ(error().rfind("Invalid skeleton JSON: ", 0), 0u)
            << "seed " << seed << ": " << error();
    }
}

}  // namespace
