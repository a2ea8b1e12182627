#pragma once

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace mapruntime {

// Finds the positions in a list whose entries carry a given integer key (a unit index or an id
// key). Rebuilt every frame: keys in a compact range use a direct table, others a sorted list.
class PositionIndex {
public:
    // keys[pos] is the key of the entry at pos.
    void build(const std::vector<int>& keys);
    // Appends the positions with this key, ascending.
    void append(int key, std::vector<int>& out) const {
        forEach(key, [&](int pos) { out.push_back(pos); });
    }
    // Calls fn(position) for each position with this key, ascending.
    template <typename Fn>
    void forEach(int key, Fn&& fn) const {
        if (_dense) {
            const long long slot = static_cast<long long>(key) - _min;
            if (slot < 0 || slot >= static_cast<long long>(_head.size())) return;
            for (int pos = _head[static_cast<size_t>(slot)]; pos >= 0; pos = _next[pos]) fn(pos);
            return;
        }
        auto it =
            std::lower_bound(_sorted.begin(), _sorted.end(), std::pair<int, int>{key, INT_MIN});
        for (; it != _sorted.end() && it->first == key; ++it) fn(it->second);
    }
    // True when some key is carried by more than one position.
    bool hasRepeats() const { return _repeats; }

private:
    bool _dense = true;
    bool _repeats = false;
    long long _min = 0;
    std::vector<int> _head;                    // dense: first position of each key - _min, or -1
    std::vector<int> _next;                    // dense: next position with the same key, or -1
    std::vector<std::pair<int, int>> _sorted;  // sparse: (key, position)
};

}  // namespace mapruntime
