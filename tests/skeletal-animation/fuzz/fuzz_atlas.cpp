// Feeds arbitrary bytes to the atlas reader and the atlas attachment loader.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzz::installHooks();
    // Pages resolve under pages/, so a page named missing.png is refused by the fuzz hook, and the
    // failed-load path runs too.
    spAtlas* atlas = spAtlas_parse((const char*)bytes, (int)size, "pages", nullptr);
    if (!atlas) return 0;
    spAtlasAttachmentLoader* loader = spAtlasAttachmentLoader_new(atlas);
    for (const spAtlasRect* rect = atlas->rects; rect && loader; rect = rect->next) {
        // Kinds go one past SKINNED_MESH so the unknown-type error is reached. The rect's own name
        // serves as the path, so lookups find it.
        for (int kind = SP_ATTACHMENT_REGION; kind <= SP_ATTACHMENT_SKINNED_MESH + 1; ++kind) {
            spAttachment* attachment =
                spAttachmentLoader_make(&loader->super, nullptr, kind, rect->name, rect->name);
            if (attachment && attachment->kind == SP_ATTACHMENT_REGION)
                spRegionAttachment_updateOffset((spRegionAttachment*)attachment);
            spAttachment_destroy(attachment);
        }
    }
    // The loop condition and this check both skip a null loader.
    if (loader) spAttachmentLoader_destroy(&loader->super);
    spAtlas_destroy(atlas);
    return 0;
}
