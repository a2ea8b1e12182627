/*
 * Holds the camp-1 targeting rules: a per-target walk-layer test, and a narrowing of the candidate
 * list by AI mode.
 */
#include "game/mapruntime/FireChoice.h"

#include <array>

namespace mapruntime {

bool passesWalkLayerRule(const UnitRecord& shooter, const UnitRecord& target) {
    return !target.isHide && reachesLayer(reachesOnlyLayer1(shooter), target.walkLayer);
}

void applyAiModePreference(const UnitRecord& shooter, std::vector<const UnitRecord*>& candidates) {
    if (shooter.campId != kCampShooter || shooter.mainId == 160104 || shooter.mainId == 160512)
        return;
    constexpr std::array<int, 5> kPreference = {1, 4, 2, 3, 5};
    std::array<const UnitRecord*, 6> firstOfMode{};  // by AI mode 1..5
    for (const UnitRecord* candidate : candidates) {
        const int mode = candidate->aiMode;
        if (mode >= 1 && mode <= 5 && !firstOfMode[mode]) firstOfMode[mode] = candidate;
    }
    // For example, modes 2, 4, 4: mode 4 comes before 2 in the order, so only the first mode-4
    // candidate is kept; with no mode from 1 to 5 the list stays as it was.
    for (int mode : kPreference) {
        if (firstOfMode[mode]) {
            candidates.assign(1, firstOfMode[mode]);
            return;
        }
    }
}

}  // namespace mapruntime
