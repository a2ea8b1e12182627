/*
 * Keeps a process-wide map from frame names to retained sprite frames, filled from property-list
 * sprite sheets. A sheet is read into a value map and its texture is loaded through the director's
 * texture cache. addFrames then turns each entry of the sheet's frames dictionary into a frame,
 * using the layout given by metadata format 0 to 3, and also records format 3 aliases. A set of
 * loaded plist paths stops a file from being added twice, and the removal functions release the
 * cache's reference to each frame they drop.
 */
#include "2d/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/PropertyList.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

SpriteFrameCache* g_cache = nullptr;

// "{x,y}" and "{{x,y},{w,h}}": the first four numbers in order, missing ones 0, in one pass over
// the text. A number outside the float range reads as 0.
std::vector<float> numbers_of(const std::string& text) {
    std::vector<float> out;
    const char* p = text.data();
    const char* const end = p + text.size();
    // Example: "{{2,3},{40,50}}" gives 2, 3, 40, 50, while "{+5,-1}" gives 5, -1, 0, 0; braces and
    // commas are skipped one character at a time.
    while (p < end && out.size() < 4) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            const char* start = c == '+' ? p + 1 : p;  // the parser takes no plus sign
            float value = 0;
            const auto [next, error] = std::from_chars(start, end, value);
            // A sign or dot that starts no number, such as a lone "-", is skipped as a single
            // character.
            if (next == start) {
                ++p;
                continue;
            }
            // When the value is out of range, from_chars still moves past the number, so 0 is
            // stored and the scan resumes after it.
            out.push_back(error == std::errc() ? value : 0.0f);
            p = next;
        } else {
            ++p;
        }
    }
    out.resize(4, 0.0f);
    return out;
}

Vec2 point_of(const Value& v) {
    const auto n = numbers_of(v.asString());
    return Vec2(n[0], n[1]);
}

Size size_of(const Value& v) {
    const auto n = numbers_of(v.asString());
    return Size(n[0], n[1]);
}

Rect rect_of(const Value& v) {
    const auto n = numbers_of(v.asString());
    return Rect(n[0], n[1], n[2], n[3]);
}

const Value& field(const ValueMap& map, const char* key) {
    // A missing key yields a default Value kept in a static, so the returned reference stays
    // valid.
    static const Value none;
    auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

const ValueMap& map_field(const ValueMap& map, const char* key) {
    // Anything that is not a map reads as an empty map, so loops over the result simply do
    // nothing.
    static const ValueMap none;
    const Value& v = field(map, key);
    return v.getType() == Value::Type::MAP ? v.asValueMap() : none;
}

std::string sibling(const std::string& plist, const std::string& name) {
    // The texture name is resolved relative to the plist's full path, or to the plist name as
    // given when that path cannot be found.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return FileUtils::getInstance()->fullPathFromRelativeFile(name, full.empty() ? plist : full);
}

ValueMap read_sheet(const std::string& plist) {
    return FileUtils::getInstance()->getValueMapFromFile(plist);
}

// The sheet's texture through the director's cache; null, with a log line, when it does not load.
Texture2D* sheet_texture(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) log("SpriteFrameCache: couldn't load texture %s", file.c_str());
    return texture;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use; destroyInstance clears the pointer before releasing, so a later call
    // builds a new cache.
    if (!g_cache) g_cache = new SpriteFrameCache();
    return g_cache;
}

void SpriteFrameCache::destroyInstance() {
    if (g_cache) {
        SpriteFrameCache* cache = g_cache;
        g_cache = nullptr;
        cache->release();
    }
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addFrames(const ValueMap& sheet, Texture2D* texture) {
    const int format = field(map_field(sheet, "metadata"), "format").asInt();
    // Sheets whose metadata format falls outside 0 to 3 add nothing.
    if (format < 0 || format > 3) return;
    for (const auto& [name, value] : map_field(sheet, "frames")) {
        // A name already in the cache keeps its existing frame, and the sheet's entry for it is
        // ignored.
        if (value.getType() != Value::Type::MAP || _frames.count(name)) continue;
        const ValueMap& f = value.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        if (format == 0) {
            rect = Rect(field(f, "x").asFloat(), field(f, "y").asFloat(),
                        field(f, "width").asFloat(), field(f, "height").asFloat());
            offset = Vec2(field(f, "offsetX").asFloat(), field(f, "offsetY").asFloat());
            // Original sizes here are whole pixels, their sign dropped.
            const auto whole = [&f](const char* key) {
                // Example: an originalWidth of -64 becomes 64.
                return std::fabs(static_cast<float>(field(f, key).asInt()));
            };
            original = Size(whole("originalWidth"), whole("originalHeight"));
        } else if (format == 3) {
            const Size size = size_of(field(f, "spriteSize"));
            rect = rect_of(field(f, "textureRect"));
            // A positive spriteSize replaces the size read from textureRect; otherwise
            // textureRect's own size stays.
            rect.size = size.width > 0 ? size : rect.size;
            offset = point_of(field(f, "spriteOffset"));
            original = size_of(field(f, "spriteSourceSize"));
            rotated = field(f, "textureRotated").asBool();
            const Value& aliases = field(f, "aliases");
            if (aliases.getType() == Value::Type::VECTOR) {
                for (const Value& alias : aliases.asValueVector()) {
                    const std::string aliasName = alias.asString();
                    // A duplicate alias is logged and then pointed at this frame.
                    if (_aliases.count(aliasName))
                        log("SpriteFrameCache: an alias named '%s' already exists",
                            aliasName.c_str());
                    _aliases[aliasName] = name;
                }
            }
        } else {
            rect = rect_of(field(f, "frame"));
            offset = point_of(field(f, "offset"));
            original = size_of(field(f, "sourceSize"));
            // Formats 1 and 2 share their keys, but only format 2 reads the rotated flag.
            rotated = format == 2 && field(f, "rotated").asBool();
        }
        if (SpriteFrame* frame =
                SpriteFrame::createWithTexture(texture, rect, rotated, offset, original))
            addSpriteFrame(frame, name);
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A path is recorded only after its texture loads, so a sheet that failed can be tried again.
    if (_loadedFiles.count(plist)) return;
    const ValueMap sheet = read_sheet(plist);
    if (sheet.empty()) return;
    std::string texture = field(map_field(sheet, "metadata"), "textureFileName").asString();
    if (texture.empty()) {
        const auto dot = plist.rfind('.');
        // With no texture name in the metadata, the plist's extension is swapped for .png, so
        // "ui/icons.plist" gives "ui/icons.png".
        texture = plist.substr(0, dot) + ".png";
    } else {
        texture = sibling(plist, texture);
    }
    // A sheet whose texture does not load adds no frames.
    if (Texture2D* loaded = sheet_texture(texture)) {
        addFrames(sheet, loaded);
        _loadedFiles.insert(plist);
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFileName) {
    if (_loadedFiles.count(plist)) return;
    if (Texture2D* texture = sheet_texture(textureFileName))
        addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // In this form the plist is marked as loaded even when reading it yields no frames.
    if (_loadedFiles.count(plist) || !texture) return;
    addFrames(read_sheet(plist), texture);
    _loadedFiles.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent,
                                                      Texture2D* texture) {
    if (!texture) return;
    // Content passed in directly is never recorded in the loaded set, so it can be added again;
    // names already present are still skipped.
    addFrames(plist::read_map(plistContent.data(), plistContent.size()), texture);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame) return;
    // The new frame is retained before the old entry is released, so re-adding a frame under its
    // own name keeps it alive.
    frame->retain();
    auto found = _frames.find(frameName);
    if (found != _frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        _frames[frameName] = frame;
    }
}

// An exact frame name wins over an alias with the same text; the frame returned is not retained
// for the caller.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    if (found == _frames.end()) {
        auto alias = _aliases.find(name);
        if (alias != _aliases.end()) found = _frames.find(alias->second);
    }
    return found == _frames.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps are emptied before any release, so a frame destroyed here finds the cache already
    // clear.
    auto frames = std::move(_frames);
    _frames.clear();
    _aliases.clear();
    _loadedFiles.clear();
    for (auto& entry : frames) entry.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of one means the reference the cache took in addSpriteFrame is the only one
        // left.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    _loadedFiles.clear();
}

bool SpriteFrameCache::eraseFrame(const std::string& name) {
    auto found = _frames.find(name);
    if (found == _frames.end()) return false;
    SpriteFrame* frame = found->second;
    _frames.erase(found);
    frame->release();
    return true;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    auto alias = _aliases.find(name);
    // An alias name is resolved to the frame it points at before erasing.
    eraseFrame(alias == _aliases.end() ? name : alias->second);
    forgetLoadedFiles();
}

bool SpriteFrameCache::removeFrames(const ValueMap& sheet) {
    bool removed = false;
    // The |= form, rather than ||, makes sure every frame name in the sheet is erased and not only
    // the first one found.
    for (const auto& entry : map_field(sheet, "frames")) removed |= eraseFrame(entry.first);
    return removed;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The sheet is read again to learn its frame names; the plist leaves the loaded set whether or
    // not any frame was removed.
    if (removeFrames(read_sheet(plist))) forgetLoadedFiles();
    _loadedFiles.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent) {
    if (removeFrames(plist::read_map(plistContent.data(), plistContent.size())))
        forgetLoadedFiles();
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    if (!texture) return;
    bool removed = false;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A frame made from a file that has no texture yet loads its texture here through
        // getTexture.
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) forgetLoadedFiles();
}

}  // namespace cocos2d
