#include "ui/UIHelper.h"

#include "ui/UILayout.h"
#include "ui/UILayoutComponent.h"
#include "ui/UIScrollView.h"

namespace cocos2d::ui {

bool Helper::_activeLayout = true;

namespace {

// The children a widget was given: a scroll view's (a list view's) live in its inner container.
const Vector<Node*>& given_children(Widget* widget) {
    if (auto* scroll = dynamic_cast<ScrollView*>(widget); scroll && scroll->getInnerContainer())
        return scroll->getInnerContainer()->getChildren();
    return widget->getChildren();
}

template <class Match>
Widget* seek_widget(Widget* root, const Match& match) {
    if (!root) return nullptr;
    if (match(root)) return root;
    for (Node* child : given_children(root)) {
        if (Widget* found = seek_widget(dynamic_cast<Widget*>(child), match)) return found;
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seek_widget(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seek_widget(root, [&name](Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seek_widget(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

// A character is a byte that does not continue a UTF-8 sequence with the continuing bytes after it
// (those before the first character go with it), so that text that is not valid UTF-8 is cut where
// StringUtils::getCharacterCountInUTF8String counts, and a valid character is never split.
std::string Helper::getSubStringOfUTF8String(const std::string& str, unsigned int start,
                                             unsigned int length) {
    const auto continues = [&str](std::size_t i) {
        return (static_cast<unsigned char>(str[i]) & 0xC0) == 0x80;
    };
    std::string out;
    unsigned int index = 0;
    for (std::size_t i = 0; i < str.size();) {
        std::size_t end = i;
        if (i == 0)
            while (end < str.size() && continues(end)) ++end;
        if (end < str.size()) ++end;
        while (end < str.size() && continues(end)) ++end;
        if (index >= start && index - start < length) out.append(str, i, end - i);
        i = end;
        ++index;
    }
    return out;
}

void Helper::doLayout(Node* rootNode) {
    if (!_activeLayout || !rootNode) return;
    for (Node* child : rootNode->getChildren()) {
        if (auto* component =
                dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kName))) {
            component->refreshLayout();
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            widget->updateSizeAndPosition(rootNode->getContentSize());
            if (auto* layout = dynamic_cast<Layout*>(widget)) layout->forceDoLayout();
        }
    }
}

Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    float x = capInsets.origin.x, y = capInsets.origin.y;
    float width = capInsets.size.width, height = capInsets.size.height;
    if (textureSize.width < width) {
        x = textureSize.width / 3.0f;
        width = textureSize.width / 3.0f;
    }
    if (textureSize.height < height) {
        y = textureSize.height / 3.0f;
        height = textureSize.height / 3.0f;
    }
    return Rect(x, y, width, height);
}

}  // namespace cocos2d::ui
