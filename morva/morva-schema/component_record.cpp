#include "morva/morva-schema/component_record.h"

namespace morva::schema {

namespace {

// Whether one kind's component is the same in both records (both absent counts as the same).
bool same_component(const ComponentRecord& a, const ComponentRecord& b, std::uint16_t kind) {
    auto in_a = a.find(kind);
    auto in_b = b.find(kind);
    if (in_a == a.end() || in_b == b.end()) return (in_a == a.end()) == (in_b == b.end());
    return value_lists_equal(in_a->second, in_b->second);
}

}  // namespace

bool component_values_equal(const ComponentRecord& a, const ComponentRecord& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !value_lists_equal(ia->second, ib->second)) return false;
    }
    return true;
}

ChangedKindsWalk::ChangedKindsWalk(const ComponentRecord& old_record,
                                   const ComponentRecord& new_record)
    : old_record(old_record),
      new_record(new_record),
      removed_at(old_record.begin()),
      added_at(new_record.begin()) {}

std::optional<std::uint16_t> next_changed_kind(ChangedKindsWalk& walk) {
    while (walk.removed_at != walk.old_record.end()) {
        std::uint16_t kind = (walk.removed_at++)->first;
        if (!walk.new_record.contains(kind)) return kind;
    }
    while (walk.added_at != walk.new_record.end()) {
        const auto& [kind, values] = *walk.added_at++;
        auto before = walk.old_record.find(kind);
        if (before == walk.old_record.end() || !value_lists_equal(before->second, values)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::vector<std::uint16_t> changed_kinds(const ComponentRecord& old_record,
                                         const ComponentRecord& new_record) {
    std::vector<std::uint16_t> out;
    ChangedKindsWalk walk(old_record, new_record);
    while (auto kind = next_changed_kind(walk)) out.push_back(*kind);
    return out;
}

std::optional<std::uint16_t> next_kind_differing(KindDifferingWalk& walk) {
    while (walk.at < walk.kinds.size()) {
        std::uint16_t kind = walk.kinds[walk.at++];
        if (!same_component(walk.p, walk.q, kind)) return kind;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> next_kind_differing_in_any(KindDifferingInAnyWalk& walk) {
    while (walk.at < walk.kinds.size()) {
        std::uint16_t kind = walk.kinds[walk.at++];
        for (const ComponentRecord* record : walk.records) {
            if (!same_component(*record, walk.reference, kind)) return kind;
        }
    }
    return std::nullopt;
}

}  // namespace morva::schema
