// "CCArray": the older engine object array (cocos2d::__Array) for scripts, in the strict form:
// every argument is checked before any is read. Indexes outside the array read as nil and
// change nothing.

#include <cstdint>
#include <typeinfo>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "bindings/deprecated/deprecated_support.h"
#include "bindings/support/class_registration.h"

namespace {

using bindings::check_strict_args;
using cocos2d::__Array;
using cocos2d::Ref;
using deprecated::push_ref;
using deprecated::strict_index;
using deprecated::strict_object;

// One name serves as both the Lua class name and the type name that pushes and self checks use, so
// renaming the class means changing only this constant.
constexpr char kArray[] = "CCArray";
// kClass marks the class argument the create functions take at index 1, kSelf an array instance,
// kRef any engine object, and kFlag the optional boolean that flag_or_true later reads.
constexpr bindings::StrictArg kSelf{'o', kArray}, kClass{'c', kArray}, kRef{'r', "cc.Ref"},
    kNumber{'n'}, kFlag{'B'};

// Runs only after check_strict_args has accepted index 1, and the name passed in is the one the
// nil-self error reports.
__Array* self_of(lua_State* L, const char* name) {
    return deprecated::strict_self<__Array>(L, name);
}

// Every creator returns through here, so new arrays reach Lua typed as CCArray; the 1 is the count
// of Lua results.
int push_array(lua_State* L, __Array* array) {
    bindings::push_object<__Array>(L, kArray, array);
    return 1;
}

// lua_isnone is true only past the top of the stack, so an omitted flag reads as true while an
// explicit nil or false reads as false: removeLastObject() passes true, removeLastObject(nil)
// passes false.
bool flag_or_true(lua_State* L, int index) {
    return lua_isnone(L, index) || lua_toboolean(L, index);
}

int create(lua_State* L) {
    check_strict_args(L, {kClass}, "create");
    return push_array(L, __Array::create());
}
// The single element is read from index 2, since index 1 holds the class.
int createWithObject(lua_State* L) {
    check_strict_args(L, {kClass, kRef}, "createWithObject");
    return push_array(L, __Array::createWithObject(strict_object<Ref>(L, 2)));
}
int createWithArray(lua_State* L) {
    check_strict_args(L, {kClass, kSelf}, "createWithArray");
    return push_array(L, __Array::createWithArray(strict_object<__Array>(L, 2)));
}
int createWithCapacity(lua_State* L) {
    check_strict_args(L, {kClass, kNumber}, "createWithCapacity");
    // For example 10.7 reserves 10, while 0, -3, 70000 and NaN (every comparison with it fails)
    // all reserve 0.
    const double capacity = lua_tonumber(L, 2);
    // A capacity is a reservation only: a huge or negative one reserves nothing.
    return push_array(L, __Array::createWithCapacity(capacity > 0 && capacity <= 65536
                                                         ? static_cast<std::size_t>(capacity)
                                                         : 0));
}
int createWithContentsOfFile(lua_State* L) {
    check_strict_args(L, {kClass, {'s'}}, "createWithContentsOfFile");
    return push_array(L, __Array::createWithContentsOfFile(bindings::strict_string(L, 2)));
}
// The element count is widened to double, the number type Lua receives.
int count(lua_State* L) {
    check_strict_args(L, {kSelf}, "count");
    return bindings::return_number(L, static_cast<double>(self_of(L, "count")->count()));
}
int capacity(lua_State* L) {
    check_strict_args(L, {kSelf}, "capacity");
    return bindings::return_number(L, static_cast<double>(self_of(L, "capacity")->capacity()));
}
// getIndexOfObject yields a signed long; the cast to uint32 turns a negative result such as -1
// into 4294967295 before it reaches Lua.
int indexOfObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef}, "indexOfObject");
    const long index = self_of(L, "indexOfObject")->getIndexOfObject(strict_object<Ref>(L, 2));
    return bindings::return_number(L, static_cast<std::uint32_t>(index));
}
// strict_index maps 2.9 to 2 and -0.5 to 0, while -1, -7 or 5e9 become the all-ones size_t, an
// index past every element.
int objectAtIndex(lua_State* L) {
    check_strict_args(L, {kSelf, kNumber}, "objectAtIndex");
    return push_ref(L, self_of(L, "objectAtIndex")->getObjectAtIndex(strict_index(L, 2)));
}
// Elements come back through push_ref typed as cc.Ref, whatever their engine class.
int lastObject(lua_State* L) {
    check_strict_args(L, {kSelf}, "lastObject");
    return push_ref(L, self_of(L, "lastObject")->getLastObject());
}
int randomObject(lua_State* L) {
    check_strict_args(L, {kSelf}, "randomObject");
    return push_ref(L, self_of(L, "randomObject")->getRandomObject());
}
// The second argument must also pass the CCArray check, so a plain engine object is refused before
// either argument is read.
int isEqualToArray(lua_State* L) {
    check_strict_args(L, {kSelf, kSelf}, "isEqualToArray");
    return bindings::return_boolean(
        L, self_of(L, "isEqualToArray")->isEqualToArray(strict_object<__Array>(L, 2)));
}
int containsObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef}, "containsObject");
    return bindings::return_boolean(
        L, self_of(L, "containsObject")->containsObject(strict_object<Ref>(L, 2)));
}
int addObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef}, "addObject");
    self_of(L, "addObject")->addObject(strict_object<Ref>(L, 2));
    return 0;
}
int addObjectsFromArray(lua_State* L) {
    check_strict_args(L, {kSelf, kSelf}, "addObjectsFromArray");
    self_of(L, "addObjectsFromArray")->addObjectsFromArray(strict_object<__Array>(L, 2));
    return 0;
}
// The object comes before the position here, the reverse of replaceObjectAtIndex, and the position
// goes through the same truncation as every other index.
int insertObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef, kNumber}, "insertObject");
    self_of(L, "insertObject")->insertObject(strict_object<Ref>(L, 2), strict_index(L, 3));
    return 0;
}
// The optional flag sits at index 2 and becomes true when omitted.
int removeLastObject(lua_State* L) {
    check_strict_args(L, {kSelf, kFlag}, "removeLastObject");
    self_of(L, "removeLastObject")->removeLastObject(flag_or_true(L, 2));
    return 0;
}
// Same flag rule as removeLastObject, one index later because the object comes first.
int removeObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef, kFlag}, "removeObject");
    self_of(L, "removeObject")->removeObject(strict_object<Ref>(L, 2), flag_or_true(L, 3));
    return 0;
}
int removeObjectAtIndex(lua_State* L) {
    check_strict_args(L, {kSelf, kNumber, kFlag}, "removeObjectAtIndex");
    self_of(L, "removeObjectAtIndex")->removeObjectAtIndex(strict_index(L, 2), flag_or_true(L, 3));
    return 0;
}
int removeObjectsInArray(lua_State* L) {
    check_strict_args(L, {kSelf, kSelf}, "removeObjectsInArray");
    self_of(L, "removeObjectsInArray")->removeObjectsInArray(strict_object<__Array>(L, 2));
    return 0;
}
int removeAllObjects(lua_State* L) {
    check_strict_args(L, {kSelf}, "removeAllObjects");
    self_of(L, "removeAllObjects")->removeAllObjects();
    return 0;
}
int fastRemoveObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef}, "fastRemoveObject");
    self_of(L, "fastRemoveObject")->fastRemoveObject(strict_object<Ref>(L, 2));
    return 0;
}
int fastRemoveObjectAtIndex(lua_State* L) {
    check_strict_args(L, {kSelf, kNumber}, "fastRemoveObjectAtIndex");
    self_of(L, "fastRemoveObjectAtIndex")->fastRemoveObjectAtIndex(strict_index(L, 2));
    return 0;
}
int exchangeObject(lua_State* L) {
    check_strict_args(L, {kSelf, kRef, kRef}, "exchangeObject");
    self_of(L, "exchangeObject")
        ->exchangeObject(strict_object<Ref>(L, 2), strict_object<Ref>(L, 3));
    return 0;
}
// Each position is truncated separately, so (1.9, 0.2) exchanges elements 1 and 0.
int exchangeObjectAtIndex(lua_State* L) {
    check_strict_args(L, {kSelf, kNumber, kNumber}, "exchangeObjectAtIndex");
    self_of(L, "exchangeObjectAtIndex")
        ->exchangeObjectAtIndex(strict_index(L, 2), strict_index(L, 3));
    return 0;
}
int reverseObjects(lua_State* L) {
    check_strict_args(L, {kSelf}, "reverseObjects");
    self_of(L, "reverseObjects")->reverseObjects();
    return 0;
}
int reduceMemoryFootprint(lua_State* L) {
    check_strict_args(L, {kSelf}, "reduceMemoryFootprint");
    self_of(L, "reduceMemoryFootprint")->reduceMemoryFootprint();
    return 0;
}
// Position, then object, then the optional flag at index 4, which becomes true when omitted.
int replaceObjectAtIndex(lua_State* L) {
    check_strict_args(L, {kSelf, kNumber, kRef, kFlag}, "replaceObjectAtIndex");
    self_of(L, "replaceObjectAtIndex")
        ->replaceObjectAtIndex(strict_index(L, 2), strict_object<Ref>(L, 3), flag_or_true(L, 4));
    return 0;
}

// Creators and instance methods share one table; add_functions installs every entry on the CCArray
// class.
const bindings::Function kFunctions[] = {
    {"create", create},
    {"createWithObject", createWithObject},
    {"createWithArray", createWithArray},
    {"createWithCapacity", createWithCapacity},
    {"createWithContentsOfFile", createWithContentsOfFile},
    {"count", count},
    {"capacity", capacity},
    {"indexOfObject", indexOfObject},
    {"objectAtIndex", objectAtIndex},
    {"lastObject", lastObject},
    {"randomObject", randomObject},
    {"isEqualToArray", isEqualToArray},
    {"containsObject", containsObject},
    {"addObject", addObject},
    {"addObjectsFromArray", addObjectsFromArray},
    {"insertObject", insertObject},
    {"removeLastObject", removeLastObject},
    {"removeObject", removeObject},
    {"removeObjectAtIndex", removeObjectAtIndex},
    {"removeObjectsInArray", removeObjectsInArray},
    {"removeAllObjects", removeAllObjects},
    {"fastRemoveObject", fastRemoveObject},
    {"fastRemoveObjectAtIndex", fastRemoveObjectAtIndex},
    {"exchangeObject", exchangeObject},
    {"exchangeObjectAtIndex", exchangeObjectAtIndex},
    {"reverseObjects", reverseObjects},
    {"reduceMemoryFootprint", reduceMemoryFootprint},
    {"replaceObjectAtIndex", replaceObjectAtIndex},
};

}  // namespace

// Declares the type, builds the class on base CCObject with this file's functions, then records
// the run-time type rows.
int lua_cocos2dx_deprecated_CCArray_register(lua_State* L) {
    tolua_declare_type(L, kArray);
    bindings::add_class(L, kArray, kArray, "CCObject", nullptr,
                        [](lua_State* S) { bindings::add_functions(S, kFunctions); });
    // Run-time type rows, so that casts tell arrays from the other objects arrays hold (read from
    // property lists): dictionaries and boxed numbers and flags are plain engine objects.
    bindings::add_rtti_row(typeid(__Array), kArray);
    // Each of the five listed classes gets its own row, all naming cc.Ref.
    for (const std::type_info* plain :
         {&typeid(cocos2d::__Dictionary), &typeid(cocos2d::__Integer), &typeid(cocos2d::__Float),
          &typeid(cocos2d::__Double), &typeid(cocos2d::__Bool)})
        bindings::add_rtti_row(*plain, "cc.Ref");
    return 1;
}
