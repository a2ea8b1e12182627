/*
 * Builds and frees the shared base record of attachments, and sends destruction to each kind's
 * operations.
 */
#include "skeletal-animation/Attachment.h"

#include "skeletal-animation/extension.h"

spAttachment* spAttachment_create(size_t size, const char* name, spAttachmentKind kind,
                                  const spAttachmentOps* ops) {
    // The whole record is zero-filled, so the kind's fields stay zero until its constructor sets
    // them.
    spAttachment* attachment = (spAttachment*)spAllocZeroed(1, size, __FILE__, __LINE__);
    if (!attachment) return nullptr;
    attachment->name = SP_COPY_TEXT(name);
    if (!attachment->name) {
        spFree(attachment);
        return nullptr;
    }
    attachment->kind = kind;
    attachment->ops = ops;
    return attachment;
}

void spAttachment_free(spAttachment* attachment) {
    spFree(attachment->name);
    spFree(attachment);
}

void spAttachment_destroy(spAttachment* attachment) {
    // Null does nothing; the kind's destroy decides what else is freed.
    if (attachment) attachment->ops->destroy(attachment);
}
