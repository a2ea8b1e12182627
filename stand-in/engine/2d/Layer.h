#pragma once
// Layers.
//
// Layer: a node the size of the window that can take touch, keyboard and accelerometer input for
// a script. Its input settings live in the layer itself: touch on or off, the touch mode (0: all
// touches at once, otherwise one by one), swallowing and a fixed priority (0: the layer's
// scene-graph priority). Each change of a setting while touch is on rebuilds the touch listener;
// the listeners send what they hear to the script engine as the layer's touch, keypad and
// accelerometer events.
// LayerColor: a layer filled with one colour and opacity, with a blend function (source alpha,
// one minus source alpha once initialised); the colours are drawn as they are, whatever the
// blend function.
// LayerGradient: a colour layer whose fill runs from a start to an end colour and opacity along a
// vector. LayerMultiplex: holds layers with references and shows one of them as its child.

#include <vector>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/Vector.h"

namespace cocos2d {

class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;
class Touch;
class Event;

class Layer : public Node {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    bool init() override;

    // ---- input settings; hasInputSettings() is false until a setting or a touch handler was set
    bool hasInputSettings() const { return _inputSettings; }
    // Remembers that a setting was made (the getters answer from then on).
    void markInputSettings() { _inputSettings = true; }

    bool isTouchEnabled() const { return _touchEnabled; }
    // Builds the touch listener of the current settings, or removes it.
    void setTouchEnabled(bool enabled);
    int getTouchMode() const { return _touchMode; }
    void setTouchMode(int mode);
    bool isSwallowsTouches() const { return _swallowsTouches; }
    void setSwallowsTouches(bool swallow);
    int getTouchPriority() const { return _touchPriority; }
    void setTouchPriority(int priority);
    // The touch listener now built (one-by-one or all-at-once); null when touch is off.
    EventListener* getTouchListener() const { return _touchListener; }
    // Removes the touch listener from the dispatcher and forgets it; the settings stay.
    void removeTouchListener();

    bool isKeyboardEnabled() const { return _keyboardEnabled; }
    void setKeyboardEnabled(bool enabled);
    EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener; }
    void removeKeyboardListener();

    bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    void setAccelerometerEnabled(bool enabled);
    EventListenerAcceleration* getAccelerometerListener() const { return _accelerometerListener; }
    void removeAccelerometerListener();

    // Send the layer's touch event (phase 0 began, 1 moved, 2 ended, 3 cancelled) to the script
    // engine; the script's answer.
    int sendTouchEvent(int phase, Touch* touch);
    int sendTouchesEvent(int phase, const std::vector<Touch*>& touches);

protected:
    void rebuildTouchListener();
    // Removes the listener from the dispatcher it was added to (the layer's may have changed).
    void detach(EventListener* listener);

    bool _inputSettings = false;
    bool _touchEnabled = false;
    int _touchMode = 0;
    bool _swallowsTouches = false;
    int _touchPriority = 0;
    EventListener* _touchListener = nullptr;
    bool _keyboardEnabled = false;
    EventListenerKeyboard* _keyboardListener = nullptr;
    bool _accelerometerEnabled = false;
    EventListenerAcceleration* _accelerometerListener = nullptr;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    LayerColor();

    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // Queues the layer's rectangle in its colours.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    const char* defaultGLProgramName() const override;
    // The colours of the corners, bottom left, bottom right, top left, top right, with opacity
    // in alpha.
    virtual void cornerColors(Color4F corners[4]) const;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    const Color3B& getStartColor() const { return getColor(); }
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getEndColor() const { return _endColor; }
    void setEndColor(const Color3B& color) { _endColor = color; }
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setStartOpacity(uint8_t opacity) { _startOpacity = opacity; }
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setEndOpacity(uint8_t opacity) { _endOpacity = opacity; }
    const Vec2& getVector() const { return _alongVector; }
    void setVector(const Vec2& vector) { _alongVector = vector; }
    bool isCompressedInterpolation() const { return _compressedInterpolation; }
    void setCompressedInterpolation(bool compress) { _compressedInterpolation = compress; }

protected:
    // From the start colour to the end colour along the vector.
    void cornerColors(Color4F corners[4]) const override;

protected:
    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0, -1};
    bool _compressedInterpolation = true;
};

class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);
    ~LayerMultiplex() override;

    // Adds a layer to the list; the first one added is shown. A null layer, the multiplex itself
    // and a layer holding it are ignored (logged); a layer that came to hold it since is not shown.
    void addLayer(Layer* layer);
    // Shows the layer at the index in place of the one shown; an index past the list is ignored.
    void switchTo(int index);
    // As switchTo, and lets go of the layer shown before (its place in the list stays empty).
    void switchToAndReleaseMe(int index);
    int getLayerCount() const { return static_cast<int>(_layers.size()); }
    Layer* getLayerAt(int index) const;
    int getEnabledLayer() const { return _enabledLayer; }

protected:
    void show(int index);

    std::vector<Layer*> _layers;  // each held with a reference; null once released
    int _enabledLayer = 0;
    unsigned _switches = 0;  // switches begun, to tell one made by a script during another
};

}  // namespace cocos2d
