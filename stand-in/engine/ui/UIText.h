#pragma once
// A text widget over a label: the widget's size is the label's measured size while it adapts to
// it; given a size (or a text area), the label takes that size as its dimensions, so the text
// wraps and aligns in it. Fonts are system font names or font files (TTF).

#include "2d/Label.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class Text : public Widget {
public:
    enum class Type { SYSTEM, TTF };

    Text() = default;
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, int fontSize);
    static Ref* createInstance();
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    int getStringLength() const { return _labelRenderer ? _labelRenderer->getStringLength() : 0; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    Type getType() const { return _type; }
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    Color4B getTextColor() const;
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();
    Size getAutoRenderSize();

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _labelRenderer; }
    Widget* createCloneInstance() override { return Text::create(); }

protected:
    void flipsChanged() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void copySpecialProperties(Widget* model) override;
    void labelChanged();
    void fitLabel();
    // The label at its normal scale, grown by the offset, mirrored where the widget is flipped.
    void scaleLabelBy(float offset);

    Label* _labelRenderer = nullptr;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    Type _type = Type::SYSTEM;
    bool _touchScaleChangeEnabled = false;
    float _onSelectedScaleOffset = 0.5f;
    float _normalScaleX = 1.0f, _normalScaleY = 1.0f;  // the label's scale while not pressed
};

}  // namespace cocos2d::ui
