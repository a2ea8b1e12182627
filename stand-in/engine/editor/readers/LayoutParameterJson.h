#pragma once
// The layout parameter of a widget in the editor's JSON forms:
//
//   { "type" (1 linear, 2 relative), "gravity" (linear), "align", "relativeName",
//     "relativeToName" (relative), "marginLeft", "marginTop", "marginRight", "marginDown" }
//
// Another type, or a gravity or alignment out of range, reads as none (the parameter's default).

#include <rapidjson/document.h>

namespace cocos2d::ui {
class LayoutParameter;
}

namespace cocostudio {

// A new autoreleased parameter, or null for an object of no known type.
cocos2d::ui::LayoutParameter* layoutParameterFromJson(const rapidjson::Value& object);

}  // namespace cocostudio
