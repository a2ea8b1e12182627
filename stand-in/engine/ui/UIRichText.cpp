/*
 * Builds a text block from a list of elements: text runs, images loaded from files, and custom
 * nodes. Setters only mark the layout dirty, and the next visit while enabled rebuilds it in
 * formatText. That pass turns each element into labels, sprites or its own node, wraps them into
 * rows against the custom width, and has placeRenderers stack the rows from the top inside a
 * container node centred on the widget. The row lists are scratch state, filled during one layout
 * and cleared at its end. Flips mirror the container by scale.
 */
#include "ui/UIRichText.h"

#include <algorithm>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "platform/FileUtils.h"
#include "ui/UICreate.h"

namespace cocos2d::ui {

namespace {

// Byte offsets where the characters of a UTF-8 text start, and its length last.
std::vector<std::size_t> characterStarts(const std::string& text) {
    // The lead byte gives the character's length: for "aé", 'a' (0x61) takes 1 byte and 0xC3 takes
    // 2, so the starts are {0, 1, 3}.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    // With the total length last, starts[n] is the byte length of the first n characters, and
    // starts.size() - 1 is the character count.
    starts.push_back(text.size());
    return starts;
}

// Labels, sprites and custom nodes all take their element's colour and opacity through this one
// helper.
void paint(Node* renderer, const RichElement& element) {
    renderer->setColor(element.getColor());
    renderer->setOpacity(element.getOpacity());
}

}  // namespace

// ---- elements

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName,
                                         float fontSize) {
    return createWith<RichElementText>(
        [&](RichElementText* e) { return e->init(tag, color, opacity, text, fontName, fontSize); });
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    if (!RichElement::init(tag, color, opacity)) return false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath) {
    return createWith<RichElementImage>(
        [&](RichElementImage* e) { return e->init(tag, color, opacity, filePath); });
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity,
                            const std::string& filePath) {
    if (!RichElement::init(tag, color, opacity)) return false;
    _filePath = filePath;
    return true;
}

// Releases the node that init retained.
RichElementCustomNode::~RichElementCustomNode() {
    if (_customNode) _customNode->release();
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode) {
    return createWith<RichElementCustomNode>(
        [&](RichElementCustomNode* e) { return e->init(tag, color, opacity, customNode); });
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    // A null node makes init fail.
    if (!customNode || !RichElement::init(tag, color, opacity)) return false;
    retain_into(_customNode, customNode);  // the old node's end may end this element
    return true;
}

// ---- the rich text

RichText* RichText::create() { return createDefault<RichText>(); }

bool RichText::init() {
    if (!Widget::init()) return false;
    _elementRenderersContainer = Node::create();
    if (!_elementRenderersContainer) return false;
    // The centre anchor lets placeRenderers centre the container in the widget, and lets
    // flipsChanged mirror it in place.
    _elementRenderersContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRendererChild(_elementRenderersContainer, 0);
    return true;
}

// A custom node that is this text itself would make the text its own child, so such an element is
// refused.
bool RichText::holdsThis(RichElement* element) const {
    auto* custom = dynamic_cast<RichElementCustomNode*>(element);
    return custom && custom->getCustomNode() == this;
}

void RichText::insertElement(RichElement* element, int index) {
    // An index equal to the element count appends; any index outside that range is ignored.
    if (!element || holdsThis(element) || index < 0 ||
        static_cast<std::size_t>(index) > _richElements.size())
        return;
    _richElements.insert(static_cast<std::size_t>(index), element);
    _formatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element) {
    if (!element || holdsThis(element)) return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _richElements.size()) return;
    _richElements.erase(static_cast<std::size_t>(index));
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element) {
    if (!element || !_richElements.contains(element)) return;
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::setVerticalSpace(float space) {
    _verticalSpace = space;
    _formatTextDirty = true;
}

void RichText::setOutLine(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = size;
    _formatTextDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    // Wrapping and placement both depend on whether the size adapts, so a change forces a new
    // layout.
    if (_ignoreSize != ignore) _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::onSizeChanged() {
    Widget::onSizeChanged();
    // Lines wrap at its width and hang from its top.
    if (!_ignoreSize && !_customSize.equals(_formattedSize)) _formatTextDirty = true;
}

void RichText::flipsChanged() {
    if (!_elementRenderersContainer) return;
    // A scale of -1 about the centre anchor mirrors the lines without moving the container.
    _elementRenderersContainer->setScaleX(_flippedX ? -1.0f : 1.0f);
    _elementRenderersContainer->setScaleY(_flippedY ? -1.0f : 1.0f);
}

Size RichText::getVirtualRendererSize() const {
    return _elementRenderersContainer ? _elementRenderersContainer->getContentSize() : Size::ZERO;
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Layout is lazy and happens just before the children draw; a disabled text keeps its last
    // layout.
    if (_enabled) formatText();
    Widget::visit(renderer, parentTransform, parentFlags);
}

void RichText::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<RichText*>(model);
    if (!text) return;
    // The copy shares the same element objects and is marked dirty, so it lays itself out on its
    // first visit.
    _richElements = text->_richElements;
    _verticalSpace = text->_verticalSpace;
    _outlineColor = text->_outlineColor;
    _outlineSize = text->_outlineSize;
    _formatTextDirty = true;
}

// ---- layout

void RichText::formatText() {
    // A custom node's handlers run while it is placed (it enters the scene): a layout they ask
    // for waits for the next visit or call, and they may let the text go.
    if (_formatting || !_formatTextDirty || !_elementRenderersContainer) return;
    // Keeps this text alive to the end of the pass even if a handler releases it.
    RetainScope<RichText> hold(this);
    _formatting = true;
    // Cleared before building, so a layout requested during the pass sets the flag again and is
    // done next time.
    _formatTextDirty = false;
    // onSizeChanged compares against this to tell whether the width the lines wrapped at has
    // changed.
    _formattedSize = _customSize;
    // Custom nodes keep their actions from one layout to the next.
    _elementRenderersContainer->removeAllChildrenWithCleanup(false);
    _rows.clear();
    _rowHeights.clear();
    addNewLine();
    for (RichElement* element : _richElements) {
        if (auto* text = dynamic_cast<RichElementText*>(element)) {
            handleTextRenderer(text->getText(), *text);
        } else if (auto* image = dynamic_cast<RichElementImage*>(element)) {
            if (Sprite* sprite = Sprite::create(image->getFilePath())) {
                paint(sprite, *image);
                handleCustomRenderer(sprite);
            }
        } else if (auto* custom = dynamic_cast<RichElementCustomNode*>(element)) {
            // A node shown elsewhere stays where it is.
            Node* node = custom->getCustomNode();
            // A node that is this text or one of its ancestors would form a parent cycle.
            if (!node || node->getParent() || isSelfOrAncestor(node)) continue;
            paint(node, *custom);
            handleCustomRenderer(node);
        }
    }
    placeRenderers();
    // The container now holds the renderers; the rows were only needed for placement.
    _rows.clear();
    _rowHeights.clear();
    _formatting = false;
}

bool RichText::isSelfOrAncestor(const Node* node) const {
    // Walks the parent chain from this text up to the root.
    for (const Node* at = this; at; at = at->getParent())
        if (at == node) return true;
    return false;
}

void RichText::addNewLine() {
    // Each row starts with the full custom width; when the size adapts, this width is not used for
    // wrapping.
    _leftSpaceWidth = _customSize.width;
    _rows.emplace_back();
    _rowHeights.push_back(0);
}

void RichText::pushToContainer(Node* renderer) { _rows.back().pushBack(renderer); }

Label* RichText::makeLabel(const std::string& text, const RichElementText& element) const {
    const std::string& font = element.getFontName();
    Label* label = nullptr;
    // A font name naming an existing file is loaded as TTF; otherwise, or if that fails, it is
    // used as a system font name.
    if (FileUtils::getInstance()->isFileExist(font))
        label = Label::createWithTTF(text, font, element.getFontSize());
    if (!label) label = Label::createWithSystemFont(text, font, element.getFontSize());
    if (!label) return nullptr;
    if (_outlineSize > 0) label->enableOutline(_outlineColor, _outlineSize);
    paint(label, element);
    return label;
}

void RichText::handleTextRenderer(const std::string& text, const RichElementText& element) {
    // Each "\n" starts a new line.
    for (std::size_t begin = 0;;) {
        const std::size_t newline = text.find('\n', begin);
        // For "a\n\nb" the segments are "a", "" and "b", with two new lines between them; with no
        // newline left, substr takes the rest.
        handleTextLine(text.substr(begin, newline - begin), element);
        if (newline == std::string::npos) return;
        addNewLine();
        begin = newline + 1;
    }
}

void RichText::handleTextLine(std::string rest, const RichElementText& element) {
    // A blank line between two line breaks is as high as a line of the element's font.
    if (rest.empty() && _rows.back().empty()) {
        // The blank label only raises the row height and is never added to the row.
        if (Label* blank = makeLabel(" ", element))
            _rowHeights.back() = std::max(_rowHeights.back(), blank->getContentSize().height);
    }
    while (!rest.empty()) {
        Label* label = makeLabel(rest, element);
        if (!label) return;
        if (_ignoreSize || label->getContentSize().width <= _leftSpaceWidth) {
            _leftSpaceWidth -= label->getContentSize().width;
            pushToContainer(label);
            return;
        }
        // The longest head that fits what is left of the line; a line holds at least one
        // character.
        const std::vector<std::size_t> starts = characterStarts(rest);
        auto widthOf = [&](std::size_t n) {
            label->setString(rest.substr(0, starts[n]));
            return label->getContentSize().width;
        };
        // The whole rest did not fit, so the search is over 0 to count - 1 characters. For "abcd"
        // at 10 points a character with 25 left: mid 2 gives 20, which fits; mid 3 gives 30, which
        // does not; the head is "ab".
        std::size_t low = 0, high = starts.size() - 2;  // the head of `low` characters fits
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            if (widthOf(mid) <= _leftSpaceWidth)
                low = mid;
            else
                high = mid - 1;
        }
        // On an empty row one character is forced, so the loop always makes progress; on a started
        // row, taking nothing moves the whole rest to a fresh line.
        if (low == 0 && _rows.back().empty()) low = 1;
        if (low > 0) {
            label->setString(rest.substr(0, starts[low]));
            _leftSpaceWidth -= label->getContentSize().width;
            pushToContainer(label);
        }
        addNewLine();
        // The remainder is tried again on the new line.
        rest.erase(0, starts[low]);
    }
}

void RichText::handleCustomRenderer(Node* renderer) {
    const float width = renderer->getContentSize().width;
    // A node wider than the space left moves to a new line unless the row is empty, so a node
    // wider than the line stands alone and the space left may go negative.
    if (!_ignoreSize && width > _leftSpaceWidth && !_rows.back().empty()) addNewLine();
    _leftSpaceWidth -= width;
    pushToContainer(renderer);
}

void RichText::placeRenderers() {
    std::vector<float> heights;
    float widest = 0, total = 0;
    for (const Row& row : _rows) {
        // A row is as tall as its tallest part, and never lower than a blank-line height recorded
        // for it.
        float width = 0, height = _rowHeights[heights.size()];
        for (Node* part : row) {
            width += part->getContentSize().width;
            height = std::max(height, part->getContentSize().height);
        }
        widest = std::max(widest, width);
        heights.push_back(height);
        total += height;
    }
    // Adapting, the text is as big as its lines with the space between them; with a size of its
    // own, the lines hang from its top with the space above each.
    float y = 0;
    Size shown;
    if (_ignoreSize) {
        // There is always at least one row, so rows - 1 cannot wrap. Example: heights 20 and 30
        // with space 5 give a height of 55.
        shown = Size(widest, total + _verticalSpace * static_cast<float>(_rows.size() - 1));
        // Starting one space above lets every row subtract its height plus the space. In the
        // example y starts at 60, row 0 stands at 35 and row 1 at 0.
        y = shown.height + _verticalSpace;
    } else {
        shown = _customSize;
        // Here the first row also gets the space above it, since y starts exactly at the top.
        y = _customSize.height;
    }
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        y -= heights[i] + _verticalSpace;
        float x = 0;
        for (Node* part : _rows[i]) {
            if (part->getParent()) continue;  // a node given twice shows once
            part->setAnchorPoint(Vec2::ZERO);
            part->setPosition(x, y);
            _elementRenderersContainer->addChild(part, 1);
            x += part->getContentSize().width;
        }
    }
    _elementRenderersContainer->setContentSize(shown);
    // When adapting, the widget takes the laid-out size; otherwise it keeps its custom size and
    // the container is centred in it.
    ProtectedNode::setContentSize(_ignoreSize ? shown : _customSize);
    _elementRenderersContainer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

}  // namespace cocos2d::ui
