#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace mapruntime {

// Interns unit ids: equal id strings get equal keys, so sight lists compare small integers. Keys
// are dense: 0, 1, 2, ... in order of first appearance.
class UnitIdTable {
public:
    int intern(const std::string& id);
    void clear();

private:
    std::unordered_map<std::string, int> _keys;
};

// Per viewer (by unit index) the ids of the units currently in its sight, plus the reverse relation
// (which viewers list an id), so the frame step can find the units that may leave a viewer's sight
// without testing every pair. Each list holds an id at most once.
class SightLists {
public:
    using List = std::vector<int>;

    // The viewer's list, created empty when missing. The reference stays valid until the viewer is
    // forgotten or the lists are cleared.
    List& listOf(int viewer);
    static bool contains(const List& list, int idKey);
    void add(List& list, int viewer, int idKey);
    void remove(List& list, int viewer, int idKey);
    // Drops a viewer's list when it is empty (an empty list and no list behave alike).
    void forgetIfEmpty(int viewer);
    void clear();

    // The viewers whose list holds the id, in no particular order. The reference stays valid until
    // the next add or clear.
    const std::vector<int>& viewersOf(int idKey) const;
    // Whether the viewer's list holds the id, answered from the id's (short, often warm) viewer
    // list rather than from the viewer's own.
    bool isListedBy(int idKey, int viewer) const;

private:
    static const std::vector<int> kNone;
    std::unordered_map<int, std::vector<int>> _lists;
    // By id key (interned keys are small and dense); an id nobody lists has an empty entry.
    std::vector<std::vector<int>> _viewers;
};

}  // namespace mapruntime
