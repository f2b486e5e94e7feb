#pragma once
// ValueNester: rebuilds nested values from a value list's wire elements as they arrive, depth
// first, each list header followed by its items. Both readers of the wire form share it: the
// one over a flat element list and the one straight over the bytes. Every value is built in
// its final place: a list header adds its (empty) list to the enclosing one at once and the
// items that follow go straight into it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "dravo/dravo-net/values/wire_value.h"

namespace dravo::net {

/// Nests the `total` wire elements of one value list into a caller's top-level list (a
/// `ValueList` or a `ValueArena`) as they come.
template <class Top>
class BasicValueNester {
  public:
    /// Nests into `out` after the values it already holds.
    BasicValueNester(std::uint64_t total, Top& out);

    /// A list header of `count` direct items. After a refusal elements are only counted.
    void list(std::uint32_t count);
    /// The place of the next element that is not a list, for the caller to fill before the
    /// next call (a scratch value once the shape is refused).
    morva::schema::Value& scalar();
    /// True once the shape was refused.
    bool refused() const { return refusal_.has_value(); }
    /// Nothing, or the refusal ("values nest more than 32 lists deep", "a list of {n} items
    /// runs past the end", "a list runs past the end"); after a refusal `out` is meaningless.
    std::expected<void, std::string> finish();

  private:
    struct Open {
        morva::schema::ValueList* items;
        std::uint32_t expected;
    };

    /// A new value at the end of the innermost open list (or the top level), closing every
    /// list it completes.
    morva::schema::Value& append();

    std::uint64_t left_;
    Top& out_;
    /// The open lists, innermost last; each points into the list that encloses it, which
    /// gains no items while it is open.
    Open open_[max_value_depth];
    std::uint32_t depth_ = 0;
    morva::schema::Value discard_;
    std::optional<std::string> refusal_;
};

/// The nester into a plain list.
using ValueNester = BasicValueNester<morva::schema::ValueList>;

}  // namespace dravo::net
