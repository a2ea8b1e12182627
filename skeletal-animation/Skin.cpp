#include "skeletal-animation/Skin.h"

#include <cstring>

#include "skeletal-animation/Attachment.h"
#include "skeletal-animation/Skeleton.h"
#include "skeletal-animation/Slot.h"
#include "skeletal-animation/extension.h"

spSkin* spSkin_new(const char* name) { return SP_NEW_NAMED(spSkin, name); }

void spSkin_destroy(spSkin* skin) {
    if (!skin) return;
    for (spSkinEntry* entry = skin->entries; entry;) {
        spSkinEntry* next = entry->next;
        spAttachment_destroy(entry->attachment);
        spFree(entry->name);
        spFree(entry);
        entry = next;
    }
    spFree(skin->name);
    spFree(skin);
}

int spSkin_store(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment) {
    spSkinEntry* entry = SP_NEW(spSkinEntry);
    if (!entry) return 0;
    entry->name = SP_COPY_TEXT(name);
    if (!entry->name) {
        spFree(entry);
        return 0;
    }
    entry->slotIndex = slotIndex;
    entry->attachment = attachment;
    entry->next = skin->entries;
    skin->entries = entry;
    return 1;
}

spAttachment* spSkin_lookup(const spSkin* skin, int slotIndex, const char* name) {
    for (const spSkinEntry* entry = skin->entries; entry; entry = entry->next)
        if (entry->slotIndex == slotIndex && std::strcmp(entry->name, name) == 0)
            return entry->attachment;
    return nullptr;
}

void spSkin_attachTo(const spSkin* skin, spSkeleton* skeleton, const spSkin* oldSkin) {
    for (const spSkinEntry* entry = oldSkin->entries; entry; entry = entry->next) {
        if (entry->slotIndex < 0 || entry->slotIndex >= skeleton->slotsCount) continue;
        spSlot* slot = skeleton->slots[entry->slotIndex];
        if (slot->attachment != entry->attachment) continue;
        spAttachment* attachment = spSkin_lookup(skin, entry->slotIndex, entry->name);
        if (attachment) spSlot_attach(slot, attachment);
    }
}
