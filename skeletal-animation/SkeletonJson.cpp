/*
 * Turns skeleton JSON text into `spSkeletonData`. The text is parsed into an `spJson` tree, then a
 * `Reader` walks the tree's sections in a fixed order: skeleton, bones, ik, slots, skins, events,
 * animations. The order matters because later sections resolve bone, slot, skin, event and
 * constraint names through name indexes filled by earlier ones. Each entry is stored in the data
 * as soon as it is made, so on any failure `spSkeletonData_destroy` frees everything built so far.
 * Errors go to the reader's `error` text through `spSkeletonJson_fail`. An animation that fails to
 * read is only dropped and reported through `animationDropped`; it does not fail the whole read.
 */
#include "skeletal-animation/SkeletonJson.h"

#include <cstring>

#include "skeletal-animation/Animation.h"
#include "skeletal-animation/AtlasAttachmentLoader.h"
#include "skeletal-animation/BoneData.h"
#include "skeletal-animation/BoundingBoxAttachment.h"
#include "skeletal-animation/Event.h"
#include "skeletal-animation/EventData.h"
#include "skeletal-animation/HashIndex.h"
#include "skeletal-animation/IkConstraintData.h"
#include "skeletal-animation/Json.h"
#include "skeletal-animation/MeshAttachment.h"
#include "skeletal-animation/RegionAttachment.h"
#include "skeletal-animation/SkeletonData.h"
#include "skeletal-animation/Skin.h"
#include "skeletal-animation/SkinnedMeshAttachment.h"
#include "skeletal-animation/SlotData.h"
#include "skeletal-animation/extension.h"
#include "skeletal-animation/skeleton-host.h"

namespace {
// These prefixes are joined with a detail, such as the key name, by `spSkeletonJson_fail`.
const char kMissing[] = "Missing key: ";
const char kInvalid[] = "Invalid value: ";
const char kOutOfMemory[] = "Out of memory: ";
// The cap on a recorded error's length, not counting the terminator; both the message and the
// parse-error detail are cut to fit it.
const size_t kMaxError = 255;

bool isContainer(const spJson* value) {
    return value && (value->type == SP_JSON_ARRAY || value->type == SP_JSON_OBJECT);
}

// An array (or object) member, or null when absent or of another kind.
const spJson* listChild(const spJson* map, const char* key) {
    const spJson* child = spJson_child(map, key);
    return isContainer(child) ? child : nullptr;
}

// Holds the state of one read: `self` for errors, the attachment loader and the dropped-animation
// callback; `data` being filled; the scale taken when the read began; and the name indexes.
struct Reader {
    spSkeletonJson* self;
    spSkeletonData* data;
    float scale;
    // Where each name first appears in the data's lists, filled as the lists are read: a skeleton
    // names its bones and slots again and again, and a file may hold tens of thousands of them.
    sp_index::NameIndex boneNames, slotNames, skinNames, eventNames, ikNames;

    // Records the last entry of a list under its name.
    template <typename T>
    static bool indexLast(sp_index::NameIndex& names, T* const* items, int count) {
        // The callback lets the index read names straight from the list by position. A false
        // return is treated by every caller as out of memory.
        return names.add(count - 1, [items](int i) { return items[i]->name; });
    }

    // Only entries already read are indexed, so a name refers only to something earlier in the
    // file. A miss returns a negative index.
    int boneIndex(const char* name) const {
        return boneNames.find(name, [this](int i) { return data->bones[i]->name; });
    }
    spBoneData* bone(const char* name) const {
        int index = boneIndex(name);
        return index < 0 ? nullptr : data->bones[index];
    }
    int slotIndex(const char* name) const {
        return slotNames.find(name, [this](int i) { return data->slots[i]->name; });
    }
    spSkin* skin(const char* name) const {
        int index = skinNames.find(name, [this](int i) { return data->skins[i]->name; });
        return index < 0 ? nullptr : data->skins[index];
    }
    spEventData* event(const char* name) const {
        int index = eventNames.find(name, [this](int i) { return data->events[i]->name; });
        return index < 0 ? nullptr : data->events[index];
    }
    int ikIndex(const char* name) const {
        return ikNames.find(name, [this](int i) { return data->ikConstraints[i]->name; });
    }

    // Returns false so callers can write `return fail(...)` or `x || fail(...)`. A null detail is
    // recorded as "".
    bool fail(const char* message, const char* detail) {
        spSkeletonJson_fail(self, message, detail ? detail : "");
        return false;
    }

    bool memory(const char* what) { return fail(kOutOfMemory, what); }

    // A required string member.
    bool text(const spJson* map, const char* key, const char** out) {
        *out = spJson_childString(map, key, nullptr);
        // True when the member is a string. Otherwise the key is reported as missing.
        return *out || fail(kMissing, key);
    }

    // A required list member.
    bool list(const spJson* map, const char* key, const spJson** out) {
        *out = listChild(map, key);
        return *out || fail(kMissing, key);
    }

    // Allocates `list->size` floats and fills one per child, each multiplied by `factor`. The
    // count is written only on success.
    bool floats(const spJson* list, float factor, float** out, int* count, const char* key) {
        *out = SP_NEW_ARRAY(float, list->size);
        if (!*out) return memory(key);
        int i = 0;
        for (const spJson* v = list->child; v; v = v->next) (*out)[i++] = v->valueFloat * factor;
        *count = list->size;
        return true;
    }

    bool ints(const spJson* list, int** out, int* count, const char* key) {
        *out = SP_NEW_ARRAY(int, list->size);
        if (!*out) return memory(key);
        int i = 0;
        for (const spJson* v = list->child; v; v = v->next) (*out)[i++] = v->valueInt;
        *count = list->size;
        return true;
    }

    // Triangle indices, three a triangle, each below vertexCount.
    bool triangles(const spJson* map, int vertexCount, int** out, int* count) {
        const spJson* list;
        if (!this->list(map, "triangles", &list) || !ints(list, out, count, "triangles"))
            return false;
        if (*count % 3 != 0) return fail(kInvalid, "triangles");
        for (int i = 0; i < *count; ++i)
            if ((*out)[i] < 0 || (*out)[i] >= vertexCount) return fail(kInvalid, "triangles");
        return true;
    }

    // Edges are optional. Without the member the outputs are left untouched and the read succeeds.
    bool edges(const spJson* map, int** out, int* count) {
        const spJson* list = listChild(map, "edges");
        return !list || ints(list, out, count, "edges");
    }

    // Without a `color` member the caller's defaults stay. Text that is not eight hex digits gives
    // -1 for each component it cannot read.
    void color(const spJson* map, float* r, float* g, float* b, float* a) {
        const char* text = spJson_childString(map, "color", nullptr);
        if (!text) return;
        *r = spSkeletonJson_hexColor(text, 0);
        *g = spSkeletonJson_hexColor(text, 1);
        *b = spSkeletonJson_hexColor(text, 2);
        *a = spSkeletonJson_hexColor(text, 3);
    }

    // Member names of an object; a list of unnamed values in its place is malformed.
    bool named(const spJson* member, const char* key) {
        // Skins, a skin's slots, their attachments and events are keyed by member name, so an
        // unnamed member fails with `key` as the detail.
        return member->name || fail(kInvalid, key);
    }

    // The `bones` list is the only required section. The array is sized to the JSON list, while
    // `bonesCount` grows as entries are stored.
    bool readBones(const spJson* root) {
        const spJson* bones;
        if (!list(root, "bones", &bones)) return false;
        if (!(data->bones = SP_NEW_ARRAY(spBoneData*, bones->size)) ||
            !boneNames.reserve(bones->size))
            return memory("bones");
        for (const spJson* map = bones->child; map; map = map->next) {
            spBoneData* parent = nullptr;
            // The parent is resolved before this bone is indexed, so a parent must come earlier in
            // the list and a bone cannot name itself. This keeps the parent-before-child order of
            // `bones`.
            if (const char* parentName = spJson_childString(map, "parent", nullptr)) {
                parent = bone(parentName);
                if (!parent) return fail("Parent bone not found: ", parentName);
            }
            const char* name;
            if (!text(map, "name", &name)) return false;
            spBoneData* bone = spBoneData_new(name, parent);
            if (!bone) return memory(name);
            // The bone is stored before anything else can fail, so a later failure frees it along
            // with the data.
            data->bones[data->bonesCount++] = bone;
            if (!indexLast(boneNames, data->bones, data->bonesCount)) return memory(name);
            // Only the lengths and positions are scaled; rotation and the scale factors are not.
            bone->length = spJson_childFloat(map, "length", 0) * scale;
            bone->x = spJson_childFloat(map, "x", 0) * scale;
            bone->y = spJson_childFloat(map, "y", 0) * scale;
            bone->rotation = spJson_childFloat(map, "rotation", 0);
            bone->scaleX = spJson_childFloat(map, "scaleX", 1);
            bone->scaleY = spJson_childFloat(map, "scaleY", 1);
            bone->inheritScale = spJson_childInt(map, "inheritScale", 1);
            bone->inheritRotation = spJson_childInt(map, "inheritRotation", 1);
        }
        return true;
    }

    // Optional. Read right after bones because constraints name bones.
    bool readIk(const spJson* root) {
        const spJson* ik = listChild(root, "ik");
        if (!ik) return true;
        if (!(data->ikConstraints = SP_NEW_ARRAY(spIkConstraintData*, ik->size)) ||
            !ikNames.reserve(ik->size))
            return memory("ik");
        for (const spJson* map = ik->child; map; map = map->next) {
            const char* name;
            const spJson* bones;
            if (!text(map, "name", &name) || !list(map, "bones", &bones)) return false;
            spIkConstraintData* constraint = spIkConstraintData_new(name);
            if (!constraint) return memory(name);
            data->ikConstraints[data->ikConstraintsCount++] = constraint;
            if (!indexLast(ikNames, data->ikConstraints, data->ikConstraintsCount))
                return memory(name);
            // The constraint is already stored, so if this allocation or a bone lookup fails, it
            // is freed with the data.
            if (!(constraint->bones = SP_NEW_ARRAY(spBoneData*, bones->size))) return memory(name);
            for (const spJson* boneName = bones->child; boneName; boneName = boneName->next) {
                spBoneData* bone = this->bone(boneName->valueString);
                if (!bone) return fail("IK bone not found: ", boneName->valueString);
                constraint->bones[constraint->bonesCount++] = bone;
            }
            const char* targetName = spJson_childString(map, "target", nullptr);
            constraint->target = this->bone(targetName);
            if (!constraint->target) return fail("Target bone not found: ", targetName);
            // Any nonzero `bendPositive` gives 1; zero gives -1. Missing means positive.
            constraint->bendDirection = spJson_childInt(map, "bendPositive", 1) ? 1 : -1;
            constraint->mix = spJson_childFloat(map, "mix", 1);
        }
        return true;
    }

    // Optional. Each slot must name a bone that is already read. The file order becomes the setup
    // draw order.
    bool readSlots(const spJson* root) {
        const spJson* slots = listChild(root, "slots");
        if (!slots) return true;
        if (!(data->slots = SP_NEW_ARRAY(spSlotData*, slots->size)) ||
            !slotNames.reserve(slots->size))
            return memory("slots");
        for (const spJson* map = slots->child; map; map = map->next) {
            const char* boneName = spJson_childString(map, "bone", nullptr);
            spBoneData* bone = this->bone(boneName);
            if (!bone) return fail("Slot bone not found: ", boneName);
            const char* name;
            if (!text(map, "name", &name)) return false;
            spSlotData* slot = spSlotData_new(name, bone);
            if (!slot) return memory(name);
            data->slots[data->slotsCount++] = slot;
            if (!indexLast(slotNames, data->slots, data->slotsCount)) return memory(name);
            color(map, &slot->r, &slot->g, &slot->b, &slot->a);
            if (const spJson* attachment = spJson_child(map, "attachment")) {
                if (!spSlotData_setAttachmentName(slot, attachment->valueString))
                    return memory(name);
            }
            slot->additive = spJson_childInt(map, "additive", 0);
        }
        return true;
    }

    // Positions and size are scaled; the scale factors and rotation are not.
    // `spRegionAttachment_updateOffset` runs once every field is set.
    bool readRegion(spRegionAttachment* region, const spJson* map, const char* path) {
        if (!(region->path = SP_COPY_TEXT(path))) return memory(path);
        region->x = spJson_childFloat(map, "x", 0) * scale;
        region->y = spJson_childFloat(map, "y", 0) * scale;
        region->scaleX = spJson_childFloat(map, "scaleX", 1);
        region->scaleY = spJson_childFloat(map, "scaleY", 1);
        region->rotation = spJson_childFloat(map, "rotation", 0);
        region->width = spJson_childFloat(map, "width", 32) * scale;
        region->height = spJson_childFloat(map, "height", 32) * scale;
        color(map, &region->r, &region->g, &region->b, &region->a);
        spRegionAttachment_updateOffset(region);
        return true;
    }

    // The polygon's floats are scaled as they are copied.
    bool readBoundingBox(spBoundingBoxAttachment* box, const spJson* map) {
        const spJson* vertices;
        return list(map, "vertices", &vertices) &&
               floats(vertices, scale, &box->vertices, &box->verticesCount, "vertices");
    }

    // The members both mesh kinds end with.
    template <typename Mesh>
    bool meshTail(Mesh* mesh, const spJson* map) {
        // `hullLength` defaults to 0. The width and height defaults are scaled like the file
        // values.
        color(map, &mesh->r, &mesh->g, &mesh->b, &mesh->a);
        mesh->hullLength = spJson_childInt(map, "hull", 0);
        if (!edges(map, &mesh->edges, &mesh->edgesCount)) return false;
        mesh->width = spJson_childFloat(map, "width", 32) * scale;
        mesh->height = spJson_childFloat(map, "height", 32) * scale;
        return true;
    }

    // Vertices are x,y pairs, so their count must be even and must equal the UV count. Example: 8
    // floats make 4 vertices, so triangle indices must be below 4.
    bool readMesh(spMeshAttachment* mesh, const spJson* map, const char* path) {
        if (!(mesh->path = SP_COPY_TEXT(path))) return memory(path);
        const spJson *vertices, *uvs;
        if (!list(map, "vertices", &vertices) || !list(map, "uvs", &uvs)) return false;
        if (vertices->size % 2 != 0) return fail(kInvalid, "vertices");
        if (uvs->size != vertices->size) return fail(kInvalid, "uvs");
        if (!floats(vertices, scale, &mesh->vertices, &mesh->verticesCount, "vertices"))
            return false;
        if (!triangles(map, mesh->verticesCount / 2, &mesh->triangles, &mesh->trianglesCount))
            return false;
        int uvsCount;
        if (!floats(uvs, 1, &mesh->regionUVs, &uvsCount, "uvs")) return false;
        if (!spMeshAttachment_updateUVs(mesh)) return memory("uvs");
        return meshTail(mesh, map);
    }

    // The packed list is read in two passes. The first checks the layout and counts the output
    // sizes; the second copies bone indices and weights once the arrays exist.
    bool readSkinnedMesh(spSkinnedMeshAttachment* mesh, const spJson* map, const char* path) {
        if (!(mesh->path = SP_COPY_TEXT(path))) return memory(path);
        const spJson *uvs, *vertices;
        if (!list(map, "uvs", &uvs) || !list(map, "vertices", &vertices)) return false;
        if (uvs->size % 2 != 0) return fail(kInvalid, "uvs");
        // The packed vertices: per vertex a bone count n, then n groups of (bone index, x, y,
        // weight).
        int count = vertices->size;
        float* packed;
        int packedCount;
        if (!floats(vertices, 1, &packed, &packedCount, "vertices")) return false;
        int bonesCount = 0, weightsCount = 0, vertexCount = 0;
        bool ok = true;
        for (int i = 0; i < count && ok;) {
            float n = packed[i];
            // `n` must be a whole number whose `n` groups of four fit in what remains after it.
            // Example: count 9 and i 0 allow n up to (9-0-1)/4 = 2. Then [2, b,x,y,w, b,x,y,w]
            // adds 3 to `bonesCount` and 6 to `weightsCount`, and ends at i 9.
            ok = n >= 0 && n <= (count - i - 1) / 4 && n == (int)n;
            if (!ok) break;
            bonesCount += (int)n + 1;
            weightsCount += 3 * (int)n;
            ++vertexCount;
            i += 1 + 4 * (int)n;
        }
        // Each vertex needs one UV pair. The 9-float example above has one vertex, so `uvs` must
        // hold exactly 2 values.
        ok = ok && vertexCount * 2 == uvs->size;
        if (ok) {
            mesh->bones = SP_NEW_ARRAY(int, bonesCount);
            mesh->weights = SP_NEW_ARRAY(float, weightsCount);
            if (!mesh->bones || !mesh->weights) {
                spFree(packed);
                return memory("vertices");
            }
            int b = 0, w = 0;
            for (int i = 0; i < count && ok;) {
                int n = (int)packed[i++];
                // `bones` repeats the packed layout without the positions: for each vertex its
                // count, then that many bone indices. The example gives [2, b, b].
                mesh->bones[b++] = n;
                for (int end = i + n * 4; i < end; i += 4) {
                    float index = packed[i];
                    // Bone indices must fall within the bones read. The x and y weights are
                    // scaled; the weight itself is not.
                    ok = index >= 0 && index < data->bonesCount;
                    if (!ok) break;
                    mesh->bones[b++] = (int)index;
                    mesh->weights[w++] = packed[i + 1] * scale;
                    mesh->weights[w++] = packed[i + 2] * scale;
                    mesh->weights[w++] = packed[i + 3];
                }
            }
            mesh->bonesCount = bonesCount;
            mesh->weightsCount = weightsCount;
        }
        // The packed copy is freed on every path once it has been allocated.
        spFree(packed);
        if (!ok) return fail(kInvalid, "vertices");
        if (!triangles(map, vertexCount, &mesh->triangles, &mesh->trianglesCount)) return false;
        if (!floats(uvs, 1, &mesh->regionUVs, &mesh->uvsCount, "uvs")) return false;
        if (!spSkinnedMeshAttachment_updateUVs(mesh)) return memory("uvs");
        return meshTail(mesh, map);
    }

    bool readAttachment(spSkin* skin, int slotIndex, const spJson* map) {
        const char* entryName = map->name;
        // The attachment's `name` defaults to its entry key, and `path` defaults to the name. The
        // attachment is still stored under the entry key.
        const char* name = spJson_childString(map, "name", entryName);
        if (!name) return fail(kMissing, "name");
        const char* path = spJson_childString(map, "path", name);
        if (!path) return fail(kMissing, "path");
        const char* typeName = spJson_childString(map, "type", "region");
        int kind;
        if (typeName && std::strcmp(typeName, "region") == 0)
            kind = SP_ATTACHMENT_REGION;
        else if (typeName && std::strcmp(typeName, "boundingbox") == 0)
            kind = SP_ATTACHMENT_BOUNDING_BOX;
        else if (typeName && std::strcmp(typeName, "mesh") == 0)
            kind = SP_ATTACHMENT_MESH;
        else if (typeName && std::strcmp(typeName, "skinnedmesh") == 0)
            kind = SP_ATTACHMENT_SKINNED_MESH;
        else
            return fail("Unknown attachment type: ", typeName);
        spAttachmentLoader* loader = self->attachmentLoader;
        spAttachment* attachment = spAttachmentLoader_make(loader, skin, kind, name, path);
        // A loader that gives no attachment and sets no `errorMessage` causes this entry to be
        // skipped, not failed.
        if (!attachment)
            return !loader->errorMessage || fail(loader->errorMessage, loader->errorDetail);
        bool ok = true;
        // The switch is on the kind the loader returned. A kind outside the four cases is stored
        // with no members read.
        switch (attachment->kind) {
            case SP_ATTACHMENT_REGION:
                ok = readRegion((spRegionAttachment*)attachment, map, path);
                break;
            case SP_ATTACHMENT_BOUNDING_BOX:
                ok = readBoundingBox((spBoundingBoxAttachment*)attachment, map);
                break;
            case SP_ATTACHMENT_MESH:
                ok = readMesh((spMeshAttachment*)attachment, map, path);
                break;
            case SP_ATTACHMENT_SKINNED_MESH:
                ok = readSkinnedMesh((spSkinnedMeshAttachment*)attachment, map, path);
                break;
        }
        // If storing fails, or if reading the members fails, the attachment is not in the skin
        // yet, so it is destroyed here.
        if (ok && !spSkin_store(skin, slotIndex, entryName, attachment)) ok = memory(entryName);
        if (!ok) spAttachment_destroy(attachment);
        return ok;
    }

    // Optional. Nested as skin name, then slot name, then attachment entries. Read after slots
    // because attachments are stored per slot index.
    bool readSkins(const spJson* root) {
        const spJson* skins = listChild(root, "skins");
        if (!skins) return true;
        if (!(data->skins = SP_NEW_ARRAY(spSkin*, skins->size)) || !skinNames.reserve(skins->size))
            return memory("skins");
        for (const spJson* skinMap = skins->child; skinMap; skinMap = skinMap->next) {
            if (!named(skinMap, "skins")) return false;
            spSkin* skin = spSkin_new(skinMap->name);
            if (!skin) return memory(skinMap->name);
            data->skins[data->skinsCount++] = skin;
            if (!indexLast(skinNames, data->skins, data->skinsCount)) return memory(skinMap->name);
            // `defaultSkin` points into `skins`; it is not a separate copy.
            if (std::strcmp(skinMap->name, "default") == 0) data->defaultSkin = skin;
            for (const spJson* slotMap = skinMap->child; slotMap; slotMap = slotMap->next) {
                if (!named(slotMap, skinMap->name)) return false;
                int slotIndex = this->slotIndex(slotMap->name);
                for (const spJson* map = slotMap->child; map; map = map->next)
                    if (!named(map, slotMap->name) || !readAttachment(skin, slotIndex, map))
                        return false;
            }
        }
        return true;
    }

    // Optional, and keyed by event name. Values default to 0 and no string. A string given in the
    // file is copied.
    bool readEvents(const spJson* root) {
        const spJson* events = listChild(root, "events");
        if (!events) return true;
        if (!(data->events = SP_NEW_ARRAY(spEventData*, events->size)) ||
            !eventNames.reserve(events->size))
            return memory("events");
        for (const spJson* map = events->child; map; map = map->next) {
            if (!named(map, "events")) return false;
            spEventData* event = spEventData_new(map->name);
            if (!event) return memory(map->name);
            data->events[data->eventsCount++] = event;
            if (!indexLast(eventNames, data->events, data->eventsCount)) return memory(map->name);
            event->intValue = spJson_childInt(map, "int", 0);
            event->floatValue = spJson_childFloat(map, "float", 0);
            const char* text = spJson_childString(map, "string", nullptr);
            if (text && !(event->stringValue = SP_COPY_TEXT(text))) return memory(map->name);
        }
        return true;
    }

    // The curve of the interval from key index on; a curve on the last key has no interval.
    bool curve(spCurveTimeline* timeline, int index, int keys, const spJson* key) {
        const spJson* curve = spJson_child(key, "curve");
        // Example: with 3 keys, the curves on keys 0 and 1 are used and a curve on key 2 is
        // ignored. A curve member that is neither "stepped" nor an array is also ignored.
        if (!curve || index >= keys - 1) return true;
        if (curve->type == SP_JSON_STRING && std::strcmp(curve->valueString, "stepped") == 0) {
            spCurveTimeline_makeStepped(timeline, index);
        } else if (curve->type == SP_JSON_ARRAY) {
            // A Bezier curve needs four numbers; any extra values are ignored.
            if (curve->size < 4) return fail(kInvalid, "curve");
            const spJson* c = curve->child;
            float cx1 = c->valueFloat, cy1 = c->next->valueFloat;
            float cx2 = c->next->next->valueFloat, cy2 = c->next->next->next->valueFloat;
            spCurveTimeline_makeBezier(timeline, index, cx1, cy1, cx2, cy2);
        }
        return true;
    }

    // Adds a timeline, or destroys it when it could not be filled.
    static bool add(spAnimation* animation, spTimeline* timeline, bool filled) {
        // On success the animation takes the timeline. Otherwise it is destroyed here, so callers
        // must not touch it after this call.
        if (filled) filled = spAnimation_addTimeline(animation, timeline);
        if (!filled) spTimeline_destroy(timeline);
        return filled;
    }

    bool readSlotTimelines(spAnimation* animation, const spJson* slots) {
        for (const spJson* slotMap = slots->child; slotMap; slotMap = slotMap->next) {
            int slotIndex = this->slotIndex(slotMap->name);
            if (slotIndex < 0) return fail("Slot not found: ", slotMap->name);
            for (const spJson* keys = slotMap->child; keys; keys = keys->next) {
                // An unnamed member becomes "" and so falls through to the invalid-type failure.
                const char* kind = keys->name ? keys->name : "";
                if (std::strcmp(kind, "color") == 0) {
                    spColorTimeline* timeline = spTimeline_newColor(keys->size);
                    if (!timeline) return memory(kind);
                    timeline->slotIndex = slotIndex;
                    bool ok = true;
                    int i = 0;
                    // `i` counts keys alongside the JSON children. The loop stops at the first
                    // failure, and the unfilled timeline is then destroyed by `add`.
                    for (const spJson* key = keys->child; key && ok; key = key->next, ++i) {
                        const char* text = spJson_childString(key, "color", nullptr);
                        ok = text ? curve(&timeline->super, i, keys->size, key)
                                  : fail(kMissing, "color");
                        if (ok)
                            spTimeline_setColorKey(
                                timeline, i, spJson_childFloat(key, "time", 0),
                                spSkeletonJson_hexColor(text, 0), spSkeletonJson_hexColor(text, 1),
                                spSkeletonJson_hexColor(text, 2), spSkeletonJson_hexColor(text, 3));
                    }
                    // A color timeline is a curve timeline, whose base is the plain timeline
                    // handed to the animation.
                    if (!add(animation, &timeline->super.super, ok)) return false;
                } else if (std::strcmp(kind, "attachment") == 0) {
                    spAttachmentTimeline* timeline = spTimeline_newAttachment(keys->size);
                    if (!timeline) return memory(kind);
                    timeline->slotIndex = slotIndex;
                    bool ok = true;
                    int i = 0;
                    for (const spJson* key = keys->child; key && ok; key = key->next, ++i) {
                        const spJson* name = spJson_child(key, "name");
                        if (!name)
                            ok = fail(kMissing, "name");
                        else if (!spTimeline_setAttachmentKey(timeline, i,
                                                              spJson_childFloat(key, "time", 0),
                                                              name->valueString))
                            ok = memory(name->valueString);
                    }
                    if (!add(animation, &timeline->super, ok)) return false;
                } else {
                    return fail("Invalid timeline type for a slot: ", kind);
                }
            }
        }
        return true;
    }

    bool readBoneTimelines(spAnimation* animation, const spJson* bones) {
        for (const spJson* boneMap = bones->child; boneMap; boneMap = boneMap->next) {
            int boneIndex = this->boneIndex(boneMap->name);
            if (boneIndex < 0) return fail("Bone not found: ", boneMap->name);
            for (const spJson* keys = boneMap->child; keys; keys = keys->next) {
                const char* kind = keys->name ? keys->name : "";
                bool rotate = std::strcmp(kind, "rotate") == 0;
                bool scaleKeys = std::strcmp(kind, "scale") == 0;
                bool translate = std::strcmp(kind, "translate") == 0;
                if (!rotate && !scaleKeys && !translate)
                    return fail("Invalid timeline type for a bone: ", kind);
                spBoneTimeline* timeline = rotate      ? spTimeline_newRotate(keys->size)
                                           : scaleKeys ? spTimeline_newScale(keys->size)
                                                       : spTimeline_newTranslate(keys->size);
                if (!timeline) return memory(kind);
                timeline->boneIndex = boneIndex;
                // Translate and scale keys both go through `spTimeline_setScaleKey`; only
                // translate values are scaled. Example: at scale 0.5, translate x 10 is stored as
                // 5, while scale x 2 stays 2.
                float factor = translate ? scale : 1;
                bool ok = true;
                int i = 0;
                for (const spJson* key = keys->child; key && ok; key = key->next, ++i) {
                    float time = spJson_childFloat(key, "time", 0);
                    // Missing `angle`, `x` or `y` members give 0.
                    if (rotate)
                        spTimeline_setRotateKey(timeline, i, time,
                                                spJson_childFloat(key, "angle", 0));
                    else
                        spTimeline_setScaleKey(timeline, i, time,
                                               spJson_childFloat(key, "x", 0) * factor,
                                               spJson_childFloat(key, "y", 0) * factor);
                    ok = curve(&timeline->super, i, keys->size, key);
                }
                if (!add(animation, &timeline->super.super, ok)) return false;
            }
        }
        return true;
    }

    // One timeline per member. Key `mix` defaults to 0 here, unlike a constraint's setup mix,
    // which defaults to 1.
    bool readIkTimelines(spAnimation* animation, const spJson* ik) {
        for (const spJson* keys = ik->child; keys; keys = keys->next) {
            // A name the file does not hold drives the first constraint (none: nothing).
            int index = ikIndex(keys->name);
            if (index < 0) index = 0;
            spIkTimeline* timeline = spTimeline_newIk(keys->size);
            if (!timeline) return memory(keys->name);
            timeline->ikConstraintIndex = index;
            bool ok = true;
            int i = 0;
            for (const spJson* key = keys->child; key && ok; key = key->next, ++i) {
                spTimeline_setIkKey(timeline, i, spJson_childFloat(key, "time", 0),
                                    spJson_childFloat(key, "mix", 0),
                                    spJson_childInt(key, "bendPositive", 1) ? 1 : -1);
                ok = curve(&timeline->super, i, keys->size, key);
            }
            if (!add(animation, &timeline->super.super, ok)) return false;
        }
        return true;
    }

    // One deform key's vertices: zeros, the key's values from its offset on, plus the setup
    // vertices of a mesh.
    bool deformKey(const spJson* key, const spAttachment* attachment, int count, float* out) {
        // Example: count 6, offset 2 and vertices [a,b] give [0,0,a·s,b·s,0,0], plus the setup
        // vertices when the attachment is a plain mesh. A skinned mesh keeps the offsets alone.
        std::memset(out, 0, sizeof(float) * (size_t)count);
        const float* setup = attachment->kind == SP_ATTACHMENT_MESH
                                 ? ((const spMeshAttachment*)attachment)->vertices
                                 : nullptr;
        if (const spJson* vertices = listChild(key, "vertices")) {
            int offset = spJson_childInt(key, "offset", 0);
            // The key's values must fit from `offset` up to `count`. An offset equal to `count` is
            // allowed only with an empty list.
            if (offset < 0 || offset > count || vertices->size > count - offset)
                return fail(kInvalid, "offset");
            int i = offset;
            for (const spJson* v = vertices->child; v; v = v->next)
                out[i++] = v->valueFloat * scale;
            if (setup)
                for (i = 0; i < count; ++i) out[i] += setup[i];
        } else if (setup) {
            std::memcpy(out, setup, sizeof(float) * (size_t)count);
        }
        return true;
    }

    // Nested as skin name, then slot name, then attachment name, then keys. Every attachment must
    // exist in the named skin for that slot.
    bool readDeformTimelines(spAnimation* animation, const spJson* ffd) {
        for (const spJson* skinMap = ffd->child; skinMap; skinMap = skinMap->next) {
            const spSkin* skin = this->skin(skinMap->name);
            for (const spJson* slotMap = skinMap->child; slotMap; slotMap = slotMap->next) {
                int slotIndex = this->slotIndex(slotMap->name);
                for (const spJson* keys = slotMap->child; keys; keys = keys->next) {
                    spAttachment* attachment =
                        skin && keys->name ? spSkin_lookup(skin, slotIndex, keys->name) : nullptr;
                    if (!attachment) return fail("Attachment not found: ", keys->name);
                    int count = 0;
                    // A plain mesh deforms its own vertex floats. A skinned mesh deforms one x,y
                    // pair per weight group: 6 weights make 2 groups, so 4 floats. Any other kind
                    // gives 0.
                    if (attachment->kind == SP_ATTACHMENT_MESH)
                        count = ((spMeshAttachment*)attachment)->verticesCount;
                    else if (attachment->kind == SP_ATTACHMENT_SKINNED_MESH)
                        count = ((spSkinnedMeshAttachment*)attachment)->weightsCount / 3 * 2;
                    spDeformTimeline* timeline = spTimeline_newDeform(keys->size, count);
                    float* vertices = SP_NEW_ARRAY(float, count);
                    // One scratch buffer is refilled for every key and freed after the loop. A
                    // failed allocation is reported before any key is read.
                    bool ok = timeline && vertices ? true : memory(keys->name);
                    if (timeline) {
                        timeline->slotIndex = slotIndex;
                        timeline->attachment = attachment;
                    }
                    int i = 0;
                    for (const spJson* key = ok ? keys->child : nullptr; key && ok;
                         key = key->next, ++i) {
                        ok = deformKey(key, attachment, count, vertices);
                        if (ok && !spTimeline_setDeformKey(
                                      timeline, i, spJson_childFloat(key, "time", 0), vertices))
                            ok = memory(keys->name);
                        ok = ok && curve(&timeline->super, i, keys->size, key);
                    }
                    spFree(vertices);
                    // Without a timeline there is nothing for `add` to destroy. With a timeline
                    // but no buffer, `ok` is false and `add` destroys it.
                    if (!timeline) return false;
                    if (!add(animation, &timeline->super.super, ok)) return false;
                }
            }
        }
        return true;
    }

    // The order of one draw-order key: the listed slots moved by their offsets, the others in setup
    // order around them.
    bool drawOrderKey(const spJson* offsets, int* order, int* unchanged) {
        // `order[i]` is the slot drawn at position i; -1 marks a free position. Slots not listed
        // in the key fill the free positions in setup order.
        int slotsCount = data->slotsCount;
        for (int i = 0; i < slotsCount; ++i) order[i] = -1;
        int original = 0, unchangedCount = 0;
        for (const spJson* entry = offsets->child; entry; entry = entry->next) {
            const char* slotName = spJson_childString(entry, "slot", nullptr);
            int slotIndex = this->slotIndex(slotName);
            if (slotIndex < 0) return fail("Slot not found: ", slotName);
            // Listed slots must come in ascending setup order, so every slot skipped before this
            // one is known to be unchanged.
            if (slotIndex < original)
                return fail(kInvalid, "offsets");  // not in ascending setup order
            while (original != slotIndex) unchanged[unchangedCount++] = original++;
            int target = original + spJson_childInt(entry, "offset", 0);
            // The target must be in range and still free. Two slots moved onto one position fail.
            if (target < 0 || target >= slotsCount || order[target] != -1)
                return fail(kInvalid, "offset");
            order[target] = original++;
        }
        while (original < slotsCount) unchanged[unchangedCount++] = original++;
        // Free positions are filled from the back with unchanged slots taken from the end. Example
        // with 3 slots and slot 2 at offset -2: order[0] is 2, unchanged is [0,1], and the result
        // is [2,0,1].
        for (int i = slotsCount - 1; i >= 0; --i)
            if (order[i] == -1 && unchangedCount > 0) order[i] = unchanged[--unchangedCount];
        return true;
    }

    // The two work arrays are sized to the slot count and reused by every key.
    bool readDrawOrder(spAnimation* animation, const spJson* keys) {
        spDrawOrderTimeline* timeline = spTimeline_newDrawOrder(keys->size, data->slotsCount);
        int* order = SP_NEW_ARRAY(int, data->slotsCount);
        int* unchanged = SP_NEW_ARRAY(int, data->slotsCount);
        bool ok = timeline && order && unchanged ? true : memory("draworder");
        int i = 0;
        for (const spJson* key = ok ? keys->child : nullptr; key && ok; key = key->next, ++i) {
            const spJson* offsets = listChild(key, "offsets");
            ok = !offsets || drawOrderKey(offsets, order, unchanged);
            // A key without offsets passes a null order.
            if (ok && !spTimeline_setDrawOrderKey(timeline, i, spJson_childFloat(key, "time", 0),
                                                  offsets ? order : nullptr))
                ok = memory("draworder");
        }
        spFree(order);
        spFree(unchanged);
        if (!timeline) return false;
        return add(animation, &timeline->super, ok);
    }

    // Each key must name a known event. Its int, float and string default to that event's setup
    // values.
    bool readEventTimeline(spAnimation* animation, const spJson* keys) {
        spEventTimeline* timeline = spTimeline_newEvent(keys->size);
        if (!timeline) return memory("events");
        bool ok = true;
        int i = 0;
        for (const spJson* key = keys->child; key && ok; key = key->next, ++i) {
            const char* name = spJson_childString(key, "name", nullptr);
            spEventData* eventData = this->event(name);
            if (!eventData) {
                ok = fail("Event not found: ", name);
                break;
            }
            spEvent* event = spEvent_new(eventData);
            if (!event) {
                ok = memory(name);
                break;
            }
            event->intValue = spJson_childInt(key, "int", eventData->intValue);
            event->floatValue = spJson_childFloat(key, "float", eventData->floatValue);
            const char* text = spJson_childString(key, "string", eventData->stringValue);
            // The key is set before the string is copied, so a failed copy marks the read as
            // failed after the event is already in the timeline.
            spTimeline_setEventKey(timeline, i, spJson_childFloat(key, "time", 0), event);
            if (text && !(event->stringValue = SP_COPY_TEXT(text))) ok = memory(name);
        }
        return add(animation, &timeline->super, ok);
    }

    // Sums the children's child counts. For slots {a:{color,attachment}, b:{color}} that is 2 + 1
    // = 3 timelines.
    static int sizeOfMembers(const spJson* map) {
        int count = 0;
        for (const spJson* child = map ? map->child : nullptr; child; child = child->next)
            count += child->size;
        return count;
    }

    spAnimation* readAnimation(const spJson* root) {
        const spJson* slots = listChild(root, "slots");
        const spJson* bones = listChild(root, "bones");
        const spJson* ik = listChild(root, "ik");
        const spJson* ffd = listChild(root, "ffd");
        const spJson* drawOrder = listChild(root, "draworder");
        const spJson* events = listChild(root, "events");
        // The animation's timeline capacity is: every slot and bone timeline kind, each IK member,
        // one draw-order timeline and one event timeline. Deform timelines add one per attachment
        // under each skin's slots.
        int count = sizeOfMembers(slots) + sizeOfMembers(bones) + (ik ? ik->size : 0) +
                    (drawOrder ? 1 : 0) + (events ? 1 : 0);
        for (const spJson* skin = ffd ? ffd->child : nullptr; skin; skin = skin->next)
            count += sizeOfMembers(skin);
        spAnimation* animation = spAnimation_new(root->name, count);
        if (!animation) {
            memory(root->name);
            return nullptr;
        }
        // The sections are read in this order and stop at the first failure. The partly filled
        // animation is then destroyed along with the timelines already added.
        bool ok = (!slots || readSlotTimelines(animation, slots)) &&
                  (!bones || readBoneTimelines(animation, bones)) &&
                  (!ik || readIkTimelines(animation, ik)) &&
                  (!ffd || readDeformTimelines(animation, ffd)) &&
                  (!drawOrder || readDrawOrder(animation, drawOrder)) &&
                  (!events || readEventTimeline(animation, events));
        if (!ok) {
            spAnimation_destroy(animation);
            return nullptr;
        }
        return animation;
    }

    bool readAnimations(const spJson* root) {
        const spJson* animations = listChild(root, "animations");
        if (!animations) return true;
        // The array is sized to every member, but `animationsCount` counts only the animations
        // kept.
        if (!(data->animations = SP_NEW_ARRAY(spAnimation*, animations->size)))
            return memory("animations");
        for (const spJson* map = animations->child; map; map = map->next) {
            // An unnamed animation records an error and is skipped without a callback.
            if (!map->name) {
                fail(kInvalid, "animations");
                continue;
            }
            // A failed animation is dropped and the read goes on. The callback gets the recorded
            // message, or the out-of-memory prefix when no message is recorded. The reader's
            // `error` can therefore stay set after a read that returns data.
            if (spAnimation* animation = readAnimation(map))
                data->animations[data->animationsCount++] = animation;
            else if (self->animationDropped)
                self->animationDropped(self->animationDroppedContext, map->name,
                                       self->error ? self->error : kOutOfMemory);
        }
        return true;
    }

    bool readSkeleton(const spJson* root) {
        const spJson* skeleton = spJson_child(root, "skeleton");
        // Optional. Width and height are not scaled.
        if (!skeleton) return true;
        const char* hash = spJson_childString(skeleton, "hash", nullptr);
        const char* version = spJson_childString(skeleton, "spine", nullptr);
        if (hash && !(data->hash = SP_COPY_TEXT(hash))) return memory("hash");
        if (version && !(data->version = SP_COPY_TEXT(version))) return memory("spine");
        data->width = spJson_childFloat(skeleton, "width", 0);
        data->height = spJson_childFloat(skeleton, "height", 0);
        return true;
    }
};
}  // namespace

// Starts at scale 1. The loader is borrowed; `ownsLoader` stays unset, so destroying the reader
// leaves the loader alone.
spSkeletonJson* spSkeletonJson_new(spAttachmentLoader* loader) {
    spSkeletonJson* reader = SP_NEW(spSkeletonJson);
    if (!reader) return nullptr;
    reader->scale = 1;
    reader->attachmentLoader = loader;
    return reader;
}

// The reader owns this loader. If the reader cannot be made, the loader is destroyed here.
spSkeletonJson* spSkeletonJson_newForAtlas(spAtlas* atlas) {
    spAtlasAttachmentLoader* loader = spAtlasAttachmentLoader_new(atlas);
    if (!loader) return nullptr;
    spSkeletonJson* reader = spSkeletonJson_new(&loader->super);
    if (!reader) {
        spAttachmentLoader_destroy(&loader->super);
        return nullptr;
    }
    reader->ownsLoader = 1;
    return reader;
}

void spSkeletonJson_destroy(spSkeletonJson* reader) {
    if (!reader) return;
    if (reader->ownsLoader) spAttachmentLoader_destroy(reader->attachmentLoader);
    spFree(reader->error);
    spFree(reader);
}

// Replaces any earlier error. The message keeps up to `kMaxError` chars and the detail gets what
// remains. Example: the 13-char "Missing key: " with a 300-char detail keeps 242 detail chars, 255
// in all. If allocation fails, `error` ends up null.
void spSkeletonJson_fail(spSkeletonJson* reader, const char* message, const char* detail) {
    spFree(reader->error);
    size_t messageLength = std::strlen(message);
    if (messageLength > kMaxError) messageLength = kMaxError;
    size_t detailLength = detail ? std::strlen(detail) : 0;
    if (detailLength > kMaxError - messageLength) detailLength = kMaxError - messageLength;
    reader->error = (char*)spAlloc(messageLength + detailLength + 1, __FILE__, __LINE__);
    if (!reader->error) return;
    std::memcpy(reader->error, message, messageLength);
    if (detailLength) std::memcpy(reader->error + messageLength, detail, detailLength);
    reader->error[messageLength + detailLength] = 0;
}

float spSkeletonJson_hexColor(const char* text, int component) {
    // Expects exactly eight hex digits; component 0 to 3 picks the pair starting at `component*2`.
    // Example: "ff800000" with component 1 reads "80", 128/255 ≈ 0.502. Bad text or a bad
    // component gives -1.
    if (!text || std::strlen(text) != 8 || component < 0 || component > 3) return -1;
    int high = 0, low = 0;
    char c1 = text[component * 2], c2 = text[component * 2 + 1];
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    high = digit(c1);
    low = digit(c2);
    if (high < 0 || low < 0) return -1;
    return (high * 16 + low) / 255.0f;
}

spSkeletonData* spSkeletonJson_readTextLength(spSkeletonJson* reader, const char* text,
                                              int length) {
    // The previous error is cleared, so `error` describes only this read.
    spFree(reader->error);
    reader->error = nullptr;
    spJson* root = spJson_parse(text, length);
    if (!root) {
        if (spJson_lastErrorWasOutOfMemory()) {
            spSkeletonJson_fail(reader, kOutOfMemory, "JSON");
        } else {
            // The text from the failure position on, never past the end of the text.
            const char* at = spJson_lastError();
            // The parse error position is taken to point inside `text`, so the detail covers at
            // most the rest of the text, capped at `kMaxError` chars.
            size_t rest = at ? (size_t)(text + length - at) : 0;
            char detail[kMaxError + 1];
            if (rest > kMaxError) rest = kMaxError;
            if (rest) std::memcpy(detail, at, rest);
            detail[rest] = 0;
            spSkeletonJson_fail(reader, "Invalid skeleton JSON: ", detail);
        }
        return nullptr;
    }
    spSkeletonData* data = spSkeletonData_new();
    if (!data) {
        spJson_destroy(root);
        spSkeletonJson_fail(reader, kOutOfMemory, "skeleton data");
        return nullptr;
    }
    // The scale is captured once, and all five name indexes start empty.
    Reader context{reader, data, reader->scale, {}, {}, {}, {}, {}};
    // This order lets IK constraints and slots find bones, skins find slots, and animations find
    // everything before them. It stops at the first failure.
    bool ok = context.readSkeleton(root) && context.readBones(root) && context.readIk(root) &&
              context.readSlots(root) && context.readSkins(root) && context.readEvents(root) &&
              context.readAnimations(root);
    // The JSON tree is freed before returning, on both success and failure.
    spJson_destroy(root);
    if (!ok) {
        // Whatever was stored so far is freed, because each count covers exactly the entries
        // stored.
        spSkeletonData_destroy(data);
        return nullptr;
    }
    return data;
}

spSkeletonData* spSkeletonJson_readText(spSkeletonJson* reader, const char* text) {
    // A null text is read as length 0.
    return spSkeletonJson_readTextLength(reader, text, text ? (int)std::strlen(text) : 0);
}

spSkeletonData* spSkeletonJson_readFile(spSkeletonJson* reader, const char* path) {
    int length = 0;
    char* text = spHost_readFile(path, &length);
    if (!text) {
        spSkeletonJson_fail(reader, "Unable to read skeleton file: ", path);
        return nullptr;
    }
    spSkeletonData* data = spSkeletonJson_readTextLength(reader, text, length);
    // The file's text is freed once parsing ends, whether or not the read succeeded.
    spFree(text);
    return data;
}
