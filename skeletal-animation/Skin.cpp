/*
 * Stores a skin's attachments keyed by slot index and name, in a linked list with a hash index
 * beside it when spSkin_new could allocate one. spSkin_store links each entry at the front only
 * after the index accepts it, so list and index agree; spSkin_lookup uses the index when there is
 * one and walks the list otherwise. spSkin_attachTo swaps in this skin's attachments where a
 * skeleton still shows an old skin's.
 */
#include "skeletal-animation/Skin.h"

#include <cstring>

#include <new>

#include "skeletal-animation/Attachment.h"
#include "skeletal-animation/HashIndex.h"
#include "skeletal-animation/Skeleton.h"
#include "skeletal-animation/Slot.h"
#include "skeletal-animation/extension.h"

struct spSkinEntryIndex {
    sp_index::HashIndex<spSkinEntry*, nullptr> table;
};

namespace {
uint32_t keyHash(int slotIndex, const char* name) {
    // The slot index enters through hashText's second argument, so the hash covers both parts that
    // sameKey compares.
    return sp_index::hashText(name, (uint32_t)slotIndex * 0x9e3779b9u);
}

auto sameKey(int slotIndex, const char* name) {
    return [=](const spSkinEntry* entry) {
        return entry->slotIndex == slotIndex && std::strcmp(entry->name, name) == 0;
    };
}

void dropIndex(spSkin* skin) {
    if (!skin->index) return;
    // The index was built with placement new in an spAlloc block, so it is destroyed by hand and
    // returned with spFree rather than delete.
    skin->index->~spSkinEntryIndex();
    spFree(skin->index);
    skin->index = nullptr;
}
}  // namespace

spSkin* spSkin_new(const char* name) {
    spSkin* skin = SP_NEW_NAMED(spSkin, name);
    if (!skin) return nullptr;
    void* block = spAlloc(sizeof(spSkinEntryIndex), __FILE__, __LINE__);
    if (!block) {
        // The skin still has a null index here, which spSkin_destroy accepts.
        spSkin_destroy(skin);
        return nullptr;
    }
    skin->index = new (block) spSkinEntryIndex();
    return skin;
}

void spSkin_destroy(spSkin* skin) {
    if (!skin) return;
    dropIndex(skin);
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
    // The index keys on the entry's own copy of the name, not the caller's; when put fails nothing
    // is linked and the attachment stays with the caller.
    if (skin->index && !skin->index->table.put(keyHash(slotIndex, entry->name), entry,
                                               sameKey(slotIndex, entry->name), false)) {
        spFree(entry->name);
        spFree(entry);
        return 0;
    }
    entry->next = skin->entries;
    skin->entries = entry;
    return 1;
}

spAttachment* spSkin_lookup(const spSkin* skin, int slotIndex, const char* name) {
    if (skin->index) {
        const spSkinEntry* entry =
            skin->index->table.find(keyHash(slotIndex, name), sameKey(slotIndex, name));
        return entry ? entry->attachment : nullptr;
    }
    for (const spSkinEntry* entry = skin->entries; entry; entry = entry->next)
        if (entry->slotIndex == slotIndex && std::strcmp(entry->name, name) == 0)
            return entry->attachment;
    return nullptr;
}

void spSkin_attachTo(const spSkin* skin, spSkeleton* skeleton, const spSkin* oldSkin) {
    // Example: oldSkin holds (3, "head") -> A and slot 3 shows A; when this skin holds (3, "head")
    // -> B, slot 3 gets B, otherwise it keeps A. A slot showing anything else is left alone.
    for (const spSkinEntry* entry = oldSkin->entries; entry; entry = entry->next) {
        if (entry->slotIndex < 0 || entry->slotIndex >= skeleton->slotsCount) continue;
        spSlot* slot = skeleton->slots[entry->slotIndex];
        if (slot->attachment != entry->attachment) continue;
        spAttachment* attachment = spSkin_lookup(skin, entry->slotIndex, entry->name);
        if (attachment) spSlot_attach(slot, attachment);
    }
}
