#pragma once
// Sets and maps keyed by collider id, for the solver's context and its bookkeeping of one call.
// Each is an array sorted by id: a look-up is a binary search, iteration goes by ascending id,
// and `clear` keeps the room, so that a caller who fills one anew every tick allocates nothing
// once it has held a tick's entries (a hash map frees and allocates its nodes instead).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace morva::ball {

/// A collider id: the physics world's handle of a part's body.
using ColliderId = std::uint64_t;

/// A set of collider ids.
class ColliderSet {
  public:
    using const_iterator = std::vector<ColliderId>::const_iterator;

    /// Adds the id; false when the set holds it already.
    bool insert(ColliderId id) {
        const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (at != ids_.end() && *at == id) return false;
        ids_.insert(at, id);
        return true;
    }
    bool contains(ColliderId id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
    const_iterator begin() const { return ids_.begin(); }
    const_iterator end() const { return ids_.end(); }
    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    /// Empties the set and keeps its room.
    void clear() { ids_.clear(); }

  private:
    std::vector<ColliderId> ids_;
};

/// A map from collider ids to values.
template <typename V>
class ColliderMap {
  public:
    using value_type = std::pair<ColliderId, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    /// The id's value, added as `V{}` when the map holds none.
    V& operator[](ColliderId id) {
        const auto at = entries_.begin() + static_cast<std::ptrdiff_t>(lower(id));
        if (at != entries_.end() && at->first == id) return at->second;
        return entries_.insert(at, value_type{id, V{}})->second;
    }
    /// The id's entry; `end()` when the map holds none.
    const_iterator find(ColliderId id) const {
        const auto at = entries_.begin() + static_cast<std::ptrdiff_t>(lower(id));
        return at != entries_.end() && at->first == id ? at : entries_.end();
    }
    bool contains(ColliderId id) const { return find(id) != end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// Empties the map and keeps its room.
    void clear() { entries_.clear(); }

  private:
    // The index of the first entry whose id is not below `id`.
    std::size_t lower(ColliderId id) const {
        const auto at =
            std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const value_type& entry, ColliderId x) { return entry.first < x; });
        return static_cast<std::size_t>(at - entries_.begin());
    }

    std::vector<value_type> entries_;
};

}  // namespace morva::ball
