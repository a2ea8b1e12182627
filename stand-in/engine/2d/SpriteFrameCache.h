#pragma once
// The named sprite frames of loaded sprite sheets. A sheet is a property list: a "frames"
// dictionary (frame name -> rectangle, rotation, offset, original size, in any of the four
// format versions) and "metadata" naming the texture file. A sheet whose texture does not load
// adds no frames (logged).

#include <map>
#include <set>
#include <string>

#include "base/Ref.h"
#include "base/Value.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool init() { return true; }
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    std::size_t getFrameCount() const { return _frames.size(); }

    ~SpriteFrameCache() override;

private:
    SpriteFrameCache() = default;
    // Adds the frames of a parsed sheet on its texture.
    void addFrames(const ValueMap& sheet, Texture2D* texture);
    // Drops the frames the sheet names; true when there were any.
    bool removeFrames(const ValueMap& sheet);
    // Drops the frame of that (real) name, if there is one; true when there was.
    bool eraseFrame(const std::string& name);
    // A sheet that lost frames loads again when it is added again: which sheets gave the frames
    // is not kept, so every sheet does.
    void forgetLoadedFiles() { _loadedFiles.clear(); }

    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::string> _aliases;  // alias -> frame name
    std::set<std::string> _loadedFiles;
};

}  // namespace cocos2d
