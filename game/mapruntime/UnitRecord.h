#pragma once

#include "game/mapruntime/EllipticRange.h"
#include "game/mapruntime/RetainedNode.h"
#include "game/mapruntime/SightLists.h"

#include <string>
#include <vector>

namespace mapruntime {

// Values of the unit tables with a fixed meaning.
enum Camp : int { kCampShooter = 1, kCampSpriteUnit = 2, kCampTarget = 8 };
enum ClassIndex : int { kClassArea = 3, kClassFighter = 4 };
constexpr int kVisionThreshold =
    80;  // a camp-2/8 unit is a viewer only with a fire vision above this

// True for the main ids whose unit carries a timeline sprite that follows it.
constexpr bool carriesTimelineSprite(int mainId) {
    return mainId == 170106 || mainId == 170204 || mainId == 170301;
}

// The map runtime's cached copy of one Lua unit table; fields are named after the table's keys.
// The fields every range test reads, and all the camp-2 pass reads of a viewer, come first and
// share one cache line: the passes visit records in map order, not in memory order. The second line
// holds the rest of what a frame refreshes and the sprite placement reads, so a frame's walk over
// the records touches two lines of each; what only additions, events and the fire report read comes
// last.
struct alignas(64) UnitRecord {
    float x = 0;              // "x_"
    float y = 0;              // "y_"
    float radiusOffsetX = 0;  // "radiusOffsetX_"
    float radiusOffsetY = 0;  // "radiusOffsetY_"
    float radius = 0;         // "radius_"
    int fireVision = 0;       // "fireVision_"
    int fireRange = 0;        // "fireRange_"
    int campId = 0;           // "campId_"
    int maskId = 0;           // "maskId_"
    int idKey = 0;            // the id interned by the owning map runtime (equal ids, equal keys)
    int index = 0;            // "index_": the unit's key in every map
    int walkLayer = 0;        // "walkLayer_"
    bool destroyed = false;   // "destroyed_"
    bool collisionEnabled = false;  // "collisionEnabled_"
    bool isHide = false;            // "isHide"
    bool hasCandidateList = false;  // see `candidates`
    int willNearAttackIndex = 0;    // "_willNearAttackIndex"
    KeyList* sightList = nullptr;   // the unit's sight list, fetched when first grouped

    int classIndex = 0;              // "classIndex_"
    int mainId = 0;                  // "mainID_"
    int curState = 0;                // "curState"
    int aiMode = 0;                  // "AImode_"
    int offsetX = 0;                 // "offsetX_"
    int offsetY = 0;                 // "offsetY_"
    int hpDiffX = 0;                 // "_hpDiffX"
    int hpDiffY = 0;                 // "_hpDiffY"
    RetainedNode sprite;             // "sprite_" (camp 2 and 8 only)
    RetainedNode hpOutlineSprite;    // "hpOutlineSprite_" (camp 2 and 8 only)
    RetainedNode timeLineOutSprite;  // "timeLineOutSprite_" (timeline main ids only)

    std::string id;         // "id_"
    int collisionLock = 0;  // "collisionLock_"
    // As a shooter: this frame's candidates, once it has a candidate list (made when a first
    // candidate came into range; it stays until the unit is removed).
    std::vector<const UnitRecord*> candidates;

    float centreX() const { return x + radiusOffsetX; }
    float centreY() const { return y + radiusOffsetY; }
    bool isLive() const { return !destroyed && collisionEnabled; }
    bool isLiveAndShown() const { return isLive() && !isHide; }
};

// Offset of b's centre from a's centre, in single precision.
inline RangeOffset offsetBetween(const UnitRecord& a, const UnitRecord& b) {
    return {b.centreX() - a.centreX(), b.centreY() - a.centreY()};
}

// Is `target` within `range` of `owner`?
inline bool inRangeOf(const UnitRecord& owner, double range, const UnitRecord& target) {
    return inEllipticRange(range, offsetBetween(owner, target), target.radius);
}

}  // namespace mapruntime
