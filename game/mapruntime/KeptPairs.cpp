#include "game/mapruntime/KeptPairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapruntime {

namespace {

// Coordinates and radii within these bounds keep the lists' rounding well inside their one-pixel
// widening and the ranges of certainReach.
constexpr float kOrdinaryCoordinate = 1e6f;
constexpr float kOrdinaryRadius = 1e4f;

bool ordinaryRadius(float radius) { return radius >= 0 && radius <= kOrdinaryRadius; }

double squaredMove(SpatialGrid::Point centre, SpatialGrid::Point anchor) {
    const double mx = static_cast<double>(centre.x) - anchor.x;
    const double my = static_cast<double>(centre.y) - anchor.y;
    return mx * mx + my * my;
}

bool ordinaryPoint(SpatialGrid::Point c) {
    return std::fabs(c.x) <= kOrdinaryCoordinate && std::fabs(c.y) <= kOrdinaryCoordinate;
}

// Reads the centres of the group into `centres`; false when one is not ordinary. With anchors (one
// per unit), also the largest distance between a centre and its anchor, into `move`.
bool readCentres(const std::vector<UnitRecord*>& group, std::vector<SpatialGrid::Point>& centres,
                 const std::vector<SpatialGrid::Point>* anchors = nullptr, double* move = nullptr) {
    centres.resize(group.size());
    bool ordinary = true;
    double largest = 0;
    for (size_t at = 0; at < group.size(); ++at) {
        const SpatialGrid::Point c{group[at]->centreX(), group[at]->centreY()};
        centres[at] = c;
        ordinary &= ordinaryPoint(c);
        if (anchors) largest = std::max(largest, squaredMove(c, (*anchors)[at]));
    }
    if (move) *move = std::sqrt(largest);
    return ordinary;
}

// A pair is kept when it lies within its box widened by the skin and a pixel for rounding.
constexpr double kWidening = KeptPairs::kSkin + 1.0;

}  // namespace

void KeptPairs::index(const std::vector<UnitRecord*>& viewers,
                      const std::vector<UnitRecord*>& targets,
                      const std::vector<UnitRecord*>& shooters,
                      const std::vector<UnitRecord*>& areaObjects) {
    _indexed = true;
    _built = false;
    _listed = false;
    _ordinary = true;
    std::vector<int> idKeys, indices;
    // What the tests read of a target and does not change while it is cached; refresh reads the
    // rest each frame.
    _targets.clear();
    for (const UnitRecord* q : targets) {
        idKeys.push_back(q->idKey);
        indices.push_back(q->index);
        _targets.push_back(
            {0, 0, q->radius, q->campId, q->fireVision, q->idKey, q->index, false, 0});
    }
    _ordinary &= readCentres(shooters, _shooterCentres);
    _byIdKey.build(idKeys);
    _byIndex.build(indices);
    _ordinary &= !_byIdKey.hasRepeats() && !_byIndex.hasRepeats();
    _areaTargets.clear();
    for (const auto* group : {&viewers, &targets, &shooters})
        _areaTargets.insert(_areaTargets.end(), group->begin(), group->end());
    idKeys.clear();
    _maxAreaTargetRadius = 0;
    for (const UnitRecord* u : _areaTargets) {
        idKeys.push_back(u->idKey);
        _ordinary &= ordinaryRadius(u->radius);
        _maxAreaTargetRadius = std::max(_maxAreaTargetRadius, u->radius);
    }
    for (const UnitRecord* a : areaObjects) _ordinary &= ordinaryRadius(a->radius);
    _areaByIdKey.build(idKeys);
}

bool KeptPairs::refresh(unsigned groupGeneration, const std::vector<UnitRecord*>& viewers,
                        const std::vector<UnitRecord*>& targets,
                        const std::vector<UnitRecord*>& shooters,
                        const std::vector<UnitRecord*>& areaObjects) {
    if (!_indexed || groupGeneration != _generation) {
        _generation = groupGeneration;
        index(viewers, targets, shooters, areaObjects);
    }
    if (!_ordinary) return false;
    // The moves from the anchors count only while the lists are built.
    const bool built = _built;
    double viewerMove = 0, areaMove = 0, targetMove = 0;
    bool ordinary =
        readCentres(viewers, _viewerCentres, built ? &_viewerAnchors : nullptr, &viewerMove) &
        readCentres(areaObjects, _areaCentres, built ? &_areaAnchors : nullptr, &areaMove);
    _targetCentres.resize(targets.size());
    for (size_t at = 0; at < targets.size(); ++at) {
        const UnitRecord& q = *targets[at];
        const SpatialGrid::Point c{q.centreX(), q.centreY()};
        _targetCentres[at] = c;
        ordinary &= ordinaryPoint(c);
        if (built) targetMove = std::max(targetMove, squaredMove(c, _targetAnchors[at]));
        Target& t = _targets[at];
        t.x = c.x, t.y = c.y;
        t.shown = q.isLiveAndShown();
        t.layer = static_cast<signed char>(q.walkLayer == 1 || q.walkLayer == 3 ? q.walkLayer : 0);
    }
    targetMove = std::sqrt(targetMove);
    if (!ordinary) {
        _built = false;
        return false;
    }
    if (!built) {
        build(viewers, shooters, areaObjects);
        return true;
    }
    // Camp-1 units do not move while cached.
    if (!(viewerMove + targetMove < kSkin && areaMove + std::max(viewerMove, targetMove) < kSkin))
        build(viewers, shooters, areaObjects);
    return true;
}

void KeptPairs::build(const std::vector<UnitRecord*>& viewers,
                      const std::vector<UnitRecord*>& shooters,
                      const std::vector<UnitRecord*>& areaObjects) {
    _built = true;
    _viewerAnchors = _viewerCentres;
    _targetAnchors = _targetCentres;
    _areaAnchors = _areaCentres;
    buildAreaPairs(areaObjects);
    _maxRadius = 0;
    int maxVision = 0;
    for (const Target& q : _targets) {
        _maxRadius = std::max(_maxRadius, q.radius);
        if (q.fireVision > kVisionThreshold) maxVision = std::max(maxVision, q.fireVision);
    }
    // Cells of half a query's width: a query then covers less ground beyond its box.
    _grid.build(_targetAnchors, (maxVision + _maxRadius + kWidening) / 2);
    // A pair found again keeps its answers: they depend on its offset alone.
    std::swap(_entries, _oldEntries);
    std::swap(_viewerStart, _oldViewerStart);
    std::swap(_shooterStart, _oldShooterStart);
    std::swap(_shooterRange, _oldShooterRange);
    const bool carry = _listed;
    _listed = true;
    _entries.clear();
    _oldAt.assign(_targets.size(), -1);
    // Marks the targets of a unit's old list (or unmarks them with `at` -1).
    auto mark = [&](const std::vector<int>& start, size_t unit, bool on) {
        if (!carry) return;
        for (int at = start[unit]; at < start[unit + 1]; ++at)
            _oldAt[_oldEntries[at].target] = on ? at : -1;
    };
    // A pair is tested at once where its answers do not hold (as the pass would test it).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto keep = [&](int target, float dx, float dy, auto&& test) {
        const int old = _oldAt[target];
        Entry e = old >= 0 ? _oldEntries[old] : Entry{target, nan, nan, 0, false, false};
        if (!holds(e, dx, dy)) test(e);
        (outWithinSkin(e, dx, dy) ? _parked : _entries).push_back(e);
    };
    // Ends a unit's pairs: those that may change, then those that stay out.
    auto endPairs = [&](std::vector<int>& start, std::vector<int>& active) {
        active.push_back(static_cast<int>(_entries.size()));
        _entries.insert(_entries.end(), _parked.begin(), _parked.end());
        _parked.clear();
        start.push_back(static_cast<int>(_entries.size()));
    };

    // Camp 2: pairs within either sight test's box.
    _viewerStart.assign(1, 0);
    _viewerActive.clear();
    for (size_t v = 0; v < viewers.size(); ++v) {
        const UnitRecord& p = *viewers[v];
        const SpatialGrid::Point pc = _viewerAnchors[v];
        const int vision = p.fireVision > kVisionThreshold ? p.fireVision : 0;
        mark(_oldViewerStart, v, true);
        if (vision > 0 || maxVision > 0) {
            const double half = std::max(vision > 0 ? vision + _maxRadius : 0.0,
                                         maxVision > 0 ? maxVision + p.radius : 0.0) +
                                kWidening;
            _grid.forEachSlotRun(pc.x, pc.y, half, [&](int first, int last) {
                for (int slot = first; slot < last; ++slot) {
                    const int at = _grid.order()[slot];
                    const Target& q = _targets[at];
                    const SpatialGrid::Point qc = _targetAnchors[at];
                    if ((q.campId & p.maskId) == 0) continue;
                    const bool looked =
                        vision > 0 &&
                        inRangeBox(vision + kWidening, {qc.x - pc.x, qc.y - pc.y}, q.radius);
                    const bool seen =
                        q.fireVision > kVisionThreshold &&
                        inRangeBox(q.fireVision + kWidening, {pc.x - qc.x, pc.y - qc.y}, p.radius);
                    if (!(looked || seen)) continue;
                    const float dx = qc.x - pc.x, dy = qc.y - pc.y;
                    keep(at, dx, dy,
                         [&](Entry& e) { testSight(e, p, vision > 0, pc.x, pc.y, q, dx, dy); });
                }
            });
        }
        mark(_oldViewerStart, v, false);
        endPairs(_viewerStart, _viewerActive);
    }

    // Camp 1: pairs within the fire range's box, in group order. A range below 1 is not kept.
    _shooterStart.assign(1, static_cast<int>(_entries.size()));
    _shooterActive.clear();
    _shooterRange.clear();
    for (size_t at = 0; at < shooters.size(); ++at) {
        const UnitRecord* s = shooters[at];
        const int range = s->fireRange;
        _shooterRange.push_back(range);
        // The answers of a shooter's pairs are for the range they were found for.
        const bool sameRange = carry && _oldShooterRange[at] == range;
        if (sameRange) mark(_oldShooterStart, at, true);
        if (range >= 1) {
            const size_t first = _entries.size();
            const float sx = s->centreX(), sy = s->centreY();
            _grid.forEachSlotRun(sx, sy, range + _maxRadius + kWidening, [&](int from, int to) {
                for (int slot = from; slot < to; ++slot) {
                    const int at = _grid.order()[slot];
                    const SpatialGrid::Point qc = _targetAnchors[at];
                    const float dx = qc.x - sx, dy = qc.y - sy;
                    if (inRangeBox(range + kWidening, {dx, dy}, _targets[at].radius))
                        keep(at, dx, dy,
                             [&](Entry& e) { testRange(e, range, _targets[at], dx, dy); });
                }
            });
            std::sort(_entries.begin() + static_cast<long>(first), _entries.end(),
                      [](const Entry& a, const Entry& b) { return a.target < b.target; });
        }
        if (sameRange) mark(_oldShooterStart, at, false);
        endPairs(_shooterStart, _shooterActive);
    }
}

void KeptPairs::testSight(Entry& e, const UnitRecord& p, bool looks, float px, float py,
                          const Target& q, float dx, float dy) {
    double certain = HUGE_VAL;
    e.first = e.second = false;
    // (dx, dy) is q.x - px, q.y - py: the reverse offset is its exact negation, measured alike.
    const OffsetMeasure measure = measureOffset({dx, dy});
    if (looks) {
        e.first = inEllipticRange(p.fireVision, {dx, dy}, q.radius);
        certain = measuredReach(p.fireVision, measure, q.radius);
    }
    if (q.fireVision > kVisionThreshold) {
        const RangeOffset back{px - q.x, py - q.y};
        e.second = inEllipticRange(q.fireVision, back, p.radius);
        certain = std::min(certain, measuredReach(q.fireVision, measure, p.radius));
    }
    e.dx = dx, e.dy = dy, e.reach = reachOf(certain);
}

void KeptPairs::testRange(Entry& e, int range, const Target& q, float dx, float dy) {
    e.first = inEllipticRange(range, {dx, dy}, q.radius);
    e.dx = dx, e.dy = dy;
    e.reach = reachOf(certainReach(range, {dx, dy}, q.radius));
}

bool KeptPairs::outWithinSkin(const Entry& e, float dx, float dy) {
    if (e.first || e.second) return false;
    // The move from the tested offset, as holds computes it, widened for its rounding; and the
    // rounding of the offsets themselves (single-precision differences of the centres).
    const float mx = dx - e.dx, my = dy - e.dy;
    const double moved = std::sqrt(static_cast<double>(mx * mx + my * my)) * (1 + 1e-6);
    const double rounding = 1e-6 * (2 * (std::fabs(dx) + std::fabs(dy)) + kSkin) + 1e-6;
    return e.reach - moved > kSkin + rounding;
}

void KeptPairs::buildAreaPairs(const std::vector<UnitRecord*>& areaObjects) {
    _areaStart.assign(areaObjects.size() + 1, 0);
    _areaPairs.clear();
    if (areaObjects.empty()) return;
    // Each unit looks itself up among the area objects' widened range boxes.
    _areaReaches.clear();
    for (size_t a = 0; a < areaObjects.size(); ++a)
        _areaReaches.push_back(
            {_areaAnchors[a].x, _areaAnchors[a].y,
             static_cast<double>(areaObjects[a]->radius) + _maxAreaTargetRadius + kWidening});
    _areaGrid.build(_areaReaches, _areaTargets.size());
    _areaFound.clear();
    const size_t fromTargets = _viewerAnchors.size(), fromShooters = fromTargets + _targets.size();
    for (size_t place = 0; place < _areaTargets.size(); ++place) {
        const SpatialGrid::Point q = place < fromTargets    ? _viewerAnchors[place]
                                     : place < fromShooters ? _targetAnchors[place - fromTargets]
                                                            : _shooterCentres[place - fromShooters];
        const float radius = _areaTargets[place]->radius;
        _areaGrid.forEachReachAt(q.x, q.y, [&](int a) {
            const SpatialGrid::Point c = _areaAnchors[a];
            if (inRangeBox(areaObjects[a]->radius + kWidening, {q.x - c.x, q.y - c.y}, radius))
                _areaFound.emplace_back(a, static_cast<int>(place));
        });
    }
    std::sort(_areaFound.begin(), _areaFound.end());
    for (const auto& [a, place] : _areaFound) {
        ++_areaStart[a + 1];
        _areaPairs.push_back(place);
    }
    for (size_t a = 1; a < _areaStart.size(); ++a) _areaStart[a] += _areaStart[a - 1];
}

}  // namespace mapruntime
