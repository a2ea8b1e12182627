/*
 * Builds a check box from five sprite parts indexed by Part: background, selected background,
 * cross, disabled background and disabled cross. loadPart stores each part's file, type and
 * natural size. Only the background sets the content size. showLook and showCross choose what is
 * visible from _isSelected, _bright and which files are loaded, and scaleParts fits each part to
 * the box plus a zoom. init makes all five parts before setting the unselected, normal look.
 */
#include "ui/UICheckBox.h"

#include "ui/UICreate.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

CheckBox* CheckBox::create() { return createDefault<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross,
                           TextureResType texType) {
    // The two-image form passes empty names, which loadPart skips.
    return create(backGround, "", cross, "", "", texType);
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    return createWith<CheckBox>([&](CheckBox* box) {
        if (!box->init()) return false;
        box->loadTextures(backGround, backGroundSelected, cross, backGroundDisabled,
                          frontCrossDisabled, texType);
        return true;
    });
}

Ref* CheckBox::createInstance() { return create(); }

bool CheckBox::init() {
    if (!Widget::init()) return false;
    for (int part = 0; part < kParts; ++part) {
        _parts[part] = makeRenderer(this, part == kCross || part == kCrossDisabled ? -1 : -2);
        // If any of the five parts cannot be made, init fails.
        if (!_parts[part]) return false;
    }
    // The box starts unselected with its cross hidden and its normal look.
    setSelected(false);
    onPressStateChangedToNormal();
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadPart(int part, const std::string& file, TextureResType type) {
    // An empty file leaves that part's previous image, file and size in place.
    if (file.empty() || !_parts[part]) return;
    _files[part] = file;
    _types[part] = type;
    const Size size = loadRendererTexture(_parts[part], file, type);
    _partSizes[part] = size;
    // Only the background texture sets the box's size. The other parts just refit.
    if (part == kBackGround) {
        _backGroundTextureSize = size;
        updateContentSizeWithTextureSize(size);
    } else {
        onSizeChanged();
    }
    // While disabled, the look is redone, since the new file may complete the disabled pair.
    if (!_bright) onPressStateChangedToDisabled();  // the images it has decide its look
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType) {
    loadPart(kBackGround, backGround, texType);
    loadPart(kBackGroundSelected, backGroundSelected, texType);
    loadPart(kCross, cross, texType);
    loadPart(kBackGroundDisabled, backGroundDisabled, texType);
    loadPart(kCrossDisabled, frontCrossDisabled, texType);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    loadPart(kBackGround, file, type);
}
void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    loadPart(kBackGroundSelected, file, type);
}
void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    loadPart(kCross, file, type);
}
void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    loadPart(kBackGroundDisabled, file, type);
}
void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    loadPart(kCrossDisabled, file, type);
}

void CheckBox::setSelected(bool selected) {
    _isSelected = selected;
    showCross();
}

bool CheckBox::hasDisabledImages() const {
    // Both disabled files are needed. With only one, the disabled look is the gray one.
    return !_files[kBackGroundDisabled].empty() && !_files[kCrossDisabled].empty();
}

void CheckBox::showCross() {
    // The disabled cross replaces the cross only when not bright and with both disabled images
    // loaded. Selected and disabled with both loaded, the cross hides and the disabled cross
    // shows.
    const bool disabledCross = !_bright && hasDisabledImages();
    if (_parts[kCross]) _parts[kCross]->setVisible(_isSelected && !disabledCross);
    if (_parts[kCrossDisabled]) _parts[kCrossDisabled]->setVisible(_isSelected && disabledCross);
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    // The selection flips after the base release handling, then the listener hears of it.
    setSelected(!_isSelected);
    if (_checkBoxCallback) {
        // The extra reference keeps the box alive if the callback drops its own reference, for
        // example by removing the box.
        retain();
        _checkBoxCallback(this, _isSelected ? EventType::SELECTED : EventType::UNSELECTED);
        release();
    }
}

void CheckBox::onSizeChanged() {
    Widget::onSizeChanged();
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    for (Sprite* part : _parts) {
        if (part) part->setPosition(centre);
    }
    const bool pressed = _bright && _brightStyle == BrightStyle::HIGHLIGHT;
    // The zoom applies only while pressed and with no selected background loaded.
    scaleParts(pressed && _files[kBackGroundSelected].empty() ? _zoomScale : 0.0f);
}

void CheckBox::scaleParts(float zoom) {
    for (int part = 0; part < kParts; ++part) {
        const Size& natural = _partSizes[part];
        // A part that was never loaded has zero size and keeps scale 1. For an 80 by 80 box and a
        // 40 by 20 part with zoom 0.1, the scale becomes 2.1 by 4.1.
        const bool stretch = !_ignoreSize && natural.width > 0 && natural.height > 0;
        if (!_parts[part]) continue;
        _parts[part]->setScaleX((stretch ? _contentSize.width / natural.width : 1.0f) + zoom);
        _parts[part]->setScaleY((stretch ? _contentSize.height / natural.height : 1.0f) + zoom);
    }
}

void CheckBox::onPressStateChangedToNormal() {
    showLook(false, false, false);
    scaleParts(0.0f);
}

void CheckBox::onPressStateChangedToPressed() {
    // With a selected background to show, pressing shows it without a zoom.
    const bool selectedLoaded = !_files[kBackGroundSelected].empty();
    showLook(selectedLoaded, false, false);
    scaleParts(selectedLoaded ? 0.0f : _zoomScale);
}

// Disabled, the box shows its disabled images; without both, its own images in gray.
void CheckBox::onPressStateChangedToDisabled() {
    const bool disabledLoaded = hasDisabledImages();
    // Disabled, the box shows its disabled images, or grays its own images when it lacks them.
    showLook(false, disabledLoaded, !disabledLoaded);
    scaleParts(0.0f);
}

void CheckBox::showLook(bool selectedBackGround, bool disabledBackGround, bool gray) {
    // The plain background hides whenever the selected or disabled background shows.
    if (_parts[kBackGround])
        _parts[kBackGround]->setVisible(!selectedBackGround && !disabledBackGround);
    if (_parts[kBackGroundSelected]) _parts[kBackGroundSelected]->setVisible(selectedBackGround);
    if (_parts[kBackGroundDisabled]) _parts[kBackGroundDisabled]->setVisible(disabledBackGround);
    showCross();
    // Gray applies only to the background and the cross, and passing false clears it.
    for (int part : {kBackGround, kCross}) {
        if (_parts[part]) setRendererGray(_parts[part], gray);
    }
}

void CheckBox::flipsChanged() {
    for (Sprite* part : _parts) {
        if (!part) continue;
        part->setFlippedX(_flippedX);
        part->setFlippedY(_flippedY);
    }
}

void CheckBox::copySpecialProperties(Widget* model) {
    auto* box = dynamic_cast<CheckBox*>(model);
    if (!box) return;
    // loadPart skips empty names, so parts the model lacks keep this box's images.
    for (int part = 0; part < kParts; ++part) loadPart(part, box->_files[part], box->_types[part]);
    // The selection is set after the images, so the cross visibility matches them.
    setSelected(box->_isSelected);
    _zoomScale = box->_zoomScale;
    // The listener is copied too, so the clone reports to the same callback.
    _checkBoxCallback = box->_checkBoxCallback;
}

}  // namespace cocos2d::ui
