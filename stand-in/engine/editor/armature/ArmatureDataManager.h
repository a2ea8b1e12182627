#pragma once
// The process-wide store of armature data: skeletons, animations and textures by name, read
// from the editor's exported JSON files.
//
// File format (JSON): { "armature_data": [ { "name", "version", "bone_data": [ { "name",
// "parent", "x", "y", "z", "cX", "cY", "kX", "kY", "display_data": [ { "name", "displayType",
// "skin_data": [ { "x", "y", "cX", "cY", "kX", "kY" } ] } ] } ] } ], "animation_data": [ { "name",
// "mov_data": [ { "name", "dr", "lp", "to", "drTW", "sc", "twE", "mov_bone_data": [ { "name", "dl",
// "frame_data": [ { "fi", "dr", "dI", "x", "y", "cX", "cY", "kX", "kY", "z", "color": { "a", "r",
// "g", "b" }, "tweenFrame", "twE", "evt", "mov", "sound" } ] } ] } ] } ], "texture_data": [ {
// "name", "width", "height", "pX", "pY", "contour_data": [ { "vertex": [ { "x", "y" } ] } ] } ],
// "config_file_path": [ sprite sheet, ... ] } (property lists beside the file, each loaded with the
// image of its name ending in ".png").
// Skews ("kX", "kY") are radians; a bone or frame "color" may also be an array of that one object.
// Missing members take the records' defaults. docs/editor-json-forms.md describes every field.

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "base/Map.h"
#include "base/Ref.h"
#include "editor/armature/ArmatureDatas.h"

namespace cocostudio {

class ArmatureDataManager : public cocos2d::Ref {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();
    bool init();

    void addArmatureData(const std::string& id, ArmatureData* data,
                         const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id) const { return _armatureDatas.at(id); }
    void removeArmatureData(const std::string& id) { _armatureDatas.erase(id); }
    void addAnimationData(const std::string& id, AnimationData* data,
                          const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id) const { return _animationDatas.at(id); }
    void removeAnimationData(const std::string& id) { _animationDatas.erase(id); }
    void addTextureData(const std::string& id, TextureData* data,
                        const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id) const { return _textureDatas.at(id); }
    void removeTextureData(const std::string& id) { _textureDatas.erase(id); }

    // Reads an exported file and adds what it holds; a file that does not read or parse adds
    // nothing (and says so in the log). The one-path form also loads the sprite sheets the file
    // lists (auto-loading), the three-path form the sheet it names instead.
    void addArmatureFileInfo(const std::string& configFilePath);
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    // Loads the file on a later frame, then reports to the target the share (0 to 1) of the
    // asynchronous loads under way that are done: once per load, 1 when the last one is. A file
    // read already (or queued) is reported at once, with the share done so far (1 when none is
    // under way); one that did not read is read again.
    // The target is held until its notice is delivered.
    void addArmatureFileInfoAsync(const std::string& configFilePath, cocos2d::Ref* target,
                                  void (cocos2d::Ref::*selector)(float));
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, cocos2d::Ref* target,
                                  void (cocos2d::Ref::*selector)(float));
    // Removes every record the file added that no later file replaced, and the frames of the
    // sprite sheets loaded with it.
    void removeArmatureFileInfo(const std::string& configFilePath);
    // Loads a sprite sheet (when its property list exists) as one of the file's.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    // Whether the last file added loads the sprite sheets it lists (false before any).
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    const cocos2d::Map<std::string, ArmatureData*>& getArmatureDatas() const {
        return _armatureDatas;
    }
    const cocos2d::Map<std::string, AnimationData*>& getAnimationDatas() const {
        return _animationDatas;
    }
    const cocos2d::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

private:
    struct FileRecords {
        std::string file;
        std::vector<std::string> sheets;
    };
    // The file that added each record last, by the record's name: a record put in place of
    // another file's belongs to the later file.
    using FileOfName = std::unordered_map<std::string, std::string>;
    FileRecords& recordsOf(const std::string& file);
    bool readFile(const std::string& configFilePath);
    bool isConfigFileAdded(const std::string& configFilePath) const;
    void forgetConfigFile(const std::string& configFilePath);
    float asyncLoadsDone() const;
    void loadSpriteSheetsOf(const rapidjson::Value& doc, const std::string& configFilePath);

    cocos2d::Map<std::string, ArmatureData*> _armatureDatas;
    cocos2d::Map<std::string, AnimationData*> _animationDatas;
    cocos2d::Map<std::string, TextureData*> _textureDatas;
    FileOfName _armatureFiles, _animationFiles, _textureFiles;
    std::vector<FileRecords> _files;
    std::vector<std::string> _configFiles;  // the files read or queued, until removed
    int _asyncLoads = 0;                    // asynchronous loads queued since none were
    int _asyncLoadsLeft = 0;
    bool _autoLoadSpriteFile = false;
};

}  // namespace cocostudio
