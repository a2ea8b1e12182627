#pragma once
// Searches of widget trees and small text and rectangle utilities.

#include <string>

#include "math/Rect.h"

namespace cocos2d {
class Node;
}

namespace cocos2d::ui {

class Widget;

class Helper {
public:
    // Depth first, the root itself first; nullptr when none matches.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
    // `length` UTF-8 characters from character `start`; empty when start is past the end.
    static std::string getSubStringOfUTF8String(const std::string& str, unsigned int start,
                                                unsigned int length);
    static void changeLayoutSystemActiveState(bool active) { _activeLayout = active; }
    static bool isLayoutSystemActive() { return _activeLayout; }
    // Lays out the children of a node: those with a layout component by it, the other widgets
    // by their size and position policies.
    static void doLayout(Node* rootNode);
    // Cap insets kept inside the texture: an inset of the whole size becomes the middle third.
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);

private:
    static bool _activeLayout;
};

}  // namespace cocos2d::ui
