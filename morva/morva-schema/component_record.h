#pragma once
// Comparing an entity's recorded components: equality of two records and the walks that name
// the kinds whose values changed between versions. All comparisons are exact (IEEE for floats),
// so a value holding a NaN always counts as changed.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::schema {

/// An entity's components: kind index to the kind's value list, ascending by kind index.
using ComponentRecord = std::map<std::uint16_t, ValueList>;

/// Same kinds, and pairwise equal value lists of the same length.
bool component_values_equal(const ComponentRecord& a, const ComponentRecord& b);

/// The walk over the kinds changed from an old record to a new one: first the kinds the new
/// record lacks (ascending), then the new record's kinds that are new or differ (ascending).
struct ChangedKindsWalk {
    ChangedKindsWalk(const ComponentRecord& old_record, const ComponentRecord& new_record);

    const ComponentRecord& old_record;
    const ComponentRecord& new_record;
    ComponentRecord::const_iterator removed_at;
    ComponentRecord::const_iterator added_at;
};

/// One step of the changed-kinds walk; none when it is done.
std::optional<std::uint16_t> next_changed_kind(ChangedKindsWalk& walk);

/// Every step of the changed-kinds walk, in order.
std::vector<std::uint16_t> changed_kinds(const ComponentRecord& old_record,
                                         const ComponentRecord& new_record);

/// The walk over a sequence of kind indices yielding those whose component differs between two
/// records: held by exactly one, or held by both with lists that are not pairwise equal.
struct KindDifferingWalk {
    std::span<const std::uint16_t> kinds;
    const ComponentRecord& p;
    const ComponentRecord& q;
    std::size_t at = 0;
};

/// One step of the differing-kinds walk; none when it is done.
std::optional<std::uint16_t> next_kind_differing(KindDifferingWalk& walk);

/// The walk over a sequence of kind indices yielding those for which any record of a list
/// differs from a reference record.
struct KindDifferingInAnyWalk {
    std::span<const std::uint16_t> kinds;
    std::span<const ComponentRecord* const> records;
    const ComponentRecord& reference;
    std::size_t at = 0;
};

/// One step of the differing-in-any walk; none when it is done.
std::optional<std::uint16_t> next_kind_differing_in_any(KindDifferingInAnyWalk& walk);

}  // namespace morva::schema
