#pragma once
// The keyed store of loaded textures. Keys are full paths (or the key a caller gives with an
// image). Asynchronous loads complete on a later frame, on the main thread, through the scheduler
// the director had when each load started; a cache that goes away first drops its pending loads.

#include <functional>
#include <map>
#include <string>

#include "base/Ref.h"

namespace cocos2d {

class Image;
class Scheduler;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache() = default;
    ~TextureCache() override;

    Texture2D* addImage(const std::string& path);
    Texture2D* addImage(Image* image, const std::string& key);
    // Loads the image and calls back with its texture (null when it does not load) on the next
    // frame. A file unbound before then (by any name of the same file) is not called back.
    void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();
    void waitForQuit() {}

    Texture2D* getTextureForKey(const std::string& key) const;
    bool reloadTexture(const std::string& fileName);
    void removeAllTextures();
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    std::string getCachedTextureInfo() const;
    virtual std::string getDescription() const;
    std::size_t getPendingAsyncCount() const { return _pending.size(); }

private:
    std::string keyOf(const std::string& path) const;
    std::map<std::string, Texture2D*> _textures;
    struct PendingLoad {
        std::string file;  // the full path, as unbinding names it
        std::function<void(Texture2D*)> callback;
        Scheduler* scheduler;  // retained: where the load waits (it goes with the cache)
    };
    std::map<std::string, PendingLoad> _pending;  // by the scheduler key
    unsigned _nextAsync = 0;
};

}  // namespace cocos2d
