#include "game/mapruntime/SightLists.h"

#include <algorithm>

namespace mapruntime {

int UnitIdTable::intern(const std::string& id)
{
    return _keys.try_emplace(id, static_cast<int>(_keys.size())).first->second;
}

void UnitIdTable::clear()
{
    _keys.clear();
}

const std::vector<int> SightLists::kNone;

namespace {

// Removes one occurrence; order does not matter in the lists this is used on.
void eraseOne(std::vector<int>& values, int value)
{
    auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end()) {
        *it = values.back();
        values.pop_back();
    }
}

}  // namespace

bool SightLists::contains(int viewer, int idKey) const
{
    auto it = _lists.find(viewer);
    return it != _lists.end() && std::find(it->second.begin(), it->second.end(), idKey) != it->second.end();
}

void SightLists::add(int viewer, int idKey)
{
    _lists[viewer].push_back(idKey);
    _viewers[idKey].push_back(viewer);
}

void SightLists::remove(int viewer, int idKey)
{
    eraseOne(_lists[viewer], idKey);
    eraseOne(_viewers[idKey], viewer);
}

void SightLists::clear()
{
    _lists.clear();
    _viewers.clear();
}

const std::vector<int>& SightLists::idsSeenBy(int viewer) const
{
    auto it = _lists.find(viewer);
    return it == _lists.end() ? kNone : it->second;
}

const std::vector<int>& SightLists::viewersOf(int idKey) const
{
    auto it = _viewers.find(idKey);
    return it == _viewers.end() ? kNone : it->second;
}

}  // namespace mapruntime
