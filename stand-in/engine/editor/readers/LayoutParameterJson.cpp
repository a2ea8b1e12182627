/*
 * Builds a layout parameter for a widget from one JSON object: type 1 gives a linear parameter
 * with its gravity, type 2 a relative parameter with its alignment and the two widget names.
 * Whichever kind was made then gets its four margins. All reads go through json_fields, so a
 * missing or mistyped member reads as zero or as empty text.
 */
#include "editor/readers/LayoutParameterJson.h"

#include "editor/readers/JsonFields.h"
#include "ui/UILayoutParameter.h"

namespace cocostudio {

cocos2d::ui::LayoutParameter* layoutParameterFromJson(const rapidjson::Value& p) {
    using namespace cocos2d::ui;
    namespace jf = json_fields;
    if (!p.IsObject()) return nullptr;
    // A fractional number is cut toward zero by jf::integer, so a "type" of 1.9 still picks the
    // linear branch.
    const int type = jf::integer(p, "type", 0);
    LayoutParameter* parameter = nullptr;
    if (type == 1) {
        auto* linear = LinearLayoutParameter::create();
        const int gravity = jf::integer(p, "gravity", 0);
        // A gravity below 0 or above CENTER_HORIZONTAL's value is not set, so the parameter keeps
        // its default gravity.
        if (linear && gravity >= 0 &&
            gravity <= static_cast<int>(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL))
            linear->setGravity(static_cast<LinearLayoutParameter::LinearGravity>(gravity));
        parameter = linear;
    } else if (type == 2) {
        auto* relative = RelativeLayoutParameter::create();
        const int align = jf::integer(p, "align", 0);
        using Align = RelativeLayoutParameter::RelativeAlign;
        if (relative && align >= 0 && align <= static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN))
            relative->setAlign(static_cast<Align>(align));
        if (relative) {
            // Missing names are set as empty text, not left alone.
            relative->setRelativeName(jf::text(p, "relativeName"));
            relative->setRelativeToWidgetName(jf::text(p, "relativeToName"));
        }
        parameter = relative;
    }
    // Null here when the type is unknown or create failed, and then no margins are read.
    if (parameter) {
        parameter->setMargin(Margin(jf::number(p, "marginLeft", 0), jf::number(p, "marginTop", 0),
                                    jf::number(p, "marginRight", 0),
                                    jf::number(p, "marginDown", 0)));
    }
    return parameter;
}

}  // namespace cocostudio
