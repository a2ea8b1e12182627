/*
 * Makes attachments for the generic loader from an atlas. Bounding boxes need nothing from the
 * atlas, while regions, meshes and skinned meshes are bound to the rect whose name equals the
 * attachment's path. The operations table routes make to makeFromAtlas, and every failure is
 * reported through the loader's error texts with a null result.
 */
#include "skeletal-animation/AtlasAttachmentLoader.h"

#include "skeletal-animation/Atlas.h"
#include "skeletal-animation/BoundingBoxAttachment.h"
#include "skeletal-animation/MeshAttachment.h"
#include "skeletal-animation/RegionAttachment.h"
#include "skeletal-animation/SkinnedMeshAttachment.h"
#include "skeletal-animation/extension.h"

namespace {
// Copies the rect's placement into a mesh-like attachment (mesh or skinned mesh).
template <typename Mesh>
void bindRect(Mesh* mesh, spAtlasRect* rect) {
    // The attachment keeps a pointer to the rect rather than a copy, so the atlas has to outlive
    // it.
    mesh->rendererObject = rect;
    mesh->regionU = rect->u, mesh->regionV = rect->v, mesh->regionU2 = rect->u2,
    mesh->regionV2 = rect->v2;
    mesh->regionRotate = rect->rotate;
    mesh->regionOffsetX = rect->offsetX, mesh->regionOffsetY = rect->offsetY;
    mesh->regionWidth = rect->width, mesh->regionHeight = rect->height;
    mesh->regionOriginalWidth = rect->originalWidth,
    mesh->regionOriginalHeight = rect->originalHeight;
}

spAttachment* outOfMemory(spAttachmentLoader* loader, const char* name) {
    spAttachmentLoader_fail(loader, "Out of memory: ", name);
    return nullptr;
}

spAttachment* makeFromAtlas(spAttachmentLoader* loader, spSkin*, int kind, const char* name,
                            const char* path) {
    auto* self = (spAtlasAttachmentLoader*)loader;
    // Bounding boxes are handled first because they need no rect.
    if (kind == SP_ATTACHMENT_BOUNDING_BOX) {
        spBoundingBoxAttachment* box = spBoundingBoxAttachment_new(name);
        return box ? &box->super : outOfMemory(loader, name);
    }
    if (kind != SP_ATTACHMENT_REGION && kind != SP_ATTACHMENT_MESH &&
        kind != SP_ATTACHMENT_SKINNED_MESH) {
        // Any kind outside the four gives an "Unknown attachment type" error with the number.
        spAttachmentLoader_failUnknownType(loader, kind);
        return nullptr;
    }
    // Without an atlas every lookup fails, which reports "Region not found".
    spAtlasRect* rect = self->atlas ? spAtlas_lookupRect(self->atlas, path) : nullptr;
    if (!rect) {
        spAttachmentLoader_fail(loader, "Region not found: ", path);
        return nullptr;
    }
    if (kind == SP_ATTACHMENT_REGION) {
        spRegionAttachment* region = spRegionAttachment_new(name);
        if (!region) return outOfMemory(loader, name);
        region->rendererObject = rect;
        // Region UVs go through spRegionAttachment_setUVs together with the rotate flag, whereas
        // bindRect copies mesh UVs unchanged.
        spRegionAttachment_setUVs(region, rect->u, rect->v, rect->u2, rect->v2, rect->rotate);
        region->regionOffsetX = rect->offsetX, region->regionOffsetY = rect->offsetY;
        region->regionWidth = rect->width, region->regionHeight = rect->height;
        region->regionOriginalWidth = rect->originalWidth,
        region->regionOriginalHeight = rect->originalHeight;
        return &region->super;
    }
    if (kind == SP_ATTACHMENT_MESH) {
        spMeshAttachment* mesh = spMeshAttachment_new(name);
        if (!mesh) return outOfMemory(loader, name);
        bindRect(mesh, rect);
        return &mesh->super;
    }
    spSkinnedMeshAttachment* mesh = spSkinnedMeshAttachment_new(name);
    if (!mesh) return outOfMemory(loader, name);
    bindRect(mesh, rect);
    return &mesh->super;
}

// There is no dispose, so destroying this loader frees only its record and error texts, never the
// atlas.
const spAttachmentLoaderOps kAtlasLoaderOps = {makeFromAtlas, nullptr};
}  // namespace

spAtlasAttachmentLoader* spAtlasAttachmentLoader_new(spAtlas* atlas) {
    spAtlasAttachmentLoader* self = SP_NEW(spAtlasAttachmentLoader);
    if (!self) return nullptr;
    self->super.ops = &kAtlasLoaderOps;
    self->atlas = atlas;
    return self;
}
