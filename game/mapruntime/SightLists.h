#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace mapruntime {

// Interns unit ids: equal id strings get equal keys, so sight lists compare small integers.
class UnitIdTable {
public:
    int intern(const std::string& id);
    void clear();

private:
    std::unordered_map<std::string, int> _keys;
};

// Per viewer (by unit index) the ids of the units currently in its sight, plus the reverse relation (which
// viewers list an id), so the frame step can find the units that may leave a viewer's sight without testing
// every pair. Each list holds an id at most once.
class SightLists {
public:
    bool contains(int viewer, int idKey) const;
    void add(int viewer, int idKey);
    void remove(int viewer, int idKey);
    void clear();

    // The ids listed by a viewer (empty when it has no list).
    const std::vector<int>& idsSeenBy(int viewer) const;
    // The viewers whose list holds the id, in no particular order.
    const std::vector<int>& viewersOf(int idKey) const;

private:
    static const std::vector<int> kNone;
    std::unordered_map<int, std::vector<int>> _lists;
    std::unordered_map<int, std::vector<int>> _viewers;
};

}  // namespace mapruntime
