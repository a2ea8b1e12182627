#pragma once
// The texts of the extension and 3D modules' hand-written entries (the common forms are in
// error_texts.h).

namespace bindings::error_text {

// Handler functions of a class: the Lua name, the class name, the count given, the count
// expected. Control's unregister and ScrollView's unregister have two blanks before "has".
inline constexpr char kWrongCountFunctionOf[] =
    "%s function of %s has wrong number of arguments: %d, was expecting %d\n";
inline constexpr char kWrongCountFunctionOfSpaced[] =
    "%s function of %s  has wrong number of arguments: %d, was expecting %d\n";
// The table and scroll views' delegate functions: the method name, the class name, the count
// given, the count expected.
inline constexpr char kWrongCountQuotedFunctionOf[] =
    "'%s' function of %s wrong number of arguments: %d, was expecting %d\n";
// A table view's cell handler answered something other than a cell.
inline constexpr char kNotATableViewCell[] =
    "cc.TableView: the cell of index %d is not a cc.TableViewCell; the index stays empty";
// cc.OBB:getCorners.
inline constexpr char kAllocateVec3Array[] =
    "Allocate cocos2d::Vec3 array in the lua_cocos2dx_3d_OBB_getCorners failed!";

}  // namespace bindings::error_text
