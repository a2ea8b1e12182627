/*
 * Builds and drives the slider: init stacks two nine-slice bars behind three ball sprites, and the
 * load functions set their images and keep the file names so a clone can load them again.
 * placeBall is where the ball and the progress bar follow the percent, and it runs after each
 * change of percent, size, flip or progress image. A touch point is turned into a percent along
 * _barLength, set, then reported to the listener. Press-state changes pick which of the three
 * balls is visible.
 */
#include "ui/UISlider.h"

#include <algorithm>

#include "base/Touch.h"
#include "ui/UICreate.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

Slider* Slider::create() { return createDefault<Slider>(); }

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType texType) {
    // Init runs before any texture is loaded, since loading needs the renderers; a failed init
    // makes the lambda return false.
    return createWith<Slider>([&](Slider* slider) {
        if (!slider->init()) return false;
        slider->loadBarTexture(barTextureName, texType);
        slider->loadSlidBallTextureNormal(normalBallTextureName, texType);
        return true;
    });
}

Ref* Slider::createInstance() { return create(); }

// Drops the hold taken on the progress image in loadProgressBarTexture.
Slider::~Slider() {
    if (_progressImage) _progressImage->release();
}

bool Slider::init() {
    if (!Widget::init()) return false;
    // The z orders -3, -2 and -1 stack the bar under the progress bar under the balls; all three
    // balls share -1, and showBall keeps only one visible.
    _barRenderer = makeScale9Renderer(this, -3);
    _progressBarRenderer = makeScale9Renderer(this, -2);
    _ballNormal = makeRenderer(this, -1);
    _ballPressed = makeRenderer(this, -1);
    _ballDisabled = makeRenderer(this, -1);
    if (!_barRenderer || !_progressBarRenderer || !_ballNormal || !_ballPressed || !_ballDisabled)
        return false;
    // A left-middle anchor makes the progress bar grow rightwards from its left end; placeBall
    // sets the anchor again for a flipped slider.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    showBall(_ballNormal);
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty() || !_barRenderer) return;
    _barFile = fileName;
    _texType = texType;
    // The texture size is kept: getVirtualRendererSize reports it, and onSizeChanged takes its
    // width as the bar length when the size is ignored.
    _barTextureSize = loadRendererTexture(_barRenderer, fileName, texType);
    updateContentSizeWithTextureSize(_barTextureSize);
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty() || !_progressBarRenderer) return;
    _progressFile = fileName;
    _progressTextureSize = loadRendererTexture(_progressBarRenderer, fileName, texType);
    // A newly loaded image is retained before the old one is released, so the held image is never
    // released while it is still the held one; placeBall then cuts it to the current percent.
    if (Sprite* image = _progressBarRenderer->getSprite(); image && image != _progressImage) {
        image->retain();
        if (_progressImage) _progressImage->release();
        _progressImage = image;
    }
    placeBall();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType) {
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType) {
    // An empty name keeps the previous image and file name; an empty stored pressed or disabled
    // name makes that state fall back to the normal ball.
    if (normal.empty()) return;
    _ballNormalFile = normal;
    loadRendererTexture(_ballNormal, normal, texType);
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType) {
    if (pressed.empty()) return;
    _ballPressedFile = pressed;
    loadRendererTexture(_ballPressed, pressed, texType);
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (disabled.empty()) return;
    _ballDisabledFile = disabled;
    loadRendererTexture(_ballDisabled, disabled, texType);
}

void Slider::setPercent(int percent) {
    // For example, 150 is stored as 100 and -5 as 0.
    _percent = std::clamp(percent, 0, 100);
    placeBall();
}

// The ball stands at the percent of the bar's length; the progress bar reaches it. Flipped
// across, both start from the right.
void Slider::placeBall() {
    // Example: bar length 200 at 25 percent gives along 50; on a flipped slider 200 wide the ball
    // sits at x 150.
    const float along = _barLength * static_cast<float>(_percent) / 100.0f;
    const float x = _flippedX ? _contentSize.width - along : along;
    const float y = _contentSize.height / 2.0f;
    for (Sprite* ball : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (ball) ball->setPosition(x, y);
    }
    if (_progressBarRenderer) {
        _progressBarRenderer->setAnchorPoint(Vec2(_flippedX ? 1.0f : 0.0f, 0.5f));
        _progressBarRenderer->setPosition(_flippedX ? _contentSize.width : 0.0f, y);
        fitRendererPart(_progressBarRenderer, _progressImage, static_cast<float>(_percent) / 100.0f,
                        _contentSize, _ignoreSize, _scale9Enabled);
    }
}

void Slider::setCapInsets(const Rect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    _capInsetsBar = capInsets;
    if (_barRenderer) _barRenderer->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const Rect& capInsets) {
    _capInsetsProgress = capInsets;
    if (_progressBarRenderer) _progressBarRenderer->setCapInsets(capInsets);
}

bool Slider::hitTest(const Vec2& point) const {
    // Besides the widget's own rectangle, a point inside the normal ball's rectangle also hits,
    // tested in the ball's local space.
    if (Widget::hitTest(point)) return true;
    if (!_ballNormal) return false;
    const Vec2 local = _ballNormal->convertToNodeSpace(point);
    const Size& ball = _ballNormal->getContentSize();
    return Rect(0, 0, ball.width, ball.height).containsPoint(local);
}

int Slider::percentAt(const Vec2& worldPoint) const {
    // A zero bar length gives 0 rather than dividing by zero.
    if (_barLength <= 0) return 0;
    const Vec2 local = convertToNodeSpace(worldPoint);
    const float along = _flippedX ? _contentSize.width - local.x : local.x;
    // Example: local x 150 on a 200 bar gives 75, flipped 25. The result is not clamped here;
    // points past either end give values outside 0 to 100, which setPercent clamps.
    return static_cast<int>(along / _barLength * 100.0f);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Widget::onTouchBegan(touch, event);
    if (pass) {
        // The percent jumps to where the touch began and is reported at once, before any move.
        setPercent(percentAt(_touchBeganPosition));
        percentChangedEvent();
    }
    return pass;
}

// A drag moves the ball only: the touch stays pressed wherever it goes, and neither the touch
// listener nor the parents hear the moves (a scroll view holding the slider keeps still).
void Slider::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    // Each move reports, even when the percent does not change.
    setPercent(percentAt(_touchMovePosition));
    percentChangedEvent();
}

void Slider::percentChangedEvent() {
    if (!_sliderCallback) return;
    // Held across the callback so a listener that removes the slider does not free it while this
    // call is still running.
    retain();
    _sliderCallback(this, EventType::ON_PERCENTAGE_CHANGED);
    release();
}

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    // When the size is ignored the bar is its texture's width; otherwise it is the slider's width.
    // percentAt and placeBall both measure along this length.
    _barLength = _ignoreSize ? _barTextureSize.width : _contentSize.width;
    if (_barRenderer) {
        _barRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
        fitRenderer(_barRenderer, _barTextureSize, _contentSize, _ignoreSize, _scale9Enabled);
    }
    placeBall();
}

void Slider::flipsChanged() {
    for (Scale9Sprite* bar : {_barRenderer, _progressBarRenderer}) {
        if (!bar) continue;
        bar->setFlippedX(_flippedX);
        bar->setFlippedY(_flippedY);
    }
    for (Sprite* ball : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (!ball) continue;
        ball->setFlippedX(_flippedX);
        ball->setFlippedY(_flippedY);
    }
    placeBall();
}

void Slider::showBall(Sprite* shown) {
    for (Sprite* ball : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (ball) ball->setVisible(ball == shown);
    }
    // The scale is reset on each change of state, so the pressed zoom never carries over to the
    // other states.
    if (_ballNormal) _ballNormal->setScale(1.0f);
}

void Slider::onPressStateChangedToNormal() { showBall(_ballNormal); }

void Slider::onPressStateChangedToPressed() {
    showBall(_ballPressedFile.empty() ? _ballNormal : _ballPressed);
    // With no pressed image the normal ball grows instead: a zoom scale of 0.1 draws it at 1.1.
    if (_ballPressedFile.empty() && _ballNormal) _ballNormal->setScale(1.0f + _zoomScale);
}

void Slider::onPressStateChangedToDisabled() {
    showBall(_ballDisabledFile.empty() ? _ballNormal : _ballDisabled);
}

void Slider::copySpecialProperties(Widget* model) {
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider) return;
    copySlicing(slider);
    // Textures load again from the model's file names, all with the model's one resource type;
    // empty names are skipped.
    loadBarTexture(slider->_barFile, slider->_texType);
    loadProgressBarTexture(slider->_progressFile, slider->_texType);
    loadSlidBallTextures(slider->_ballNormalFile, slider->_ballPressedFile,
                         slider->_ballDisabledFile, slider->_texType);
    setCapInsetsBarRenderer(slider->_capInsetsBar);
    setCapInsetProgressBarRebderer(slider->_capInsetsProgress);
    _zoomScale = slider->_zoomScale;
    _sliderCallback = slider->_sliderCallback;
    // The percent is set last, so the ball and progress bar are placed on the loaded images.
    setPercent(slider->_percent);
}

}  // namespace cocos2d::ui
