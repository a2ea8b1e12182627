/*
 * Reads a unit's fields from its Lua table into a UnitRecord. The constructor pushes every key
 * name once at _keyBase, so each read pushes a copy of a key instead of a new string, and dropKeys
 * removes them again. Between the two calls the keys must stay where they were pushed. Table
 * indices passed in must be absolute, since each read pushes onto the stack.
 */
#include "game/mapruntime/UnitTableReader.h"

#include "game/mapruntime/ScriptObjects.h"

#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace mapruntime {

namespace {

// A name's position in this list is its Key value: reads fetch _keyBase + key.
constexpr std::array<const char*, UnitTableReader::kKeyCount> kKeyNames = {
    "id_",
    "mainID_",
    "index_",
    "classIndex_",
    "destroyed_",
    "collisionEnabled_",
    "collisionLock_",
    "radius_",
    "x_",
    "y_",
    "radiusOffsetX_",
    "radiusOffsetY_",
    "fireVision_",
    "fireRange_",
    "campId_",
    "maskId_",
    "curState",
    "_willNearAttackIndex",
    "sprite_",
    "hpOutlineSprite_",
    "timeLineOutSprite_",
    "offsetX_",
    "offsetY_",
    "_hpDiffX",
    "_hpDiffY",
    "AImode_",
    "walkLayer_",
    "isHide",
    "fireEnabled_",
    "fireLock_",
};

}  // namespace

UnitTableReader::UnitTableReader(lua_State* L) : _L(L), _keyBase(lua_gettop(L) + 1) {
    // Room for the keys, plus the few slots that a single read uses.
    luaL_checkstack(L, kKeyCount + 8, "map runtime keys");
    for (const char* name : kKeyNames) lua_pushstring(L, name);
}

void UnitTableReader::dropKeys() {
    // Each removal shifts the rest down onto _keyBase, so removing there kKeyCount times drops
    // every key.
    for (int i = 0; i < kKeyCount; ++i) lua_remove(_L, _keyBase);
}

void UnitTableReader::push(int table, Key key) const {
    lua_pushvalue(_L, _keyBase + key);
    // A present key answers the same raw as indexed; only a missing one may reach an __index.
    lua_rawget(_L, table);
    // lua_getmetatable pushes nothing when the table has none, so the raw nil stays as the answer;
    // otherwise both the nil and the metatable are popped.
    if (!lua_isnil(_L, -1) || !lua_getmetatable(_L, table)) return;
    lua_pop(_L, 2);
    lua_pushvalue(_L, _keyBase + key);
    lua_gettable(_L, table);
}

int UnitTableReader::integer(int table, Key key) const {
    push(table, key);
    // A string that converts counts as a number, as lua_isnumber allows; anything else reads as 0.
    const int value = lua_isnumber(_L, -1) ? truncateToInt(lua_tonumber(_L, -1)) : 0;
    lua_pop(_L, 1);
    return value;
}

double UnitTableReader::wideNumber(int table, Key key) const {
    push(table, key);
    const double value = lua_tonumber(_L, -1);
    lua_pop(_L, 1);
    return value;
}

float UnitTableReader::number(int table, Key key) const {
    return narrowToFloat(wideNumber(table, key));
}

bool UnitTableReader::truth(int table, Key key) const {
    push(table, key);
    // Only nil and false read as false.
    const bool value = lua_toboolean(_L, -1) != 0;
    lua_pop(_L, 1);
    return value;
}

std::string UnitTableReader::text(int table, Key key) const {
    push(table, key);
    std::string value;
    size_t length = 0;
    // lua_tolstring turns a number into a string in place, which here touches only the pushed
    // copy; the length keeps embedded zeros.
    if (lua_type(_L, -1) == LUA_TSTRING || lua_type(_L, -1) == LUA_TNUMBER) {
        const char* chars = lua_tolstring(_L, -1, &length);
        value.assign(chars, length);
    }
    lua_pop(_L, 1);
    return value;
}

cocos2d::Node* UnitTableReader::node(int table, Key key) const {
    push(table, key);
    cocos2d::Node* value = nodeAt(_L, -1);
    lua_pop(_L, 1);
    return value;
}

void raiseNotAUnitTable(lua_State* L) {
    luaL_error(L,
               "MapRuntimeC: a %s took the place of a unit table while the units were read (put "
               "there by a script that a read ran)",
               luaL_typename(L, -1));
    // luaL_error does not return.
    __builtin_unreachable();
}

void UnitTableReader::readNewRecord(int t, UnitRecord& r) const {
    r.id = text(t, kId);
    r.mainId = integer(t, kMainId);
    r.index = integer(t, kIndex);
    r.classIndex = integer(t, kClassIndex);
    r.destroyed = truth(t, kDestroyed);
    r.collisionEnabled = truth(t, kCollisionEnabled);
    r.collisionLock = integer(t, kCollisionLock);
    r.radius = number(t, kRadius);
    r.x = number(t, kX);
    r.y = number(t, kY);
    r.radiusOffsetX = number(t, kRadiusOffsetX);
    r.radiusOffsetY = number(t, kRadiusOffsetY);
    r.fireVision = integer(t, kFireVision);
    r.fireRange = integer(t, kFireRange);
    r.campId = integer(t, kCampId);
    r.maskId = integer(t, kMaskId);
    r.curState = integer(t, kCurState);
    r.willNearAttackIndex = 0;
    // campId and mainId are read before this because the conditions depend on them; other records
    // leave the sprite fields as r had them.
    if (r.campId == kCampSpriteUnit || r.campId == kCampTarget) {
        r.sprite = RetainedNode(node(t, kSprite));
        r.hpOutlineSprite = RetainedNode(node(t, kHpOutlineSprite));
    }
    if (carriesTimelineSprite(r.mainId))
        r.timeLineOutSprite = RetainedNode(node(t, kTimeLineOutSprite));
    r.offsetX = integer(t, kOffsetX);
    r.offsetY = integer(t, kOffsetY);
    r.hpDiffX = integer(t, kHpDiffX);
    r.hpDiffY = integer(t, kHpDiffY);
    r.aiMode = integer(t, kAiMode);
    r.walkLayer = integer(t, kWalkLayer);
    r.isHide = truth(t, kIsHide);
}

}  // namespace mapruntime
