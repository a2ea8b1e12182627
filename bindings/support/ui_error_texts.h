#pragma once
// The error texts of the widget module's hand-written functions (the rest are in error_texts.h).

namespace bindings::error_text {

// The widget listeners and the layout margins of "ccui": the Lua name, the class name, the count
// given, the count expected.
inline constexpr char kWrongCountOfWidgetClass[] =
    "'%s' function of %s has wrong number of arguments: %d, was expecting %d\n";
// ccui.EditBox's script handler functions: the Lua name ("ccui.EditBox:..."), the counts.
inline constexpr char kWrongCountOfEditBox[] =
    "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n";

}  // namespace bindings::error_text
