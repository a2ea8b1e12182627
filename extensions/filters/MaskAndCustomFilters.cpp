#include "extensions/filters/MaskAndCustomFilters.h"

#include <GL/glew.h>

#include "base/JsonParse.h"
#include "base/Log.h"
#include "2d/RenderTexture.h"
#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "extensions/filters/FilterShaders.h"
#include "extensions/filters/FilteredSprite.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d::extension {

namespace shaders = filter_shaders;

// ---- mask

MaskFilter* MaskFilter::create(const std::string& maskName) {
    MaskFilter* filter = create();
    if (filter) filter->setParameter(maskName);
    return filter;
}

MaskFilter* MaskFilter::createWithSpriteFrameName(const std::string& maskName) {
    MaskFilter* filter = create(maskName);
    if (filter) filter->setIsSpriteFrame(true);
    return filter;
}

void MaskFilter::initSprite(FilteredSprite* sprite) {
    // The part of its texture the sprite shows; applied again, the mask goes over that picture,
    // not over an earlier mask's result.
    if (!sprite) return;
    const FilteredSprite::Picture picture = sprite->getUnmaskedPicture();
    if (!picture.texture) return;
    Sprite* mask =
        _isSpriteFrame ? Sprite::createWithSpriteFrameName(_maskName) : Sprite::create(_maskName);
    Sprite* image = Sprite::createWithTexture(picture.texture, picture.rect, picture.rotated);
    if (!mask || !image) return;
    for (Sprite* s : {mask, image}) {
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(Vec2::ZERO);
    }
    // The mask's texels as they are, then the image scaled by the mask's alpha.
    mask->setBlendFunc({GL_ONE, GL_ZERO});
    image->setBlendFunc({GL_DST_ALPHA, GL_ZERO});
    const Size size = image->getContentSize();
    RenderTexture* target = RenderTexture::create(heldToInt(size.width), heldToInt(size.height));
    if (!target) return;
    target->begin();
    mask->visit();
    image->visit();
    target->end();
    // The image's texels times the mask's alpha, all four channels: premultiplied colours.
    if (Texture2D* masked = textureOfRenderTexture(target, true))
        sprite->setMaskedTexture(picture, masked);
}

// ---- vignette

DropShadowFilter::DropShadowFilter() { _programKey = "ccFilterShader_drop_shadow"; }

// The vignette is laid over a 480 x 320 view whatever the sprite's or the window's size.
void DropShadowFilter::initSprite(FilteredSprite*) {
    _resolutionX = 480.0f;
    _resolutionY = 320.0f;
    prepareProgramState();
    uploadUniforms(nullptr);
}

GLProgram* DropShadowFilter::createGLProgram() {
    return buildProgram(shaders::kPassthroughVert, shaders::kVignetteFrag);
}

void DropShadowFilter::uploadUniforms(GLProgram*) {
    uploadVec2("u_resolution", _resolutionX, _resolutionY);
}

// ---- test

TestFilter::TestFilter() { _programKey = "ccFilterShader_test"; }

void TestFilter::initSprite(FilteredSprite*) {
    prepareProgramState();
    if (_programState) {  // both samplers on unit 0: the sprite's own texture
        _programState->setUniformInt("u_texture1", 0);
        _programState->setUniformInt("u_mask", 0);
    }
}

GLProgram* TestFilter::createGLProgram() {
    return buildProgram(shaders::kPassthroughVert, shaders::kTestFrag);
}

void TestFilter::uploadUniforms(GLProgram* program) {
    if (!program || !program->getProgram()) return;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* mask = cache->addImage("mask10.png");
    Texture2D* dirt = cache->addImage("dirt.png");
    if (!mask || !dirt) return;
    mask->setAntiAliasTexParameters();
    dirt->setAntiAliasTexParameters();
    program->use();
    program->setUniformLocationWith1i(program->getUniformLocation("u_mask"), 2);
    program->setUniformLocationWith1i(program->getUniformLocation("u_texture1"), 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, mask->getName());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, dirt->getName());
    glActiveTexture(GL_TEXTURE0);
}

// ---- custom

CustomFilter* CustomFilter::create(const std::string& json) {
    CustomFilter* filter = create();
    if (filter) filter->setParameter(json);
    return filter;
}

void CustomFilter::setParameter(const std::string& json) {
    rapidjson::Document parsed;
    if (!cocos2d::parseJson(parsed, json, "a custom filter") || !parsed.IsObject()) return;
    _parameters.Swap(parsed);
    for (auto it = _parameters.MemberBegin(); it != _parameters.MemberEnd(); ++it) {
        if (!it->value.IsString()) continue;
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        const std::string text(it->value.GetString(), it->value.GetStringLength());
        if (name == "vert")
            _vertPath = text;
        else if (name == "frag")
            _fragPath = text;
        else if (name == "shaderName")
            _programKey = text;
    }
    prepareProgramState();
}

GLProgram* CustomFilter::createGLProgram() {
    // Called when no program is cached under the key: shaders of a custom filter never go under
    // a built-in filter's key, whose filter would draw with them from then on.
    if (isBuiltInProgramKey(_programKey)) {
        log("CustomFilter: the shader name \"%s\" is a built-in filter's; its shaders are refused",
            _programKey.c_str());
        return nullptr;
    }
    FileUtils* files = FileUtils::getInstance();
    // The text of a shader file; a path that names none, or an empty file, is logged.
    const auto fileText = [files](const char* which, const std::string& path) {
        std::string text = path.empty()
                               ? std::string()
                               : files->getStringFromFile(files->fullPathForFilename(path));
        if (text.empty()) log("CustomFilter: no %s shader in \"%s\"", which, path.c_str());
        return text;
    };
    const std::string vertex = _vertPath.empty()
                                   ? std::string(shaders::positionTextureColorNoMvpVert())
                                   : fileText("vertex", _vertPath);
    const std::string fragment = fileText("fragment", _fragPath);
    if (vertex.empty() || fragment.empty()) return nullptr;
    return GLProgram::createWithByteArrays(vertex, fragment);
}

void CustomFilter::uploadUniforms(GLProgram*) {
    if (!_programState || !_parameters.IsObject()) return;
    // A number the description does not give reads 0, whichever filter of the program drew
    // before (the values of a program's uniforms outlive the state that set them), and one it
    // no longer gives goes back to 0.
    if (GLProgram* program = _programState->getGLProgram()) {
        for (const auto& [name, uniform] : program->getUniforms()) {
            if (uniform.size != 1) continue;
            if (uniform.type == GL_FLOAT)
                _programState->setUniformFloat(name, 0);
            else if (uniform.type == GL_FLOAT_VEC2)
                _programState->setUniformVec2(name, Vec2::ZERO);
            else if (uniform.type == GL_FLOAT_VEC3)
                _programState->setUniformVec3(name, Vec3::ZERO);
            else if (uniform.type == GL_FLOAT_VEC4)
                _programState->setUniformVec4(name, Vec4::ZERO);
        }
    }
    for (auto it = _parameters.MemberBegin(); it != _parameters.MemberEnd(); ++it) {
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        if (name == "vert" || name == "frag" || name == "shaderName") continue;
        const rapidjson::Value& value = it->value;
        if (value.IsNumber()) {
            _programState->setUniformFloat(name, static_cast<float>(value.GetDouble()));
            continue;
        }
        if (!value.IsArray() || value.Size() < 2 || value.Size() > 4) continue;
        float v[4] = {0, 0, 0, 0};
        bool numbers = true;
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            numbers = numbers && value[i].IsNumber();
            if (numbers) v[i] = static_cast<float>(value[i].GetDouble());
        }
        if (!numbers) continue;
        if (value.Size() == 2)
            _programState->setUniformVec2(name, Vec2(v[0], v[1]));
        else if (value.Size() == 3)
            _programState->setUniformVec3(name, Vec3(v[0], v[1], v[2]));
        else
            _programState->setUniformVec4(name, Vec4(v[0], v[1], v[2], v[3]));
    }
}

}  // namespace cocos2d::extension
