/*
 * Loads armature configuration files in JSON into shared armature, animation and texture records,
 * keyed by each record's name and remembered with the file that added it. readFile parses a
 * document and builds records with the read_ helpers, which fill missing members with defaults,
 * then registers them. Sprite sheets come either from the file's own list or from paths the caller
 * names, and are noted per file so removeArmatureFileInfo can drop them from the sprite frame
 * cache together with the records. Added files are listed in _configFiles; asynchronous loads mark
 * a file at once, read it on the next frame and count how many are still pending.
 */
#include "editor/armature/ArmatureDataManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "base/JsonParse.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/SharedRetain.h"
#include "platform/FileUtils.h"

namespace cocostudio {

namespace {

// The single manager: created on the first getInstance and cleared by destroyInstance.
ArmatureDataManager* g_armatureDataManager = nullptr;

using JsonValue = rapidjson::Value;

// Removes the records of the names the file added last.
template <class Data>
void remove_records_of(cocos2d::Map<std::string, Data*>& datas,
                       std::unordered_map<std::string, std::string>& files,
                       const std::string& file) {
    // A record is erased only when this file is the one recorded for its name. A name that a later
    // file added again keeps its entry.
    std::erase_if(files, [&](const auto& named) {
        if (named.second != file) return false;
        datas.erase(named.first);
        return true;
    });
}

float json_number(const JsonValue& v, const char* key, float fallback) {
    auto it = v.FindMember(key);
    // A missing or non-numeric member gives the fallback; integers are read as float.
    return it != v.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : fallback;
}

int json_int(const JsonValue& v, const char* key, int fallback) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsNumber()) return fallback;
    const double d = it->value.GetDouble();
    // Doubles outside the int range give the fallback instead of an out-of-range cast. Fractions
    // truncate toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int>(d) : fallback;
}

bool json_bool(const JsonValue& v, const char* key, bool fallback) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) return fallback;
    if (it->value.IsBool()) return it->value.GetBool();
    // Numbers count as booleans, 0 false and anything else true; strings, null and other types
    // give the fallback.
    if (it->value.IsNumber()) return it->value.GetDouble() != 0;
    return fallback;
}

std::string json_text(const JsonValue& v, const char* key) {
    auto it = v.FindMember(key);
    // Copied with its length, so a string containing NUL characters is kept whole.
    return it != v.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : std::string();
}

// The objects of an array member (other elements are skipped).
template <class F>
void json_each(const JsonValue& v, const char* key, F f) {
    // A missing member, or one that is not an array, is treated as empty.
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& e : it->value.GetArray()) {
        if (e.IsObject()) f(e);
    }
}

void read_transform(const JsonValue& v, BaseData* d) {
    // Missing members take identity defaults: position, z and skew 0, scale 1.
    d->x = json_number(v, "x", 0);
    d->y = json_number(v, "y", 0);
    d->zOrder = json_int(v, "z", 0);
    d->skewX = json_number(v, "kX", 0);
    d->skewY = json_number(v, "kY", 0);
    d->scaleX = json_number(v, "cX", 1);
    d->scaleY = json_number(v, "cY", 1);
    // The colour: an object (or an array of one object) of "a", "r", "g", "b" bytes.
    auto color = v.FindMember("color");
    // Without a colour member, the colour fields and isUseColorInfo are left as they were.
    if (color == v.MemberEnd()) return;
    const JsonValue* c = &color->value;
    // An empty array stays an array and fails the object check, so no colour is read from it.
    if (c->IsArray() && !c->Empty()) c = &(*c)[0];
    if (!c->IsObject()) return;
    // Missing channels default to 255, and out-of-range values are clamped: 300 gives 255 and -5
    // gives 0.
    const auto byte = [&](const char* key) { return std::clamp(json_int(*c, key, 255), 0, 255); };
    d->a = byte("a");
    d->r = byte("r");
    d->g = byte("g");
    d->b = byte("b");
    d->isUseColorInfo = true;
}

ArmatureData* read_armature(const JsonValue& v) {
    ArmatureData* data = ArmatureData::create();
    if (!data) return nullptr;
    data->name = json_text(v, "name");
    // 0.1 is used when the version member is missing.
    data->dataVersion = json_number(v, "version", 0.1f);
    json_each(v, "bone_data", [&](const JsonValue& b) {
        BoneData* bone = BoneData::create();
        if (!bone) return;
        bone->name = json_text(b, "name");
        bone->parentName = json_text(b, "parent");
        read_transform(b, bone);
        json_each(b, "display_data", [&](const JsonValue& d) {
            DisplayData* display = nullptr;
            // Any type other than armature or particle, including a missing type, builds a sprite
            // display.
            switch (json_int(d, "displayType", CS_DISPLAY_SPRITE)) {
                case CS_DISPLAY_ARMATURE:
                    display = ArmatureDisplayData::create();
                    break;
                case CS_DISPLAY_PARTICLE:
                    display = ParticleDisplayData::create();
                    break;
                default:
                    display = SpriteDisplayData::create();
                    break;
            }
            if (!display) return;
            display->displayName = json_text(d, "name");
            // A sprite's own place on its bone: "skin_data", an array of one transform.
            auto skin = d.FindMember("skin_data");
            // Only sprite displays read skin_data; the cast is null for the other two kinds.
            auto* sprite = dynamic_cast<SpriteDisplayData*>(display);
            if (sprite && skin != d.MemberEnd()) {
                const JsonValue* s = &skin->value;
                if (s->IsArray() && !s->Empty()) s = &(*s)[0];
                if (s->IsObject()) read_transform(*s, &sprite->skinData);
            }
            bone->addDisplayData(display);
        });
        data->addBoneData(bone);
    });
    return data;
}

AnimationData* read_animation(const JsonValue& v) {
    AnimationData* data = AnimationData::create();
    if (!data) return nullptr;
    data->name = json_text(v, "name");
    json_each(v, "mov_data", [&](const JsonValue& m) {
        MovementData* movement = MovementData::create();
        if (!movement) return;
        movement->name = json_text(m, "name");
        // A negative duration becomes 0.
        movement->duration = std::max(0, json_int(m, "dr", 0));
        // A movement loops unless lp says otherwise.
        movement->loop = json_bool(m, "lp", true);
        // A missing "to" gives 0, so ArmatureAnimation's default play has no lead-in for this
        // movement.
        movement->durationTo = json_int(m, "to", 0);
        movement->durationTween = json_int(m, "drTW", 0);
        movement->tweenEasing = json_int(m, "twE", 0);
        movement->scale = json_number(m, "sc", 1);
        json_each(m, "mov_bone_data", [&](const JsonValue& mb) {
            MovementBoneData* boneMovement = MovementBoneData::create();
            if (!boneMovement) return;
            boneMovement->name = json_text(mb, "name");
            boneMovement->delay = json_number(mb, "dl", 0);
            // Each bone's duration is copied from the movement, not read from the bone entry.
            boneMovement->duration = static_cast<float>(movement->duration);
            // next is the index the following key frame takes when it has no fi of its own.
            int next = 0;
            json_each(mb, "frame_data", [&](const JsonValue& f) {
                FrameData* frame = FrameData::create();
                if (!frame) return;
                read_transform(f, frame);
                // Without an index a key frame follows the one before by that one's duration.
                frame->frameID = json_int(f, "fi", next);
                frame->duration = json_int(f, "dr", 1);
                frame->displayIndex = json_int(f, "dI", 0);
                // Key frames tween unless tweenFrame is false or 0.
                frame->isTween = json_bool(f, "tweenFrame", true);
                frame->tweenEasing = json_int(f, "twE", 0);
                // A missing bd_src or bd_dst keeps the blend factor the new FrameData already has.
                frame->blendFunc.src = static_cast<decltype(cocos2d::BlendFunc::src)>(
                    json_int(f, "bd_src", static_cast<int>(frame->blendFunc.src)));
                frame->blendFunc.dst = static_cast<decltype(cocos2d::BlendFunc::src)>(
                    json_int(f, "bd_dst", static_cast<int>(frame->blendFunc.dst)));
                frame->strEvent = json_text(f, "evt");
                frame->strMovement = json_text(f, "mov");
                frame->strSound = json_text(f, "sound");
                // Summed wide: an index near the int limit plus its duration stays an int.
                next = static_cast<int>(std::min<long long>(
                    static_cast<long long>(frame->frameID) + std::max(1, frame->duration),
                    std::numeric_limits<int>::max()));
                boneMovement->addFrameData(frame);
            });
            movement->addMovementBoneData(boneMovement);
        });
        data->addMovement(movement);
    });
    return data;
}

TextureData* read_texture(const JsonValue& v) {
    TextureData* data = TextureData::create();
    if (!data) return nullptr;
    data->name = json_text(v, "name");
    // A missing size is 0, and the pivot defaults to the centre, 0.5 by 0.5.
    data->width = json_number(v, "width", 0);
    data->height = json_number(v, "height", 0);
    data->pivotX = json_number(v, "pX", 0.5f);
    data->pivotY = json_number(v, "pY", 0.5f);
    json_each(v, "contour_data", [&](const JsonValue& c) {
        ContourData* contour = ContourData::create();
        if (!contour) return;
        json_each(c, "vertex", [&](const JsonValue& p) {
            // A vertex with a missing coordinate takes 0 for it.
            contour->addVertex(cocos2d::Vec2(json_number(p, "x", 0), json_number(p, "y", 0)));
        });
        data->addContourData(contour);
    });
    return data;
}

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    // A failed allocation leaves the pointer null, so a later call tries again.
    if (!g_armatureDataManager) {
        g_armatureDataManager = new (std::nothrow) ArmatureDataManager();
        if (g_armatureDataManager) g_armatureDataManager->init();
    }
    return g_armatureDataManager;
}

void ArmatureDataManager::destroyInstance() {
    if (!g_armatureDataManager) return;
    ArmatureDataManager* manager = g_armatureDataManager;
    // Cleared before the release, so a later getInstance builds a fresh manager instead of
    // returning the released one.
    g_armatureDataManager = nullptr;
    manager->release();
}

bool ArmatureDataManager::init() {
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    _armatureFiles.clear();
    _animationFiles.clear();
    _textureFiles.clear();
    _files.clear();
    _configFiles.clear();
    return true;
}

ArmatureDataManager::FileRecords& ArmatureDataManager::recordsOf(const std::string& file) {
    // A linear search. A file seen for the first time gets an empty entry appended, so the caller
    // can always add to the result.
    for (auto& records : _files) {
        if (records.file == file) return records;
    }
    _files.push_back({file, {}});
    return _files.back();
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* data,
                                          const std::string& configFilePath) {
    if (!data) return;
    _armatureDatas.insert(id, data);
    // The source file is stored per id, so a repeated id is attributed to the file that added it
    // last.
    _armatureFiles[id] = configFilePath;
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* data,
                                           const std::string& configFilePath) {
    if (!data) return;
    _animationDatas.insert(id, data);
    _animationFiles[id] = configFilePath;
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* data,
                                         const std::string& configFilePath) {
    if (!data) return;
    _textureDatas.insert(id, data);
    _textureFiles[id] = configFilePath;
}

bool ArmatureDataManager::isConfigFileAdded(const std::string& configFilePath) const {
    return std::find(_configFiles.begin(), _configFiles.end(), configFilePath) !=
           _configFiles.end();
}

void ArmatureDataManager::forgetConfigFile(const std::string& configFilePath) {
    _configFiles.erase(std::remove(_configFiles.begin(), _configFiles.end(), configFilePath),
                       _configFiles.end());
}

bool ArmatureDataManager::readFile(const std::string& configFilePath) {
    const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(configFilePath);
    rapidjson::Document doc;
    // A file that cannot be read, does not parse or is not a JSON object is logged, and nothing
    // from it is added or listed.
    if (!cocos2d::parseJson(doc, text, configFilePath) || !doc.IsObject()) {
        cocos2d::log("ArmatureDataManager: cannot read armature file '%s'", configFilePath.c_str());
        return false;
    }
    // Records are keyed by their own name member, not by the file they came from.
    json_each(doc, "armature_data", [&](const JsonValue& v) {
        if (ArmatureData* data = read_armature(v))
            addArmatureData(data->name, data, configFilePath);
    });
    json_each(doc, "animation_data", [&](const JsonValue& v) {
        if (AnimationData* data = read_animation(v))
            addAnimationData(data->name, data, configFilePath);
    });
    json_each(doc, "texture_data", [&](const JsonValue& v) {
        if (TextureData* data = read_texture(v)) addTextureData(data->name, data, configFilePath);
    });
    // The flag is set by whichever addArmatureFileInfo overload called this: true for the
    // config-only one, false when the caller names the sheet.
    if (_autoLoadSpriteFile) loadSpriteSheetsOf(doc, configFilePath);
    // Reading the same file again registers its records again, but the file is listed only once.
    if (!isConfigFileAdded(configFilePath)) _configFiles.push_back(configFilePath);
    return true;
}

// "config_file_path": the sprite sheets the displays' frames come from, named beside the file;
// each loads as its property list and the image of the same name ending in ".png".
void ArmatureDataManager::loadSpriteSheetsOf(const JsonValue& doc,
                                             const std::string& configFilePath) {
    auto sheets = doc.FindMember("config_file_path");
    if (sheets == doc.MemberEnd() || !sheets->value.IsArray()) return;
    // The folder keeps its trailing slash. A path without any slash gives an empty folder, because
    // npos + 1 wraps to 0.
    const std::string folder = configFilePath.substr(0, configFilePath.find_last_of('/') + 1);
    for (const auto& sheet : sheets->value.GetArray()) {
        if (!sheet.IsString()) continue;
        std::string stem(sheet.GetString(), sheet.GetStringLength());
        // Drops the extension, so "hero.json" becomes "hero". A name without a dot is kept whole.
        stem = stem.substr(0, stem.find_last_of('.'));
        addSpriteFrameFromFile(folder + stem + ".plist", folder + stem + ".png", configFilePath);
    }
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    _autoLoadSpriteFile = true;
    readFile(configFilePath);
}

// The sheet is named here: the file's own list of sheets is not loaded.
void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath,
                                              const std::string& plistPath,
                                              const std::string& configFilePath) {
    _autoLoadSpriteFile = false;
    // The named sheet is loaded only when the file was read.
    if (readFile(configFilePath)) addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath,
                                                   cocos2d::Ref* target,
                                                   void (cocos2d::Ref::*selector)(float)) {
    // Empty image and plist paths make the queued read load the file's own sheets.
    addArmatureFileInfoAsync("", "", configFilePath, target, selector);
}

float ArmatureDataManager::asyncLoadsDone() const {
    // With no loads tracked, everything counts as done. Example: 4 queued with 1 left gives 0.75.
    if (_asyncLoads == 0) return 1;
    return static_cast<float>(_asyncLoads - _asyncLoadsLeft) / static_cast<float>(_asyncLoads);
}

// The file is read on the next frame; the target hears the share of loads done then and is held
// until it has.
void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath,
                                                   const std::string& plistPath,
                                                   const std::string& configFilePath,
                                                   cocos2d::Ref* target,
                                                   void (cocos2d::Ref::*selector)(float)) {
    // A file that is already added or already queued is not read again; the target hears the
    // current share at once.
    if (isConfigFileAdded(configFilePath)) {
        if (target && selector) (target->*selector)(asyncLoadsDone());
        return;
    }
    // Marked now, so a second async request before the next frame is answered at once instead of
    // queuing a second read.
    _configFiles.push_back(configFilePath);
    ++_asyncLoads;
    ++_asyncLoadsLeft;
    _autoLoadSpriteFile = imagePath.empty() && plistPath.empty();
    // The queued read holds the manager and the target while it exists, whether it runs or is
    // dropped with the scheduler's queue (a program that ends before the next frame).
    std::shared_ptr<cocos2d::Ref> heldManager = cocos2d::shared_retain<cocos2d::Ref>(this),
                                  heldTarget = cocos2d::shared_retain(target);
    cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
        [this, imagePath, plistPath, configFilePath, target, selector, heldManager, heldTarget] {
            // Marked as added while queued; the read marks it again when the file reads.
            forgetConfigFile(configFilePath);
            if (imagePath.empty() && plistPath.empty()) {
                addArmatureFileInfo(configFilePath);
            } else {
                addArmatureFileInfo(imagePath, plistPath, configFilePath);
            }
            --_asyncLoadsLeft;
            const float done = asyncLoadsDone();
            // done is taken before the reset, so the last load of a batch reports 1. The next
            // batch then counts from zero.
            if (_asyncLoadsLeft == 0) _asyncLoads = 0;
            // Called from the queued function; heldTarget keeps the target alive until this call.
            if (target && selector) (target->*selector)(done);
        });
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    // Records whose recorded source is this file go first; then the sheets this file loaded are
    // unloaded and its sheet entry is erased.
    forgetConfigFile(configFilePath);
    remove_records_of(_armatureDatas, _armatureFiles, configFilePath);
    remove_records_of(_animationDatas, _animationFiles, configFilePath);
    remove_records_of(_textureDatas, _textureFiles, configFilePath);
    auto it = std::find_if(_files.begin(), _files.end(),
                           [&](const FileRecords& r) { return r.file == configFilePath; });
    if (it == _files.end()) return;
    for (const auto& sheet : it->sheets)
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    _files.erase(it);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath,
                                                 const std::string& imagePath,
                                                 const std::string& configFilePath) {
    // An empty or missing plist path loads nothing and records nothing.
    if (plistPath.empty() || !cocos2d::FileUtils::getInstance()->isFileExist(plistPath)) return;
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
    // Noted per file so that removeArmatureFileInfo unloads it; loading the same sheet again notes
    // it twice.
    recordsOf(configFilePath).sheets.push_back(plistPath);
}

}  // namespace cocostudio
