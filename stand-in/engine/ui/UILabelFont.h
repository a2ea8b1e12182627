#pragma once
// The font of a widget's label by name: a font file that exists makes it a TrueType label of the
// size, any other name a system font of the size.

#include <string>

#include "2d/Label.h"

namespace cocos2d::ui {

// Answers whether the label draws a TrueType face now.
bool setLabelFont(Label* label, const std::string& name, float size, bool wasTrueType);
// Sets the size of the label's present font.
void setLabelFontSize(Label* label, float size, bool trueType);
// What a label shows for a secret text: the style text once for each UTF-8 character.
std::string maskedText(const std::string& text, const std::string& style);
// Scales the label, mirrored in place on its flipped sides (a negative scale).
void scaleLabel(Node* label, float scaleX, float scaleY, bool flippedX, bool flippedY);
// Centres the label in the size; unless the widget adapts to the label, stretches it to the size.
void stretchLabel(Node* label, const Size& size, bool adapt, bool flippedX, bool flippedY);

}  // namespace cocos2d::ui
