#pragma once

#include "skeletal-animation/AttachmentLoader.h"

struct spAtlas;

// Makes attachments bound to the named rects of an atlas (not owned).
struct spAtlasAttachmentLoader {
    spAttachmentLoader super;
    spAtlas* atlas;
};

spAtlasAttachmentLoader* spAtlasAttachmentLoader_new(spAtlas* atlas);
