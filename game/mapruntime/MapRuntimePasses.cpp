// The range passes of the frame step and the fire report.
//
// Event order is fixed by the plain walk: camp-2 units in group order, each against the camp-8
// units in group order, then the area objects against camps 2, 8 and 1. The grid search visits only
// the pairs that can produce an event or a candidate, in that same order:
//  - pairs within the bounding box of a range (found through the spatial grid), and
//  - pairs whose target is listed in the viewer's sight list (the only other pairs a vision update
//  acts on:
//    they produce the leave events). Listing goes by id, so units sharing an id with a found unit
//    are visited too.
// Any other pair is out of range and unlisted, so its vision update would do nothing.
#include "game/mapruntime/MapRuntimeC.h"

#include "game/mapruntime/EventWriter.h"
#include "game/mapruntime/FireChoice.h"

#include <algorithm>
#include <climits>
#include <cmath>

using mapruntime::EventWriter;

namespace {

// The two sight tests of a camp-2 unit p and a member q of the camp-8 targets: p's sight of q when
// p looks, then q's sight of p when q's vision reaches the threshold. Calls changed(qViews,
// inSight) for each answer that differs from the sight lists, at once.
template <class Member, class Changed>
void decideSight(const mapruntime::UnitRecord& p, bool pLooks, const Member& q,
                 const mapruntime::SightLists& sight, Changed changed) {
    if ((q.campId & p.maskId) == 0) return;
    const float px = p.centreX(), py = p.centreY();
    if (pLooks) {
        const bool inSight =
            mapruntime::inEllipticRange(p.fireVision, {q.x - px, q.y - py}, q.radius);
        if (inSight != mapruntime::SightLists::contains(*p.sightList, q.idKey))
            changed(false, inSight);
    }
    const int vision = q.fireVision;
    if (vision > mapruntime::kVisionThreshold) {
        const bool inSight = mapruntime::inEllipticRange(vision, {px - q.x, py - q.y}, p.radius);
        if (inSight != sight.isListedBy(p.idKey, q.index)) changed(true, inSight);
    }
}

// Cell edge for a grid answering queries of about these half-widths.
double cellHintFor(double totalReach, size_t queries) {
    const double mean = queries ? totalReach / static_cast<double>(queries) : 64.0;
    return std::max(32.0, mean);
}

}  // namespace

void MapRuntimeC::TargetSet::indexPositions() {
    centres.clear();
    idKeys.clear();
    maxRadius = 0;
    for (int pos = 0; pos < static_cast<int>(units.size()); ++pos) {
        const UnitRecord& u = *units[pos];
        centres.push_back({u.centreX(), u.centreY()});
        idKeys.push_back(u.idKey);
        // A NaN radius makes the maximum NaN (std::max keeps a NaN first argument), so queries take
        // all.
        maxRadius = (pos == 0 || std::isnan(u.radius)) ? u.radius : std::max(maxRadius, u.radius);
    }
    byIdKey.build(idKeys);
}

void MapRuntimeC::TargetSet::rebuild(double cellHint) {
    indexPositions();
    indices.clear();
    maxFireVision = 0;
    for (const UnitRecord* u : units) {
        indices.push_back(u->index);
        if (u->fireVision > mapruntime::kVisionThreshold)
            maxFireVision = std::max(maxFireVision, u->fireVision);
    }
    byIndex.build(indices);
    grid.build(centres, cellHint);
    members.clear();
    slotOf.resize(units.size());
    for (int pos : grid.order()) {
        const UnitRecord& u = *units[pos];
        slotOf[pos] = static_cast<int>(members.size());
        members.push_back({centres[pos].x, centres[pos].y, u.radius, u.campId, u.fireVision,
                           u.idKey, u.index, pos});
    }
}

void MapRuntimeC::TargetSet::appendListedAndNamesakes(const mapruntime::KeyList& listed,
                                                      std::vector<int>& found) const {
    if (idsRepeat()) {
        const size_t end = found.size();
        for (size_t i = 0; i < end; ++i) appendPositionsOfId(idKeys[found[i]], found);
    }
    for (int idKey : listed) appendPositionsOfId(idKey, found);
}

std::vector<int>& MapRuntimeC::sortedCandidates() {
    std::sort(_scratch.begin(), _scratch.end());
    _scratch.erase(std::unique(_scratch.begin(), _scratch.end()), _scratch.end());
    return _scratch;
}

void MapRuntimeC::updateVisionPair(const UnitRecord& target, const UnitRecord& viewer, double range,
                                   EventWriter& events) {
    updateVisionPair(target, viewer, range, events,
                     mapruntime::SightLists::contains(*viewer.sightList, target.idKey));
}

void MapRuntimeC::updateVisionPair(const UnitRecord& target, const UnitRecord& viewer, double range,
                                   EventWriter& events, bool listed) {
    const bool inSight = mapruntime::inRangeOf(viewer, range, target);
    if (inSight != listed) changeSight(target, viewer, inSight, events);
}

void MapRuntimeC::changeSight(const UnitRecord& target, const UnitRecord& viewer, bool inSight,
                              EventWriter& events) {
    mapruntime::KeyList& list = *viewer.sightList;
    if (inSight) {
        _sight.add(list, viewer.index, target.idKey);
        events.vision(EventWriter::kEnterSight, target, viewer);
    } else {
        _sight.remove(list, viewer.index, target.idKey);
        events.vision(EventWriter::kLeaveSight, target, viewer);
    }
}

MapRuntimeC::CandidateList& MapRuntimeC::candidateListOf(UnitRecord& shooter) {
    if (!shooter.hasCandidateList) {
        shooter.hasCandidateList = true;
        auto at =
            std::lower_bound(_shooters.begin(), _shooters.end(), shooter.index,
                             [](const auto& entry, int index) { return entry.first < index; });
        _shooters.emplace(at, shooter.index, &shooter);
    }
    return shooter.candidates;
}

void MapRuntimeC::testAttackTargetPair(UnitRecord& p) {
    if (p.willNearAttackIndex == 0) return;
    UnitRecord* target = _records.find(p.willNearAttackIndex);
    if (!target) return;
    UnitRecord& t = *target;
    if (mapruntime::inRangeOf(p, p.fireRange, t)) candidateListOf(p).push_back(&t);
    if (mapruntime::inRangeOf(t, t.fireRange, p)) {
        CandidateList& list = candidateListOf(t);
        if (t.campId != mapruntime::kCampShooter || mapruntime::passesWalkLayerRule(t, p))
            list.push_back(&p);
    }
}

void MapRuntimeC::visitSpriteUnitPair(UnitRecord& p, bool pLooks, UnitRecord& q,
                                      EventWriter& events) {
    if (!q.isLiveAndShown() || (q.campId & p.maskId) == 0) return;
    if (pLooks) updateVisionPair(q, p, p.fireVision, events);
    // p's viewers are few and looked at for every q; q's own list would be a cold read.
    if (q.fireVision > mapruntime::kVisionThreshold)
        updateVisionPair(p, q, q.fireVision, events, _sight.isListedBy(p.idKey, q.index));
}

void MapRuntimeC::visitSpriteUnitCandidate(UnitRecord& p, bool pLooks, const TargetSet& t, int slot,
                                           EventWriter& events) {
    // As visitSpriteUnitPair; every member of the target set is live and shown. A change is made
    // before the second test, as the plain walk makes it.
    decideSight(p, pLooks, t.members[slot], _sight, [&](bool qViews, bool inSight) {
        if (qViews)
            changeSight(p, t.unitAt(slot), inSight, events);
        else
            changeSight(t.unitAt(slot), p, inSight, events);
    });
}

void MapRuntimeC::prefetchViewer(const std::vector<UnitRecord*>& group, size_t at) const {
    // The pass reads one line of a viewer's record, one of its sight list and one of its id's
    // viewer list; the list lines are found through the record, so they are asked for later.
    if (at + 8 < group.size()) __builtin_prefetch(group[at + 8]);
    if (at + 4 < group.size()) {
        const UnitRecord& r = *group[at + 4];
        __builtin_prefetch(r.sightList);
        __builtin_prefetch(&_sight.viewersOf(r.idKey));
    }
}

void MapRuntimeC::spriteUnitPass(EventWriter& events) {
    _pairsKept = _pairSearch == PairSearch::Grid &&
                 _keptPairs.refresh(_groupGeneration, _group2, _group8, _group1, _group3);
    if (_pairsKept) {
        spriteUnitPassKept(events);
        return;
    }
    _targets8.units.clear();
    for (UnitRecord* q : _group8)
        if (q->isLiveAndShown()) _targets8.units.push_back(q);
    if (_pairSearch == PairSearch::Grid) {
        double reach = 0;
        size_t queries = 0;
        for (const UnitRecord* p : _group2) {
            if (p->fireVision > mapruntime::kVisionThreshold) {
                reach += p->fireVision;
                ++queries;
            }
        }
        for (const UnitRecord* p : _group1) {
            reach += std::max(0, p->fireRange);
            ++queries;
        }
        _targets8.rebuild(cellHintFor(reach, queries));
        _stamps.assign(_targets8.units.size(), 0);
        _stamp = 0;
    }
    for (size_t at = 0; at < _group2.size(); ++at) {
        if (_pairSearch == PairSearch::Grid) prefetchViewer(_group2, at);
        UnitRecord* p = _group2[at];
        if (!p->isLiveAndShown()) continue;
        testAttackTargetPair(*p);
        const bool pLooks =
            p->fireVision > mapruntime::kVisionThreshold && p->willNearAttackIndex == 0;
        if (_pairSearch == PairSearch::AllPairs) {
            for (UnitRecord* q : _targets8.units) visitSpriteUnitPair(*p, pLooks, *q, events);
            continue;
        }
        const TargetSet& t = _targets8;
        // One box covers both directions: p's sight of the others and the others' sight of p.
        const bool othersLook = t.maxFireVision > 0;
        const double lookReach = pLooks ? static_cast<double>(p->fireVision) + t.maxRadius : 0.0;
        const double seenReach =
            othersLook ? static_cast<double>(t.maxFireVision) + p->radius : 0.0;
        const float px = p->centreX(), py = p->centreY();
        // Of the members in the box, only those inside the bounding box of one direction's range
        // can come into sight; the others matter only where they are listed, and those are added
        // below.
        // Evaluated whole, without branches (see TargetSet::collect).
        const int mask = p->maskId;
        const double vision = p->fireVision;
        const float radius = p->radius;
        auto mayBeInSight = [&](const TargetSet::Member& q) {
            const bool looked =
                pLooks & mapruntime::inRangeBox(vision, {q.x - px, q.y - py}, q.radius);
            const bool seen = (q.fireVision > mapruntime::kVisionThreshold) &
                              mapruntime::inRangeBox(q.fireVision, {px - q.x, py - q.y}, radius);
            return ((q.campId & mask) != 0) & (looked | seen);
        };
        std::span<const int> found;
        if (pLooks || othersLook)
            found =
                t.search(px, py, std::isnan(seenReach) ? seenReach : std::max(lookReach, seenReach),
                         mayBeInSight);
        if (t.idsRepeat()) {
            _scratch.assign(found.begin(), found.end());
            if (pLooks) t.appendListedAndNamesakes(*p->sightList, _scratch);
            if (othersLook) {
                for (int viewer : _sight.viewersOf(p->idKey))
                    t.appendPositionsOfIndex(viewer, _scratch);
            }
            for (int position : sortedCandidates())
                visitSpriteUnitCandidate(*p, pLooks, t, t.slotAt(position), events);
            continue;
        }
        // With every id, and so every unit, once among the targets, the visits of one viewer read
        // and change disjoint list entries: they may be decided in any order, and only the few
        // changes need the group order. The members found, those p lists and those that list p
        // are each decided once.
        _changes.clear();
        ++_stamp;
        auto decide = [&](int position) {
            if (_stamps[position] == _stamp) return;
            _stamps[position] = _stamp;
            decideSpriteUnitCandidate(*p, pLooks, t, position);
        };
        for (int position : found) decide(position);
        if (pLooks) {
            for (int idKey : *p->sightList) t.byIdKey.forEach(idKey, decide);
        }
        if (othersLook) {
            for (int viewer : _sight.viewersOf(p->idKey)) t.byIndex.forEach(viewer, decide);
        }
        std::sort(_changes.begin(), _changes.end());
        for (const SightChange& change : _changes) {
            UnitRecord& q = t.unitAt(t.slotAt(change.position));
            if (change.viewerIsTarget)
                changeSight(*p, q, change.inSight, events);
            else
                changeSight(q, *p, change.inSight, events);
        }
    }
}

void MapRuntimeC::spriteUnitPassKept(EventWriter& events) {
    // As the grid search without repeated ids: each viewer's visits are decided in any order and
    // only the changes are made in group order. The visits are those of the viewer's kept pairs and
    // of the targets it lists or that list it; a kept pair is tested again only once its offset
    // moved as far as its answers allow.
    using Target = mapruntime::KeptPairs::Target;
    using Pairs = mapruntime::KeptPairs;
    Pairs& kept = _keptPairs;
    const std::vector<Target>& targets = kept.targets();
    for (size_t at = 0; at < _group2.size(); ++at) {
        prefetchViewer(_group2, at);
        UnitRecord& p = *_group2[at];
        if (!p.isLiveAndShown()) continue;
        testAttackTargetPair(p);
        const bool looks = p.fireVision > mapruntime::kVisionThreshold;
        const bool pLooks = looks && p.willNearAttackIndex == 0;
        const float px = p.centreX(), py = p.centreY();
        // The ids p lists and the units that list p; both short and in one cache line each.
        const mapruntime::KeyList& listed = *p.sightList;
        const mapruntime::KeyList& listers = _sight.viewersOf(p.idKey);
        // The lists usually hold exactly the targets whose pairs answer "in sight": then no pair
        // changes anything. Each direction's lists are checked entry by entry only where they do
        // not. (Ids and indices are unique among the targets and each list holds an entry once,
        // so no two pairs meet the same entry.)
        int firstIn = 0, firstListed = 0, secondIn = 0, secondListed = 0;
        _changes.clear();
        const std::span<Pairs::Entry> pairs = kept.viewerPairs(static_cast<int>(at));
        for (Pairs::Entry& e : pairs) {
            const Target& q = targets[e.target];
            if (!q.shown) continue;
            const float dx = q.x - px, dy = q.y - py;
            if (!Pairs::holds(e, dx, dy)) Pairs::testSight(e, p, looks, px, py, q, dx, dy);
            if (e.first) {
                ++firstIn;
                firstListed += listed.contains(q.idKey);
            }
            if (e.second) {  // only where q looks
                ++secondIn;
                secondListed += listers.contains(q.index);
            }
        }
        const bool firstMatches = !pLooks || (firstListed == firstIn && firstIn == listed.size());
        const bool secondMatches = secondListed == secondIn && secondIn == listers.size();
        if (firstMatches && secondMatches) continue;
        int listedMet = 0, listersMet = 0;
        for (const Pairs::Entry& e : pairs) {
            const Target& q = targets[e.target];
            if (!q.shown) continue;
            if (!firstMatches) {
                const bool isListed = listed.contains(q.idKey);
                listedMet += isListed;
                if (e.first != isListed) _changes.push_back({e.target, false, e.first});
            }
            if (!secondMatches && q.fireVision > mapruntime::kVisionThreshold) {
                const bool listsP = listers.contains(q.index);
                listersMet += listsP;
                if (e.second != listsP) _changes.push_back({e.target, true, e.second});
            }
        }
        // Targets listed either way but not among the kept pairs (they may leave sight from beyond
        // them), each decided once.
        if ((!firstMatches && listedMet < listed.size()) ||
            (!secondMatches && listersMet < listers.size())) {
            _scratch.clear();
            auto keep = [&](int target) {
                if (!targets[target].shown) return;
                for (const Pairs::Entry& e : pairs)
                    if (e.target == target) return;
                _scratch.push_back(target);
            };
            if (!firstMatches) {
                for (int idKey : listed) kept.byIdKey().forEach(idKey, keep);
            }
            if (!secondMatches) {
                for (int viewer : listers) kept.byIndex().forEach(viewer, keep);
            }
            for (int target : sortedCandidates()) {
                decideSight(p, pLooks, targets[target], _sight, [&](bool qViews, bool inSight) {
                    _changes.push_back({target, qViews, inSight});
                });
            }
        }
        if (_changes.empty()) continue;
        std::sort(_changes.begin(), _changes.end());
        for (const SightChange& change : _changes) {
            UnitRecord& q = *_group8[change.position];
            if (change.viewerIsTarget)
                changeSight(p, q, change.inSight, events);
            else
                changeSight(q, p, change.inSight, events);
        }
    }
}

void MapRuntimeC::decideSpriteUnitCandidate(const UnitRecord& p, bool pLooks, const TargetSet& t,
                                            int position) {
    // The decisions of visitSpriteUnitCandidate, kept as changes.
    decideSight(p, pLooks, t.members[t.slotAt(position)], _sight, [&](bool qViews, bool inSight) {
        _changes.push_back({position, qViews, inSight});
    });
}

void MapRuntimeC::visitShooterPair(UnitRecord& p, const UnitRecord& q) {
    if (!mapruntime::inRangeOf(p, p.fireRange, q)) return;
    CandidateList& list = candidateListOf(p);
    if (mapruntime::passesWalkLayerRule(p, q)) list.push_back(&q);
}

void MapRuntimeC::shooterPassKept() {
    // As the grid search: each shooter's targets in range, in group order. A kept pair is tested
    // again only once its offset moved as far as its answer allows; a shooter whose fire range
    // changed since its pairs were found searches the targets near it.
    using Pairs = mapruntime::KeptPairs;
    const std::vector<Pairs::Target>& targets = _keptPairs.targets();
    for (size_t at = 0; at < _group1.size(); ++at) {
        UnitRecord& p = *_group1[at];
        if (!p.isLiveAndShown()) continue;
        const float px = p.centreX(), py = p.centreY();
        _scratch.clear();
        if (p.fireRange >= 1 && p.fireRange == _keptPairs.shooterRange(static_cast<int>(at))) {
            for (Pairs::Entry& e : _keptPairs.shooterPairs(static_cast<int>(at))) {
                const Pairs::Target& q = targets[e.target];
                if (!q.shown) continue;
                const float dx = q.x - px, dy = q.y - py;
                if (!Pairs::holds(e, dx, dy)) Pairs::testRange(e, p.fireRange, q, dx, dy);
                if (e.first) _scratch.push_back(e.target);
            }
        } else {
            _keptPairs.forEachTargetNear(
                px, py, static_cast<double>(p.fireRange) + _keptPairs.largestTargetRadius(),
                [&](int target) {
                    const Pairs::Target& q = targets[target];
                    if (q.shown &&
                        mapruntime::inEllipticRange(p.fireRange, {q.x - px, q.y - py}, q.radius))
                        _scratch.push_back(target);
                });
            std::sort(_scratch.begin(), _scratch.end());
        }
        if (_scratch.empty()) continue;
        CandidateList& list = candidateListOf(p);
        // Every target here is shown; its walk layer was read with its centre.
        const bool onlyLayer1 = mapruntime::reachesOnlyLayer1(p);
        for (int target : _scratch) {
            if (mapruntime::reachesLayer(onlyLayer1, targets[target].layer))
                list.push_back(_group8[target]);
        }
    }
}

void MapRuntimeC::shooterPass() {
    if (_pairsKept) {
        shooterPassKept();
        return;
    }
    for (UnitRecord* p : _group1) {
        if (!p->isLiveAndShown()) continue;
        if (_pairSearch == PairSearch::AllPairs) {
            for (const UnitRecord* q : _targets8.units) visitShooterPair(*p, *q);
            continue;
        }
        _scratch.clear();
        const float px = p->centreX(), py = p->centreY();
        auto inRange = [&](const TargetSet::Member& q) {
            return mapruntime::inEllipticRange(p->fireRange, {q.x - px, q.y - py}, q.radius);
        };
        _targets8.collect(px, py, static_cast<double>(p->fireRange) + _targets8.maxRadius, inRange,
                          _scratch);
        if (_scratch.empty()) continue;
        CandidateList& list = candidateListOf(*p);
        for (int position : sortedCandidates()) {
            UnitRecord& target = *_targets8.units[position];
            if (mapruntime::passesWalkLayerRule(*p, target)) list.push_back(&target);
        }
    }
}

void MapRuntimeC::updateAreaVision(const TargetSet& t, int position, const UnitRecord& viewer,
                                   EventWriter& events) {
    const UnitRecord& q = *t.units[position];
    const mapruntime::SpatialGrid::Point& centre = t.centres[position];
    const bool inSight = mapruntime::inEllipticRange(
        viewer.radius, {centre.x - viewer.centreX(), centre.y - viewer.centreY()}, q.radius);
    if (inSight != mapruntime::SightLists::contains(*viewer.sightList, q.idKey))
        changeSight(q, viewer, inSight, events);
}

void MapRuntimeC::findAreaPairs(const TargetSet& t) {
    // An area object's range box, widened by the largest target radius, holds every target whose
    // own box test may pass.
    _areaReaches.clear();
    for (const UnitRecord* p : _areaViewers)
        _areaReaches.push_back({p->centreX(), p->centreY(),
                                static_cast<double>(p->radius) + static_cast<double>(t.maxRadius)});
    _areaGrid.build(_areaReaches, t.units.size());
    _areaPairs.clear();
    for (int pos = 0; pos < static_cast<int>(t.units.size()); ++pos) {
        const mapruntime::SpatialGrid::Point& q = t.centres[pos];
        // Most targets meet no reach: their records are read only when they do.
        _areaGrid.forEachReachAt(q.x, q.y, [&](int v) {
            const UnitRecord& p = *_areaViewers[v];
            if (mapruntime::inRangeBox(p.radius, {q.x - p.centreX(), q.y - p.centreY()},
                                       t.units[pos]->radius))
                _areaPairs.emplace_back(v, pos);
        });
    }
    // By area object, then by position.
    std::sort(_areaPairs.begin(), _areaPairs.end());
}

void MapRuntimeC::areaPassKept(EventWriter& events) {
    // As the grid search: each live area object's kept units and the units it lists, with their
    // namesakes, live ones only, in group order.
    const std::vector<UnitRecord*>& units = _keptPairs.areaTargets();
    const mapruntime::PositionIndex& byIdKey = _keptPairs.areaTargetsByIdKey();
    auto addLive = [&](int place) {
        if (units[place]->isLive()) _scratch.push_back(place);
    };
    for (size_t at = 0; at < _group3.size(); ++at) {
        const UnitRecord& p = *_group3[at];
        if (!p.isLive()) continue;
        _scratch.clear();
        for (int place : _keptPairs.areaPairs(static_cast<int>(at))) addLive(place);
        if (byIdKey.hasRepeats()) {
            const size_t end = _scratch.size();
            for (size_t i = 0; i < end; ++i) byIdKey.forEach(units[_scratch[i]]->idKey, addLive);
        }
        for (int idKey : *p.sightList) byIdKey.forEach(idKey, addLive);
        for (int place : sortedCandidates()) {
            const UnitRecord& q = *units[place];
            const bool inSight = mapruntime::inRangeOf(p, p.radius, q);
            if (inSight != mapruntime::SightLists::contains(*p.sightList, q.idKey))
                changeSight(q, p, inSight, events);
        }
    }
}

void MapRuntimeC::areaPass(EventWriter& events) {
    if (_group3.empty()) return;
    if (_pairsKept) {
        areaPassKept(events);
        return;
    }
    TargetSet& t = _targetsAll;
    t.units.clear();
    for (const auto* group : {&_group2, &_group8, &_group1})
        for (UnitRecord* q : *group)
            if (q->isLive()) t.units.push_back(q);
    if (_pairSearch == PairSearch::AllPairs) {
        for (UnitRecord* p : _group3) {
            if (!p->isLive()) continue;
            for (UnitRecord* q : t.units) updateVisionPair(*q, *p, p->radius, events);
        }
        return;
    }
    _areaViewers.clear();
    for (UnitRecord* p : _group3)
        if (p->isLive()) _areaViewers.push_back(p);
    if (_areaViewers.empty()) return;
    t.indexPositions();
    findAreaPairs(t);
    auto pair = _areaPairs.begin();
    for (int v = 0; v < static_cast<int>(_areaViewers.size()); ++v) {
        const UnitRecord& p = *_areaViewers[v];
        _scratch.clear();
        for (; pair != _areaPairs.end() && pair->first == v; ++pair)
            _scratch.push_back(pair->second);
        t.appendListedAndNamesakes(*p.sightList, _scratch);
        for (int position : sortedCandidates()) updateAreaVision(t, position, p, events);
    }
}

void MapRuntimeC::reportFire(EventWriter& events) {
    // The report reads three lines of a shooter's record, its candidate array and two lines of
    // each candidate's record, all scattered in memory: each is asked for a few shooters ahead,
    // once the line that leads to it has come.
    const size_t count = _shooters.size();
    for (size_t at = 0; at < count; ++at) {
        if (at + 8 < count) {
            const char* ahead = reinterpret_cast<const char*>(_shooters[at + 8].second);
            for (int line = 0; line < 3; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        if (at + 4 < count) __builtin_prefetch(_shooters[at + 4].second->candidates.data());
        if (at + 2 < count) {
            for (const UnitRecord* candidate : _shooters[at + 2].second->candidates) {
                __builtin_prefetch(candidate);
                __builtin_prefetch(reinterpret_cast<const char*>(candidate) + 64);
            }
        }
        UnitRecord* shooter = _shooters[at].second;
        const UnitRecord& s = *shooter;
        CandidateList& list = shooter->candidates;
        mapruntime::applyAiModePreference(s, list);
        if (s.classIndex != mapruntime::kClassFighter || s.fireRange <= 0) continue;
        if (s.campId == mapruntime::kCampShooter && list.empty()) {
            events.noTarget(s);
        } else if (!list.empty()) {
            events.targets(s, list);
            list.clear();
        }
    }
}
