#include "game/mapruntime/MapRuntimeC.h"

#include "game/mapruntime/EventWriter.h"
#include "game/mapruntime/RefreshBatch.h"
#include "game/mapruntime/UnitTableReader.h"

#include <algorithm>
#include <new>

using mapruntime::EventWriter;
using mapruntime::UnitTableReader;
using Key = mapruntime::UnitTableReader::Key;

MapRuntimeC* MapRuntimeC::create() {
    auto* runtime = new (std::nothrow) MapRuntimeC();
    if (runtime && runtime->init()) {
        runtime->autorelease();
        return runtime;
    }
    delete runtime;
    return nullptr;
}

MapRuntimeC::~MapRuntimeC() { mapruntime::IdStrings::giveUp(_idStrings); }

void MapRuntimeC::clearData() {
    _recordList.clear();
    _groupsStale = true;
    _shooters.clear();
    _records.clear();
    _sight.clear();
    _ids.clear();
    _addedRecords.clear();  // read by a frame that raised, with the sprites they hold
    // The id keys start over, so their strings go with the old keys.
    mapruntime::IdStrings::giveUp(_idStrings);
    _idStrings = mapruntime::IdStrings::take();
}

void MapRuntimeC::newTick(lua_State* L, int allUnits, int /*secondTable*/, int addedUnits,
                          int removedUnits, float /*dt*/) {
    allUnits = mapruntime::absoluteIndex(L, allUnits);
    addedUnits = mapruntime::absoluteIndex(L, addedUnits);
    removedUnits = mapruntime::absoluteIndex(L, removedUnits);
    UnitTableReader reader(L);
    const mapruntime::IdStrings ids(L, _idStrings);

    // Every field is read before anything changes: a read may run a script (a metamethod) that
    // raises, and the frame must then leave the records as they were, so that it can run again.
    readChanges(L, removedUnits, addedUnits, reader);
    removeUnits();
    addUnits(ids);
    // Removed records let their sprites go only now, so a unit removed and added again in this
    // frame does not lose a sprite that nothing else holds.
    _removedRecords.clear();
    buildGroups();
    refreshUnits(L, allUnits, reader);

    // Sized for as many events as the last frame had: frames change little from one to the next,
    // and a result table that grows as it fills leaves its smaller parts behind as garbage.
    lua_createtable(L, _lastEventCount, 0);
    EventWriter events(L, lua_gettop(L), ids, _lastEventCount);
    spriteUnitPass(events);
    shooterPass();
    areaPass(events);
    reportFire(events);
    events.write();
    _lastEventCount = events.count();
    // Candidates are collected afresh every frame; a shooter that did not report must not carry
    // them over.
    for (auto& [index, shooter] : _shooters) shooter->candidates.clear();

    lua_remove(L, ids.stackIndex());
    reader.dropKeys();
}

void MapRuntimeC::readChanges(lua_State* L, int removedUnits, int addedUnits,
                              UnitTableReader& reader) {
    _removedIndices.clear();
    _addedRecords.clear();
    mapruntime::forEachValue(L, removedUnits, [&](int unit) {
        _removedIndices.push_back(reader.integer(unit, Key::kIndex));
    });
    mapruntime::forEachValue(
        L, addedUnits, [&](int unit) { reader.readNewRecord(unit, _addedRecords.emplace_back()); });
}

void MapRuntimeC::removeUnits() {
    std::vector<const UnitRecord*> gone;
    for (int index : _removedIndices) {
        if (const UnitRecord* record = _records.find(index)) {
            gone.push_back(record);
            _removedRecords.push_back(std::move(*_records.extract(index)));
        }
        _sight.forgetIfEmpty(index);
    }
    if (gone.empty()) return;
    // The places of the removed records are reused only by the additions that follow.
    std::sort(gone.begin(), gone.end());
    auto isGone = [&](const UnitRecord* r) {
        return std::binary_search(gone.begin(), gone.end(), r);
    };
    std::erase_if(_recordList, isGone);
    _groupsStale = true;
    std::erase_if(_shooters, [&](const auto& entry) { return isGone(entry.second); });
}

void MapRuntimeC::addUnits(const mapruntime::IdStrings& ids) {
    for (UnitRecord& record : _addedRecords) {
        UnitRecord* kept = _records.find(record.index);
        if (!kept) {
            record.idKey = _ids.intern(record.id);
            // Stored as the id is first seen, the strings fill their table in key order: an array
            // the events read by position, not a hash of keys stored in the order events came.
            ids.store(record.idKey, record.id);
            kept = _records.insert(std::move(record));
        }
        _recordList.push_back(kept);
        _groupsStale = true;
    }
    // A record that stayed here (its index was cached) lets its sprites go now.
    _addedRecords.clear();
}

namespace {

// The fields of one unit table, read through the C reader.
struct TableFields {
    const UnitTableReader& reader;
    int table;
    int integer(Key key) const { return reader.integer(table, key); }
    float number(Key key) const { return reader.number(table, key); }
    bool truth(Key key) const { return reader.truth(table, key); }
};

// The same fields, from an entry of the refresh batch.
struct EntryFields {
    const double* entry;
    static int slotOf(Key key) {
        using Batch = mapruntime::RefreshBatch;
        switch (key) {
            case Key::kIndex:
                return Batch::kIndex;
            case Key::kMainId:
                return Batch::kMainId;
            case Key::kFireRange:
                return Batch::kFireRange;
            case Key::kCurState:
                return Batch::kCurState;
            case Key::kX:
                return Batch::kX;
            case Key::kY:
                return Batch::kY;
            case Key::kAiMode:
                return Batch::kAiMode;
            case Key::kWalkLayer:
                return Batch::kWalkLayer;
            case Key::kWillNearAttackIndex:
                return Batch::kWillNearAttackIndex;
            case Key::kDestroyed:
                return Batch::kDestroyed;
            case Key::kIsHide:
                return Batch::kIsHide;
            default:
                return Batch::kDeferred;  // not a per-frame field
        }
    }
    int integer(Key key) const { return mapruntime::truncateToInt(entry[slotOf(key)]); }
    float number(Key key) const { return mapruntime::narrowToFloat(entry[slotOf(key)]); }
    bool truth(Key key) const { return entry[slotOf(key)] != 0; }
};

}  // namespace

void MapRuntimeC::refreshUnits(lua_State* L, int allUnits, UnitTableReader& reader) {
    auto refreshUnit = [&](int unit) {
        const TableFields fields{reader, unit};
        if (UnitRecord* record = recordOf(fields.integer(Key::kIndex)))
            refreshRecord(*record, fields);
    };
    mapruntime::RefreshBatch batch;
    if (!batch.gather(L, allUnits, _refreshReads.data(), static_cast<int>(_refreshReads.size()))) {
        mapruntime::forEachValue(L, allUnits, refreshUnit);
        return;
    }
    do refreshChunk(L, batch, reader);
    while (batch.next());
    // Units that the scripts run by the last chunk's reads put after its last key.
    if (batch.continues()) {
        lua_pushvalue(L, -1);
        mapruntime::forEachValueAfterTopKey(L, allUnits, refreshUnit);
    }
    batch.release();
}

void MapRuntimeC::refreshChunk(lua_State* L, const mapruntime::RefreshBatch& batch,
                               UnitTableReader& reader) {
    // Each read entry's record is looked up once, eight entries ahead of its refresh. The records
    // and sprites are scattered in memory: the loop asks for those of the entries a few places
    // ahead while it works on this one, so their cache misses overlap.
    std::vector<UnitRecord*>& records = _refreshed;
    records.resize(static_cast<size_t>(batch.count()));
    auto lookUp = [&](int pos) {
        records[pos] = batch.isDeferred(pos) ? nullptr
                                             : recordOf(mapruntime::truncateToInt(batch.entry(
                                                   pos)[mapruntime::RefreshBatch::kIndex]));
    };
    constexpr int kAhead = 8;
    for (int pos = 0; pos < std::min(kAhead, batch.count()); ++pos) lookUp(pos);
    for (int pos = 0; pos < batch.count(); ++pos) {
        batch.prefetchAhead(pos);
        if (pos + kAhead < batch.count()) {
            lookUp(pos + kAhead);
            if (const UnitRecord* ahead = records[pos + kAhead]) {
                // Both lines a refresh writes; the second holds the sprites read below.
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64, 1);
            }
        }
        if (pos + kAhead / 2 < batch.count() && records[pos + kAhead / 2]) {
            const UnitRecord* ahead = records[pos + kAhead / 2];
            if (ahead->sprite) __builtin_prefetch(&ahead->sprite->getPosition(), 1);
            if (ahead->hpOutlineSprite)
                __builtin_prefetch(&ahead->hpOutlineSprite->getPosition(), 1);
        }
        if (!batch.isDeferred(pos)) {
            if (records[pos]) refreshRecord(*records[pos], EntryFields{batch.entry(pos)});
            continue;
        }
        batch.pushDeferred(pos);
        if (!lua_istable(L, -1)) mapruntime::raiseNotAUnitTable(L);
        const TableFields fields{reader, lua_gettop(L)};
        if (UnitRecord* record = recordOf(fields.integer(Key::kIndex)))
            refreshRecord(*record, fields);
        lua_pop(L, 1);
    }
}

template <typename Fields>
void MapRuntimeC::refreshRecord(UnitRecord& r, const Fields& unit) {
    switch (r.campId) {
        case mapruntime::kCampShooter:
            r.mainId = unit.integer(Key::kMainId);
            r.fireRange = unit.integer(Key::kFireRange);
            r.curState = unit.integer(Key::kCurState);
            r.isHide = unit.truth(Key::kIsHide);
            break;
        case mapruntime::kCampSpriteUnit:
        case mapruntime::kCampTarget: {
            r.destroyed = unit.truth(Key::kDestroyed);
            const int oldX = mapruntime::truncateToInt(r.x);
            const int oldY = mapruntime::truncateToInt(r.y);
            r.x = unit.number(Key::kX);
            r.y = unit.number(Key::kY);
            r.curState = unit.integer(Key::kCurState);
            r.aiMode = unit.integer(Key::kAiMode);
            r.walkLayer = unit.integer(Key::kWalkLayer);
            r.isHide = unit.truth(Key::kIsHide);
            if (r.destroyed) break;
            r.willNearAttackIndex = unit.integer(Key::kWillNearAttackIndex);
            placeSprites(r, oldX, oldY);
            break;
        }
        default:
            if (r.classIndex == mapruntime::kClassArea) {
                r.x = unit.number(Key::kX);
                r.y = unit.number(Key::kY);
            }
            break;
    }
}

void MapRuntimeC::placeSprites(UnitRecord& r, int oldX, int oldY) {
    if (r.sprite) {
        const float spriteY = static_cast<float>(r.offsetY) + r.y;
        const bool movedVertically = r.y != static_cast<float>(oldY);
        const bool movedHorizontally = r.x != static_cast<float>(oldX);
        if (movedVertically)
            r.sprite->setLocalZOrder(mapruntime::truncateToInt(20000.0f - spriteY));
        if (movedVertically || movedHorizontally) {
            // Both kinds of move place the sprite with its offsets.
            r.sprite->setPosition(static_cast<float>(r.offsetX) + r.x, spriteY);
            if (r.hpOutlineSprite)
                r.hpOutlineSprite->setPosition(static_cast<float>(r.hpDiffX) + r.x,
                                               static_cast<float>(r.hpDiffY) + r.y);
        }
    }
    if (r.timeLineOutSprite && mapruntime::carriesTimelineSprite(r.mainId))
        r.timeLineOutSprite->setPosition(static_cast<float>(r.hpDiffX) + r.x,
                                         static_cast<float>(r.hpDiffY) + r.y + 5.0f);
}

namespace {

// What the refresh reads of a unit with this record.
mapruntime::RefreshBatch::Reads refreshReadsOf(const mapruntime::UnitRecord& r) {
    using Batch = mapruntime::RefreshBatch;
    switch (r.campId) {
        case mapruntime::kCampShooter:
            return Batch::kReadsShooter;
        case mapruntime::kCampSpriteUnit:
        case mapruntime::kCampTarget:
            return Batch::kReadsSpriteUnit;
        default:
            return r.classIndex == mapruntime::kClassArea ? Batch::kReadsArea
                                                          : Batch::kReadsNothing;
    }
}

}  // namespace

void MapRuntimeC::buildGroups() {
    // Camp and class index are fixed while a unit is cached: the groups change only with the list.
    if (!_groupsStale) return;
    _groupsStale = false;
    ++_groupGeneration;
    _group2.clear();
    _group8.clear();
    _group1.clear();
    _group3.clear();
    // Indices are mostly small and dense; where they are not, the refresh reads every unit whole.
    int maxIndex = -1;
    for (const UnitRecord* r : _recordList) maxIndex = std::max(maxIndex, r->index);
    const size_t indexCount =
        static_cast<size_t>(maxIndex) < 4 * _recordList.size() + 1024 ? maxIndex + 1 : 0;
    if (_refreshReads.capacity() > 2 * indexCount + 1024) {
        _refreshReads = {};
        _recordsByIndex = {};
    }
    _refreshReads.assign(indexCount, mapruntime::RefreshBatch::kReadsNothing);
    _recordsByIndex.assign(indexCount, nullptr);
    for (UnitRecord* r : _recordList) {
        if (r->index >= 0 && static_cast<size_t>(r->index) < indexCount) {
            _refreshReads[r->index] = refreshReadsOf(*r);
            _recordsByIndex[r->index] = r;
        }
        // A list stays where it is until its unit is removed, so the record keeps its handle.
        if (!r->sightList) r->sightList = &_sight.listOf(r->index);
        switch (r->campId) {
            case mapruntime::kCampSpriteUnit:
                _group2.push_back(r);
                break;
            case mapruntime::kCampTarget:
                _group8.push_back(r);
                break;
            case mapruntime::kCampShooter:
                _group1.push_back(r);
                break;
            default:
                break;
        }
        if (r->classIndex == mapruntime::kClassArea) _group3.push_back(r);
    }
}
