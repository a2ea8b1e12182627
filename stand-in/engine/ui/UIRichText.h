#pragma once
// Rich text: a widget that lays out a list of elements (texts in a font, size and colour, images,
// any node) one after another in lines. Adapting to its content (the default), it keeps one line
// per "\n" and takes the size of what it shows; with a size of its own
// (ignoreContentAdaptWithSize(false)) it wraps at its width, texts between characters, images and
// nodes whole, and lays the lines from its top down, each as tall as its tallest part, with the
// vertical space above each. Texts are labels of their font (a TrueType file or a system font
// name); an image that does not load is left out. The layout runs on formatText and before a
// draw, again after any change of elements, size or spacing.

#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "ui/UIWidget.h"

namespace cocos2d {
class Label;
}

namespace cocos2d::ui {

class RichElement : public Ref {
public:
    RichElement() = default;
    bool init(int tag, const Color3B& color, uint8_t opacity);
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    RichElementText() = default;
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity,
                                   const std::string& text, const std::string& fontName,
                                   float fontSize);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
              const std::string& fontName, float fontSize);
    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

private:
    std::string _text, _fontName;
    float _fontSize = 0;
};

class RichElementImage : public RichElement {
public:
    RichElementImage() = default;
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity,
                                    const std::string& filePath);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);
    const std::string& getFilePath() const { return _filePath; }

private:
    std::string _filePath;
};

class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode() = default;
    ~RichElementCustomNode() override;
    // The node is held by the element; no node, no element.
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity,
                                         Node* customNode);
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    Node* getCustomNode() const { return _customNode; }

private:
    Node* _customNode = nullptr;
};

class RichText : public Widget {
public:
    RichText() = default;
    static RichText* create();
    bool init() override;

    // Elements are held; an index outside the list changes nothing.
    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return _richElements; }

    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }
    // Texts drawn with an outline of this colour and size (none for a size of 0 or less).
    void setOutLine(const Color4B& color, int size);
    const Color4B& getOutLineColor() const { return _outlineColor; }
    int getOutLineSize() const { return _outlineSize; }

    void formatText();
    void ignoreContentAdaptWithSize(bool ignore) override;
    // The node holding the laid-out parts, as big as the text shown.
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _elementRenderersContainer; }
    Widget* createCloneInstance() override { return RichText::create(); }

    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    void onSizeChanged() override;
    // Flipped, the laid-out text is mirrored in place.
    void flipsChanged() override;
    // A clone shows the same elements with the same spacing and outline.
    void copySpecialProperties(Widget* model) override;

private:
    // The parts of a line hold their nodes while the layout places them: a custom node's handlers
    // may drop an element, and with it another element's node.
    using Row = Vector<Node*>;
    void addNewLine();
    void pushToContainer(Node* renderer);
    void handleTextRenderer(const std::string& text, const RichElementText& element);
    void handleTextLine(std::string rest, const RichElementText& element);
    void handleCustomRenderer(Node* renderer);
    Label* makeLabel(const std::string& text, const RichElementText& element) const;
    // A node that would hold this text (as a part of it) is never laid out in it.
    bool isSelfOrAncestor(const Node* node) const;
    // An element showing this very text is refused: it would hold itself.
    bool holdsThis(RichElement* element) const;
    void placeRenderers();

    Vector<RichElement*> _richElements;
    Node* _elementRenderersContainer = nullptr;  // a protected child
    std::vector<Row> _rows;                      // while formatting
    std::vector<float> _rowHeights;              // at least this high (a blank text line)
    float _leftSpaceWidth = 0;
    float _verticalSpace = 0;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    bool _formatTextDirty = true;
    bool _formatting = false;     // a layout under way
    Size _formattedSize{-1, -1};  // the size of its own the last layout wrapped in and hung from
};

}  // namespace cocos2d::ui
