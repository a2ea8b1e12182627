#pragma once

#include "game/mapruntime/UnitRecord.h"

#include <vector>

namespace mapruntime {

// Main ids 160201 to 160204 reach only walk layer 1; every other shooter reaches anything but walk
// layer 3.
inline bool reachesOnlyLayer1(const UnitRecord& shooter) {
    return shooter.mainId >= 160201 && shooter.mainId <= 160204;
}
inline bool reachesLayer(bool onlyLayer1, int walkLayer) {
    return onlyLayer1 ? walkLayer == 1 : walkLayer != 3;
}

// May the camp-1 shooter target this unit? Hidden units never pass.
bool passesWalkLayerRule(const UnitRecord& shooter, const UnitRecord& target);

// A camp-1 shooter keeps only its preferred candidate: the first one, in list order, of the first
// non-empty AI-mode group in the order 1, 4, 2, 3, 5. Main ids 160104 and 160512 keep all
// candidates, and so does a list in which no candidate has an AI mode from 1 to 5.
void applyAiModePreference(const UnitRecord& shooter, std::vector<const UnitRecord*>& candidates);

}  // namespace mapruntime
