#pragma once

#include "skeletal-animation/Attachment.h"

struct spSkin;
struct spAttachmentLoader;

struct spAttachmentLoaderOps {
    spAttachment* (*make)(spAttachmentLoader* loader, spSkin* skin, int kind, const char* name,
                          const char* path);
    void (*dispose)(spAttachmentLoader* loader);  // frees what the kind owns, not the record
};

// Base of every attachment loader: makes attachments for the skeleton reader and keeps its last
// failure.
struct spAttachmentLoader {
    char* errorMessage;
    char* errorDetail;
    const spAttachmentLoaderOps* ops;
};

// Clears both error texts, then makes the attachment (null on failure, with the error texts set).
spAttachment* spAttachmentLoader_make(spAttachmentLoader* loader, spSkin* skin, int kind,
                                      const char* name, const char* path);
void spAttachmentLoader_fail(spAttachmentLoader* loader, const char* message, const char* detail);
void spAttachmentLoader_failUnknownType(spAttachmentLoader* loader, int kind);
void spAttachmentLoader_destroy(spAttachmentLoader* loader);
