#pragma once

struct spAttachment;
struct spSkeleton;

struct spSkinEntry {
    int slotIndex;
    char* name;                // the key the attachment was stored under
    spAttachment* attachment;  // owned
    spSkinEntry* next;
};

struct spSkinEntryIndex;

struct spSkin {
    char* name;
    spSkinEntry* entries;     // most recently stored first
    spSkinEntryIndex* index;  // the newest entry per (slot index, name); null: lookups walk the
                              // list (a skin not made by spSkin_new)
};

spSkin* spSkin_new(const char* name);
void spSkin_destroy(spSkin* skin);
// Puts a new entry at the front. On success the skin owns the attachment and 1 is returned; when
// out of memory 0 is returned and the caller keeps the attachment.
int spSkin_store(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment);
spAttachment* spSkin_lookup(const spSkin* skin, int slotIndex, const char* name);
// For every entry of oldSkin whose slot shows exactly that entry's attachment, attaches this skin's
// attachment stored under the same slot index and name, when there is one.
void spSkin_attachTo(const spSkin* skin, spSkeleton* skeleton, const spSkin* oldSkin);
