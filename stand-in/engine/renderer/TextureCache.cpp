/*
 * Maps resolved file paths, or keys given with an image, to textures, holding one reference on
 * each. A synchronous load decodes an image and builds a Texture2D for it. An asynchronous load
 * records a pending entry holding its callback and a retained scheduler, then schedules a one-shot
 * timer under a unique key. When the timer fires, it removes the entry and does a synchronous
 * addImage. Unbinding clears callbacks but leaves the loads scheduled. The destructor unschedules
 * every pending timer before it drops the textures.
 */
#include "renderer/TextureCache.h"

#include <cstdio>
#include <new>
#include <vector>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
// Prefix of the scheduler keys. Together with a counter and the path, it gives each load its own
// key, so two loads of one file schedule two timers.
const char kAsyncPrefix[] = "TextureCache.async:";
}

TextureCache::~TextureCache() {
    for (auto& [key, load] : _pending) {
        // Unscheduled first, so no timer fires into a destroyed cache, and then the reference
        // taken at scheduling is dropped.
        load.scheduler->unschedule(key, this);
        load.scheduler->release();
    }
    removeAllTextures();
}

std::string TextureCache::keyOf(const std::string& path) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A name that FileUtils cannot resolve stays as given, so keys handed over with an image can
    // still be matched.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string key = keyOf(path);
    if (Texture2D* cached = getTextureForKey(key)) {
        return cached;
    }
    Image image;
    // The key is empty only when the path is empty and resolves to nothing.
    if (key.empty() || !image.initWithImageFile(key)) {
        return nullptr;
    }
    // The texture is stored under the resolved key, so a later lookup by any name that resolves to
    // the same file hits the cache.
    return addImage(&image, key);
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) {
        return nullptr;
    }
    // The key as it stands: an image's key is no file name to resolve.
    const auto found = _textures.find(key);
    if (found != _textures.end()) {
        return found->second;
    }
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initWithImage(image)) {
        delete texture;
        return nullptr;
    }
    _textures[key] = texture;  // the cache's reference
    return texture;
}

void TextureCache::addImageAsync(const std::string& path,
                                 const std::function<void(Texture2D*)>& callback) {
    // A texture already cached, or a file that is not there, is answered at once.
    const std::string file = keyOf(path);
    if (Texture2D* cached = getTextureForKey(file)) {
        if (callback) callback(cached);
        return;
    }
    if (file.empty() || !FileUtils::getInstance()->isFileExist(file)) {
        if (callback) callback(nullptr);
        return;
    }
    // For example, the third async load of "a.png" gets the key "TextureCache.async:3:a.png".
    const std::string key = kAsyncPrefix + std::to_string(++_nextAsync) + ":" + path;
    // The load waits on the director's scheduler of now: one a script set since an earlier load
    // started runs the frames from here on.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Retained so the pointer in the pending entry outlives a scheduler swap on the director. The
    // timer or the destructor gives this reference up.
    scheduler->retain();
    _pending[key] = {file, callback, scheduler};
    scheduler->schedule(
        [this, key, path](float) {
            // The callback is moved out and the entry erased before loading. A callback that
            // starts another load or unbinds therefore no longer sees this entry.
            auto found = _pending.find(key);
            if (found != _pending.end()) {
                auto done = std::move(found->second.callback);
                Scheduler* waitedOn = found->second.scheduler;
                _pending.erase(found);
                Texture2D* texture = addImage(path);
                if (done) done(texture);
                waitedOn->autorelease();  // it is running this timer
            }
        },
        this, 0, 0, 0, false, key);
}

void TextureCache::unbindImageAsync(const std::string& filename) {
    const std::string file = keyOf(filename);
    for (auto& [key, load] : _pending)
        if (load.file == file) load.callback = nullptr;
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [key, load] : _pending) load.callback = nullptr;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = _textures.find(key);
    // A miss on the key as given retries it resolved, so a bare file name finds a texture cached
    // under its full path.
    if (found == _textures.end()) found = _textures.find(keyOf(key));
    return found == _textures.end() ? nullptr : found->second;
}

bool TextureCache::reloadTexture(const std::string& fileName) {
    const std::string key = keyOf(fileName);
    Texture2D* texture = getTextureForKey(key);
    if (!texture) {
        // A file not yet cached is simply loaded, and the result reports whether that load worked.
        return addImage(fileName) != nullptr;
    }
    Image image;
    // Reinitialises the same Texture2D object, so every holder of the pointer sees the new pixels.
    // The result is false when decoding or texture init fails.
    return image.initWithImageFile(key) && texture->initWithImage(&image);
}

void TextureCache::removeAllTextures() {
    // Moving the map out first means that anything a release triggers sees an empty cache, not a
    // map being iterated. The clear leaves the moved-from map in a known empty state.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference, so nothing else is using the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next iterator, which keeps the loop valid while entries are
            // removed.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = _textures.find(key);
    // Same fallback as getTextureForKey: the key as given, then resolved.
    if (found == _textures.end()) found = _textures.find(keyOf(key));
    if (found != _textures.end()) {
        Texture2D* texture = found->second;
        _textures.erase(found);
        texture->release();
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    unsigned long bytes = 0;
    for (const auto& [key, tex] : _textures) {
        // Estimated size: 256 x 128 at 32 bpp gives 256 * 128 * 32 / 8 = 131072 bytes, listed as
        // 128 KB.
        const unsigned long size = static_cast<unsigned long>(tex->getPixelsWide()) *
                                   tex->getPixelsHigh() * tex->getBitsPerPixelForFormat() / 8;
        bytes += size;
        info += "\"" + key + "\" rc=" + std::to_string(tex->getReferenceCount()) +
                " id=" + std::to_string(tex->getName()) + " " +
                std::to_string(tex->getPixelsWide()) + " x " +
                std::to_string(tex->getPixelsHigh()) + " @ " +
                std::to_string(tex->getBitsPerPixelForFormat()) + " bpp => " +
                std::to_string(size / 1024) + " KB\n";
    }
    char megabytes[32];  // two decimals
    // For example, 3145728 bytes prints as "3.00".
    std::snprintf(megabytes, sizeof megabytes, "%.2f", bytes / (1024.0 * 1024.0));
    return info + "TextureCache dumpDebugInfo: " + std::to_string(_textures.size()) +
           " textures, for " + std::to_string(bytes / 1024) + " KB (" + megabytes + " MB)\n";
}

std::string TextureCache::getDescription() const {
    return "<TextureCache | Number of textures = " + std::to_string(_textures.size()) + ">";
}

}  // namespace cocos2d
