// Reads skeleton JSON text into shared setup data, making attachments through an attachment loader.
#pragma once

struct spAtlas;
struct spAttachmentLoader;
struct spSkeletonData;

struct spSkeletonJson {
    float scale;  // applied to lengths, positions, sizes and vertex coordinates only
    spAttachmentLoader* attachmentLoader;
    char* error;  // the text of the last failure, or null
    int ownsLoader;
    // When set, told of every animation dropped because it cannot be read, with its name and the
    // error text that dropped it (the reader itself logs nothing).
    void (*animationDropped)(void* context, const char* animation, const char* error);
    void* animationDroppedContext;
};

spSkeletonJson* spSkeletonJson_new(spAttachmentLoader* loader);
// Reads attachments from the atlas through a loader the reader owns.
spSkeletonJson* spSkeletonJson_newForAtlas(spAtlas* atlas);
void spSkeletonJson_destroy(spSkeletonJson* reader);

// Null on failure with the error text set. An animation that cannot be read is dropped: the data is
// still returned and the error text describes the last dropped animation.
spSkeletonData* spSkeletonJson_readFile(spSkeletonJson* reader, const char* path);
spSkeletonData* spSkeletonJson_readText(spSkeletonJson* reader, const char* text);
spSkeletonData* spSkeletonJson_readTextLength(spSkeletonJson* reader, const char* text, int length);

// Stores message followed by detail (when given), cut to at most 255 characters.
void spSkeletonJson_fail(spSkeletonJson* reader, const char* message, const char* detail);
// Component 0 r, 1 g, 2 b, 3 a of an 8-digit hex colour, 0..1; -1 when unreadable.
float spSkeletonJson_hexColor(const char* text, int component);
