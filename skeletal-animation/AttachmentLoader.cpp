/*
 * Keeps the error texts shared by attachment loaders and routes make and dispose through each
 * loader's operations table.
 */
#include "skeletal-animation/AttachmentLoader.h"

#include <cstdio>

#include "skeletal-animation/extension.h"

namespace {
void clearErrors(spAttachmentLoader* loader) {
    spFree(loader->errorMessage);
    spFree(loader->errorDetail);
    loader->errorMessage = nullptr;
    loader->errorDetail = nullptr;
}
}  // namespace

spAttachment* spAttachmentLoader_make(spAttachmentLoader* loader, spSkin* skin, int kind,
                                      const char* name, const char* path) {
    // Texts from an earlier call are cleared first, so after a failure they describe this call
    // only.
    clearErrors(loader);
    return loader->ops->make(loader, skin, kind, name, path);
}

void spAttachmentLoader_fail(spAttachmentLoader* loader, const char* message, const char* detail) {
    clearErrors(loader);
    loader->errorMessage = SP_COPY_TEXT(message);
    loader->errorDetail = SP_COPY_TEXT(detail);
}

void spAttachmentLoader_failUnknownType(spAttachmentLoader* loader, int kind) {
    // Sixteen bytes hold any 32-bit int in decimal, with its sign and terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", kind);
    spAttachmentLoader_fail(loader, "Unknown attachment type: ", number);
}

void spAttachmentLoader_destroy(spAttachmentLoader* loader) {
    if (!loader) return;
    // The kind's dispose runs while the record still exists; the base's texts and the record are
    // freed after it.
    if (loader->ops && loader->ops->dispose) loader->ops->dispose(loader);
    clearErrors(loader);
    spFree(loader);
}
