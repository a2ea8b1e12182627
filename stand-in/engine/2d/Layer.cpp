/*
 * Implements the base layer and three variants. Layer sizes itself to the window and, on request,
 * builds touch, keyboard and accelerometer listeners whose callbacks pack the event into a payload
 * for the script engine. Each enable replaces the previous listener rather than adding another.
 * LayerColor draws one quad from four corner colours, and LayerGradient changes only how those
 * corners are computed. LayerMultiplex retains a list of layers and makes the chosen one its
 * child, switching by index.
 */
#include "2d/Layer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "base/RetainScope.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "platform/Device.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace cocos2d {

namespace {

int send_to_script(ScriptEventPacket packet) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    // Without a script engine every event reports 0, which leaves a one-by-one touch unclaimed.
    return engine ? engine->dispatchEngineEvent(&packet) : 0;
}

template <class T>
void hold(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace

// ---- Layer

Layer::Layer() {
    // Positioned by its origin rather than its anchor, so a window-sized layer at (0, 0) covers
    // the window.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
    // A listener with a fixed priority is not tied to the layer: it goes with it here.
    removeTouchListener();
    removeKeyboardListener();
    removeAccelerometerListener();
    // The keyboard and accelerometer remove functions only detach, so their references are dropped
    // here; removeTouchListener already released its own.
    hold<EventListenerKeyboard>(_keyboardListener, nullptr);
    hold<EventListenerAcceleration>(_accelerometerListener, nullptr);
}

Layer* Layer::create() {
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::detach(EventListener* listener) {
    // From the dispatcher it joined: the layer's own may have changed since.
    if (listener && listener->getDispatcher())
        listener->getDispatcher()->removeEventListener(listener);
}

void Layer::removeTouchListener() {
    detach(_touchListener);
    hold<EventListener>(_touchListener, nullptr);
}

void Layer::setTouchEnabled(bool enabled) {
    _inputSettings = true;
    _touchEnabled = enabled;
    // Removing first means enabling twice never leaves two touch listeners registered.
    removeTouchListener();
    if (!enabled) return;
    EventListener* listener = nullptr;
    // Mode 0 takes all touches at once, and any other mode takes them one by one; phases 0 to 3
    // are began, moved, ended and cancelled.
    if (_touchMode != 0) {
        auto* one = EventListenerTouchOneByOne::create();
        if (!one) return;
        one->setSwallowTouches(_swallowsTouches);
        // A touch is claimed, and so receives its later phases, only when the script returns
        // nonzero.
        one->onTouchBegan = [this](Touch* t, Event*) { return sendTouchEvent(0, t) != 0; };
        one->onTouchMoved = [this](Touch* t, Event*) { sendTouchEvent(1, t); };
        one->onTouchEnded = [this](Touch* t, Event*) { sendTouchEvent(2, t); };
        one->onTouchCancelled = [this](Touch* t, Event*) { sendTouchEvent(3, t); };
        listener = one;
    } else {
        auto* all = EventListenerTouchAllAtOnce::create();
        if (!all) return;
        using Touches = const std::vector<Touch*>&;
        all->onTouchesBegan = [this](Touches t, Event*) { sendTouchesEvent(0, t); };
        all->onTouchesMoved = [this](Touches t, Event*) { sendTouchesEvent(1, t); };
        all->onTouchesEnded = [this](Touches t, Event*) { sendTouchesEvent(2, t); };
        all->onTouchesCancelled = [this](Touches t, Event*) { sendTouchesEvent(3, t); };
        listener = all;
    }
    // Held before registering; without a dispatcher it stays held but receives nothing. If
    // creation failed above, _touchEnabled stays true with no listener.
    hold(_touchListener, listener);
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        // A nonzero priority registers by number; 0 ties the listener to this node's scene-graph
        // order.
        if (_touchPriority != 0) {
            dispatcher->addEventListenerWithFixedPriority(listener, _touchPriority);
        } else {
            dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        }
    }
}

void Layer::rebuildTouchListener() {
    // Toggling off and on rebuilds with the current mode, swallowing and priority; a disabled
    // layer just keeps the values for its next enable.
    if (!_touchEnabled) return;
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void Layer::setTouchMode(int mode) {
    _inputSettings = true;
    // An unchanged value skips the rebuild, though the setting is still marked.
    if (mode == _touchMode) return;
    _touchMode = mode;
    rebuildTouchListener();
}

void Layer::setSwallowsTouches(bool swallow) {
    _inputSettings = true;
    if (swallow == _swallowsTouches) return;
    _swallowsTouches = swallow;
    rebuildTouchListener();
}

void Layer::setTouchPriority(int priority) {
    _inputSettings = true;
    if (priority == _touchPriority) return;
    _touchPriority = priority;
    rebuildTouchListener();
}

int Layer::sendTouchEvent(int phase, Touch* touch) {
    // The payload lives on the stack only for the duration of the dispatch call.
    TouchPhasePayload payload{phase, this, touch};
    return send_to_script({SCRIPT_EVENT_TOUCH, &payload});
}

int Layer::sendTouchesEvent(int phase, const std::vector<Touch*>& touches) {
    MultiTouchPhasePayload payload{phase, this, &touches};
    return send_to_script({SCRIPT_EVENT_TOUCHES, &payload});
}

void Layer::removeKeyboardListener() { detach(_keyboardListener); }

void Layer::setKeyboardEnabled(bool enabled) {
    _inputSettings = true;
    _keyboardEnabled = enabled;
    // The previous listener stays held until hold replaces it or the destructor drops it.
    removeKeyboardListener();
    if (!enabled) return;
    auto* listener = EventListenerKeyboard::create();
    if (!listener) return;
    // Presses do nothing; only releases reach the script, with their key code.
    listener->onKeyPressed = [](int, Event*) {};
    listener->onKeyReleased = [this](int keyCode, Event*) {
        KeypadPayload payload{keyCode, this};
        send_to_script({SCRIPT_EVENT_KEYPAD, &payload});
    };
    hold(_keyboardListener, listener);
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
}

void Layer::removeAccelerometerListener() { detach(_accelerometerListener); }

void Layer::setAccelerometerEnabled(bool enabled) {
    _inputSettings = true;
    _accelerometerEnabled = enabled;
    removeAccelerometerListener();
    // The device sensor follows the flag both ways, even if creating the listener below fails.
    Device::setAccelerometerEnabled(enabled);
    if (!enabled) return;
    auto* listener = EventListenerAcceleration::create([this](Acceleration* acc, Event*) {
        ScriptTargetPayload payload{this, acc};
        send_to_script({SCRIPT_EVENT_ACCELEROMETER, &payload});
    });
    if (!listener) return;
    hold(_accelerometerListener, listener);
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
}

// ---- LayerColor

LayerColor::LayerColor() = default;

// Transparent black over the whole window.
LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size& size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

// A plain layer uses the displayed colour and opacity, scaled to 0-1, for all four corners.
void LayerColor::cornerColors(Color4F corners[4]) const {
    const Color3B& c = getDisplayedColor();
    const Color4F color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f);
    for (int i = 0; i < 4; ++i) corners[i] = color;
}

const char* LayerColor::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Nothing is queued without a renderer, a current GL context or a program state, though the
    // base draw still runs.
    if (!renderer || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    Color4F colors[4];
    cornerColors(colors);
    auto vertexColor = [](const Color4F& c) {
        // Clamped, then rounded: 0.5 gives 127.5 and rounds to 128; out-of-range values become 0
        // or 255.
        auto byte = [](float v) {
            return static_cast<GLubyte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        return Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    };
    const float w = _contentSize.width, h = _contentSize.height;
    V3F_C4B_T2F_Quad quad;
    // Corner indices follow cornerColors: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right,
    // spanning the content size.
    quad.bl = {Vec3(0, 0, 0), vertexColor(colors[0]), {}};
    quad.br = {Vec3(w, 0, 0), vertexColor(colors[1]), {}};
    quad.tl = {Vec3(0, h, 0), vertexColor(colors[2]), {}};
    quad.tr = {Vec3(w, h, 0), vertexColor(colors[3]), {}};
    renderer->addQuads(_globalZOrder, 0, state, _blendFunc, &quad, 1, transform);
}

// ---- LayerGradient

void LayerGradient::cornerColors(Color4F corners[4]) const {
    const float length = _alongVector.getLength();
    // Without a direction the layer keeps its plain colour and opacity.
    if (length == 0 || !std::isfinite(length)) return LayerColor::cornerColors(corners);
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B& s = getDisplayedColor();
    // Each end's alpha is its own opacity times the displayed opacity; start opacity 255 at node
    // opacity 128 gives about 0.5.
    const Color4F start(s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, _startOpacity * opacity / 255.0f);
    const Color4F end(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                      _endOpacity * opacity / 255.0f);
    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / length, _alongVector.y / length);
    // Compressed: the whole gradient fits the rectangle whatever the vector's angle.
    if (_compressedInterpolation) u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));
    // Each corner's share of the start colour; the corner the vector points to is all end.
    const float shares[4] = {(c + u.x + u.y) / (2 * c), (c - u.x + u.y) / (2 * c),
                             (c + u.x - u.y) / (2 * c), (c - u.x - u.y) / (2 * c)};
    for (int i = 0; i < 4; ++i) {
        const float k = shares[i];
        corners[i] = Color4F(end.r + (start.r - end.r) * k, end.g + (start.g - end.g) * k,
                             end.b + (start.b - end.b) * k, end.a + (start.a - end.a) * k);
    }
}

// Opaque black to opaque black, pointing down.
LayerGradient* LayerGradient::create() {
    return create(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new (std::nothrow) LayerGradient();
    if (layer && layer->initWithColor(start, end, vector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // The base layer gets full opacity; the start alpha is applied per corner from _startOpacity
    // instead.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

// ---- LayerMultiplex

LayerMultiplex* LayerMultiplex::create() {
    auto* multiplex = new (std::nothrow) LayerMultiplex();
    if (multiplex && multiplex->init()) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    LayerMultiplex* multiplex = create();
    if (multiplex) {
        // Null entries are skipped by addLayer, and the first layer added is shown.
        for (Layer* layer : layers) multiplex->addLayer(layer);
    }
    return multiplex;
}

LayerMultiplex::~LayerMultiplex() {
    for (Layer* layer : _layers) {
        // Slots released by switchToAndReleaseMe are null and skipped.
        if (layer) layer->release();
    }
}

void LayerMultiplex::addLayer(Layer* layer) {
    if (!layer) return;
    // A layer that is or contains the multiplex would make the multiplex its own descendant once
    // shown.
    if (layer->isSelfOrAncestorOf(this)) {
        log("LayerMultiplex::addLayer - the layer is the multiplex itself or holds it; ignored");
        return;
    }
    layer->retain();
    _layers.push_back(layer);
    if (_layers.size() == 1) show(0);
}

Layer* LayerMultiplex::getLayerAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _layers.size()) return nullptr;
    return _layers[static_cast<size_t>(index)];
}

void LayerMultiplex::show(int index) {
    // Recorded even when the slot is empty, so _enabledLayer names the slot last chosen.
    _enabledLayer = index;
    Layer* layer = getLayerAt(index);
    if (!layer) return;
    if (layer->isSelfOrAncestorOf(this)) {
        log("LayerMultiplex - layer %d holds the multiplex now and is not shown", index);
        return;
    }
    // Taken from another parent without cleanup, keeping its actions and scheduled work.
    if (layer->getParent() && layer->getParent() != this) layer->removeFromParentAndCleanup(false);
    if (!layer->getParent()) addChild(layer);
}

void LayerMultiplex::switchTo(int index) {
    if (index < 0 || index >= getLayerCount()) return;
    RetainForCallers<LayerMultiplex> hold(this);  // the layers' events run scripts
    // Suppose switchTo(1) moves the counter to 5. A script reacting to the removal calls
    // switchTo(2), which moves it to 6 and shows 2. The outer call then sees 5 against 6 and
    // stops.
    const unsigned switches = ++_switches;
    if (Layer* shown = getLayerAt(_enabledLayer); shown && shown->getParent() == this) {
        // Removal with cleanup is the point where the layer's scripts can re-enter switchTo.
        removeChild(shown, true);
    }
    // A script that switched again as the layer left has chosen the layer shown.
    if (switches != _switches) return;
    show(index);
}

void LayerMultiplex::switchToAndReleaseMe(int index) {
    if (index < 0 || index >= getLayerCount()) return;
    RetainForCallers<LayerMultiplex> hold(this);
    const int released = _enabledLayer;
    switchTo(index);
    // Not the layer shown now, though a script may have switched back to it meanwhile.
    if (released == _enabledLayer) return;
    // The slot stays in the list as null, so the other indices do not shift and getLayerAt returns
    // null for it.
    Layer*& slot = _layers[static_cast<size_t>(released)];
    if (slot) slot->release();
    slot = nullptr;
}

}  // namespace cocos2d
