#include "game/mapruntime/SightLists.h"

#include <algorithm>

namespace mapruntime {

int UnitIdTable::intern(const std::string& id) {
    return _keys.try_emplace(id, static_cast<int>(_keys.size())).first->second;
}

void UnitIdTable::clear() { _keys.clear(); }

const std::vector<int> SightLists::kNone;

namespace {

// Removes one occurrence; order does not matter in the lists this is used on.
void eraseOne(std::vector<int>& values, int value) {
    auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end()) {
        *it = values.back();
        values.pop_back();
    }
}

}  // namespace

SightLists::List& SightLists::listOf(int viewer) { return _lists[viewer]; }

bool SightLists::contains(const List& list, int idKey) {
    return std::find(list.begin(), list.end(), idKey) != list.end();
}

void SightLists::add(List& list, int viewer, int idKey) {
    list.push_back(idKey);
    const size_t key = static_cast<size_t>(idKey);
    if (key >= _viewers.size()) _viewers.resize(key + 1);
    _viewers[key].push_back(viewer);
}

void SightLists::remove(List& list, int viewer, int idKey) {
    eraseOne(list, idKey);
    const size_t key = static_cast<size_t>(idKey);
    if (key < _viewers.size()) eraseOne(_viewers[key], viewer);
}

void SightLists::forgetIfEmpty(int viewer) {
    auto it = _lists.find(viewer);
    if (it != _lists.end() && it->second.empty()) _lists.erase(it);
}

void SightLists::clear() {
    _lists.clear();
    _viewers.clear();
}

const std::vector<int>& SightLists::viewersOf(int idKey) const {
    const size_t key = static_cast<size_t>(idKey);
    return key < _viewers.size() ? _viewers[key] : kNone;
}

bool SightLists::isListedBy(int idKey, int viewer) const {
    const std::vector<int>& viewers = viewersOf(idKey);
    return std::find(viewers.begin(), viewers.end(), viewer) != viewers.end();
}

}  // namespace mapruntime
