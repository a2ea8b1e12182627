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

bool ordinaryPoint(SpatialGrid::Point c) {
    return std::fabs(c.x) <= kOrdinaryCoordinate && std::fabs(c.y) <= kOrdinaryCoordinate;
}

// Reads the centres of the group into `centres`; false when one is not ordinary.
bool readCentres(const std::vector<UnitRecord*>& group, std::vector<SpatialGrid::Point>& centres) {
    centres.resize(group.size());
    bool ordinary = true;
    for (size_t at = 0; at < group.size(); ++at) {
        const SpatialGrid::Point c{group[at]->centreX(), group[at]->centreY()};
        centres[at] = c;
        ordinary &= ordinaryPoint(c);
    }
    return ordinary;
}

// Squared moves of ordinary centres from their anchors, in single precision and then widened past
// its rounding (each difference and the sum round by at most a few parts in 1e7).
constexpr float kMoveRounding = 1 + 1e-5f;

void squaredMoves(const std::vector<SpatialGrid::Point>& centres, const SpatialGrid::Point* anchors,
                  std::vector<float>& moves) {
    moves.resize(centres.size());
    for (size_t at = 0; at < centres.size(); ++at) {
        const float mx = centres[at].x - anchors[at].x, my = centres[at].y - anchors[at].y;
        moves[at] = (mx * mx + my * my) * kMoveRounding;
    }
}

double largestSquaredMove(const std::vector<SpatialGrid::Point>& centres,
                          const SpatialGrid::Point* anchors) {
    float largest = 0;
    for (size_t at = 0; at < centres.size(); ++at) {
        const float mx = centres[at].x - anchors[at].x, my = centres[at].y - anchors[at].y;
        largest = std::max(largest, mx * mx + my * my);
    }
    return static_cast<double>(largest) * kMoveRounding;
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
    const bool areasOrdinary = readCentres(areaObjects, _areaCentres);
    bool ordinary = readCentres(viewers, _viewerCentres) && areasOrdinary;
    _targetCentres.resize(targets.size());
    for (size_t at = 0; at < targets.size(); ++at) {
        const UnitRecord& q = *targets[at];
        const SpatialGrid::Point c{q.centreX(), q.centreY()};
        _targetCentres[at] = c;
        ordinary &= ordinaryPoint(c);
        Target& t = _targets[at];
        t.x = c.x, t.y = c.y;
        t.shown = q.isLiveAndShown();
        t.layer = static_cast<signed char>(q.walkLayer == 1 || q.walkLayer == 3 ? q.walkLayer : 0);
    }
    if (!ordinary) {
        _built = false;
        return false;
    }
    // Camp-1 units do not move while cached: the shooters' lists hold while the targets moved
    // less than the skin.
    const size_t viewerCount = viewers.size();
    if (!_built) {
        build(viewers, shooters, areaObjects);
        return true;
    }
    const double targetMove = std::sqrt(largestSquaredMove(_targetCentres, _targetAnchors.data()));
    if (!(targetMove < kTargetShare)) {
        build(viewers, shooters, areaObjects);
        return true;
    }
    // A viewer's list holds while its move and the largest target move add up to less than the
    // skin. Making a list again early does no harm, so the limit errs below.
    const double limit = kSkin - targetMove;
    const float squaredLimit = static_cast<float>(limit * limit * (1 - 1e-6));
    squaredMoves(_viewerCentres, _viewerAnchors.data(), _viewerMoves);
    for (size_t v = 0; v < viewerCount; ++v) {
        if (_viewerMoves[v] >= squaredLimit && !relistViewer(v, *viewers[v])) {
            build(viewers, shooters, areaObjects);
            return true;
        }
    }
    if (areaObjects.empty()) return true;
    const double areaMove = std::sqrt(largestSquaredMove(_areaCentres, _areaAnchors.data()));
    const double unitMove = std::sqrt(
        std::max(largestSquaredMove(_viewerCentres, _areaUnitAnchors.data()),
                 largestSquaredMove(_targetCentres, _areaUnitAnchors.data() + viewerCount)));
    if (!(areaMove + unitMove < kSkin)) {
        _areaAnchors = _areaCentres;
        anchorAreaUnits();
        buildAreaPairs(areaObjects);
    }
    return true;
}

void KeptPairs::anchorAreaUnits() {
    _areaUnitAnchors = _viewerCentres;
    _areaUnitAnchors.insert(_areaUnitAnchors.end(), _targetCentres.begin(), _targetCentres.end());
    _areaUnitAnchors.insert(_areaUnitAnchors.end(), _shooterCentres.begin(), _shooterCentres.end());
}

template <typename Test>
void KeptPairs::keep(int target, float dx, float dy, std::span<const Entry> old,
                     std::vector<Entry>& out, Test&& test) {
    // A pair is tested at once where its answers do not hold (as the pass would test it).
    const int at = _oldAt[target];
    Entry e = at >= 0 ? old[at] : Entry{target,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::quiet_NaN(),
                                        0,
                                        false,
                                        false};
    if (!holds(e, dx, dy)) test(e);
    (outWithinSkin(e, dx, dy) ? _parked : out).push_back(e);
}

void KeptPairs::markOld(std::span<const Entry> old, bool on) {
    for (size_t at = 0; at < old.size(); ++at)
        _oldAt[old[at].target] = on ? static_cast<int>(at) : -1;
}

void KeptPairs::listViewer(size_t v, const UnitRecord& p, std::span<const Entry> old,
                           std::vector<Entry>& out) {
    markOld(old, true);
    const SpatialGrid::Point pc = _viewerAnchors[v];
    const int vision = p.fireVision > kVisionThreshold ? p.fireVision : 0;
    if (vision > 0 || _maxVision > 0) {
        const double half = std::max(vision > 0 ? vision + _maxRadius : 0.0,
                                     _maxVision > 0 ? _maxVision + p.radius : 0.0) +
                            kWidening;
        _grid.forEachSlotRun(pc.x, pc.y, half, [&](int first, int last) {
            for (int slot = first; slot < last; ++slot) {
                const int at = _grid.order()[slot];
                const Target& q = _targets[at];
                const SpatialGrid::Point qc = _targetAnchors[at];
                if ((q.campId & p.maskId) == 0) continue;
                const bool looked = vision > 0 && inRangeBox(vision + kWidening,
                                                             {qc.x - pc.x, qc.y - pc.y}, q.radius);
                const bool seen =
                    q.fireVision > kVisionThreshold &&
                    inRangeBox(q.fireVision + kWidening, {pc.x - qc.x, pc.y - qc.y}, p.radius);
                if (!(looked || seen)) continue;
                const float dx = qc.x - pc.x, dy = qc.y - pc.y;
                keep(at, dx, dy, old, out, [&](Entry& e) {
                    // Tested where both were anchored (the target may have moved since).
                    Target anchored = q;
                    anchored.x = qc.x, anchored.y = qc.y;
                    testSight(e, p, vision > 0, pc.x, pc.y, anchored, dx, dy);
                });
            }
        });
    }
    markOld(old, false);
}

bool KeptPairs::relistViewer(size_t v, const UnitRecord& p) {
    _viewerAnchors[v] = _viewerCentres[v];
    const int first = _viewerStart[v];
    _relistOld.assign(_entries.begin() + first, _entries.begin() + _viewerEnd[v]);
    _relisted.clear();
    listViewer(v, p, _relistOld, _relisted);
    const int active = first + static_cast<int>(_relisted.size());
    const int end = active + static_cast<int>(_parked.size());
    const bool fits = end <= _viewerStart[v + 1];
    if (fits) {
        std::copy(_relisted.begin(), _relisted.end(), _entries.begin() + first);
        std::copy(_parked.begin(), _parked.end(), _entries.begin() + active);
        _viewerActive[v] = active;
        _viewerEnd[v] = end;
    }
    _parked.clear();
    return fits;
}

void KeptPairs::build(const std::vector<UnitRecord*>& viewers,
                      const std::vector<UnitRecord*>& shooters,
                      const std::vector<UnitRecord*>& areaObjects) {
    _built = true;
    _viewerAnchors = _viewerCentres;
    _targetAnchors = _targetCentres;
    _areaAnchors = _areaCentres;
    anchorAreaUnits();
    buildAreaPairs(areaObjects);
    _maxRadius = 0;
    _maxVision = 0;
    for (const Target& q : _targets) {
        _maxRadius = std::max(_maxRadius, q.radius);
        if (q.fireVision > kVisionThreshold) _maxVision = std::max(_maxVision, q.fireVision);
    }
    // Cells of half a query's width: a query then covers less ground beyond its box.
    _grid.build(_targetAnchors, (_maxVision + _maxRadius + kWidening) / 2);
    // A pair found again keeps its answers: they depend on its offset alone.
    std::swap(_entries, _oldEntries);
    std::swap(_viewerStart, _oldViewerStart);
    std::swap(_viewerEnd, _oldViewerEnd);
    std::swap(_shooterStart, _oldShooterStart);
    std::swap(_shooterRange, _oldShooterRange);
    const bool carry = _listed;
    _listed = true;
    _entries.clear();
    _oldAt.assign(_targets.size(), -1);
    auto oldViewerPairs = [&](size_t v) -> std::span<const Entry> {
        if (!carry) return {};
        return {_oldEntries.data() + _oldViewerStart[v], _oldEntries.data() + _oldViewerEnd[v]};
    };
    // Ends a unit's pairs: those that may change, then those that stay out.
    auto endPairs = [&](std::vector<int>& active) {
        active.push_back(static_cast<int>(_entries.size()));
        _entries.insert(_entries.end(), _parked.begin(), _parked.end());
        _parked.clear();
    };

    // Camp 2: pairs within either sight test's box. Each viewer's pairs are followed by room for a
    // few more, so that its list can mostly be made again in place.
    _viewerStart.assign(1, 0);
    _viewerActive.clear();
    _viewerEnd.clear();
    for (size_t v = 0; v < viewers.size(); ++v) {
        listViewer(v, *viewers[v], oldViewerPairs(v), _entries);
        endPairs(_viewerActive);
        _viewerEnd.push_back(static_cast<int>(_entries.size()));
        const size_t size = _entries.size() - static_cast<size_t>(_viewerStart[v]);
        _entries.resize(_entries.size() + size / 4 + 2);
        _viewerStart.push_back(static_cast<int>(_entries.size()));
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
        const std::span<const Entry> old =
            carry && _oldShooterRange[at] == range
                ? std::span<const Entry>{_oldEntries.data() + _oldShooterStart[at],
                                         _oldEntries.data() + _oldShooterStart[at + 1]}
                : std::span<const Entry>{};
        markOld(old, true);
        if (range >= 1) {
            const size_t first = _entries.size();
            const float sx = s->centreX(), sy = s->centreY();
            _grid.forEachSlotRun(sx, sy, range + _maxRadius + kWidening, [&](int from, int to) {
                for (int slot = from; slot < to; ++slot) {
                    const int at = _grid.order()[slot];
                    const SpatialGrid::Point qc = _targetAnchors[at];
                    const float dx = qc.x - sx, dy = qc.y - sy;
                    if (inRangeBox(range + kWidening, {dx, dy}, _targets[at].radius))
                        keep(at, dx, dy, old, _entries,
                             [&](Entry& e) { testRange(e, range, _targets[at], dx, dy); });
                }
            });
            std::sort(_entries.begin() + static_cast<long>(first), _entries.end(),
                      [](const Entry& a, const Entry& b) { return a.target < b.target; });
        }
        markOld(old, false);
        endPairs(_shooterActive);
        _shooterStart.push_back(static_cast<int>(_entries.size()));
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
    for (size_t place = 0; place < _areaTargets.size(); ++place) {
        const SpatialGrid::Point q = _areaUnitAnchors[place];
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
