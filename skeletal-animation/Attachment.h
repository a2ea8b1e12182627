#pragma once

#include <cstddef>

enum spAttachmentKind {
    SP_ATTACHMENT_REGION = 0,
    SP_ATTACHMENT_BOUNDING_BOX = 1,
    SP_ATTACHMENT_MESH = 2,
    SP_ATTACHMENT_SKINNED_MESH = 3,
};

struct spAttachment;

struct spAttachmentOps {
    void (*destroy)(spAttachment* attachment);
};

// Base of every attachment; each kind's record starts with it.
struct spAttachment {
    char* name;
    spAttachmentKind kind;
    const spAttachmentOps* ops;
};

// Makes a zero-filled record of size bytes with the base filled in; null when out of memory.
spAttachment* spAttachment_create(size_t size, const char* name, spAttachmentKind kind,
                                  const spAttachmentOps* ops);
// Frees the base's name and the record (for the kinds' destroy operations).
void spAttachment_free(spAttachment* attachment);
// Destroys any attachment through its kind's operation.
void spAttachment_destroy(spAttachment* attachment);
