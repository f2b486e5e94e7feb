/*
 * Compares each server value of a predicted kind with the last one held, then applies it by the
 * kind's rule. `start_mirror_prediction` must run first, since without its records no kind counts
 * as predicted and `record_predicted_value` returns false. Differences gather in one flag shared
 * by all kinds, which stays raised until `take_prediction_mismatch` clears it.
 */
#include "morva/morva-world/characters/mirror_prediction.h"

#include <utility>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/queries/world_walks.h"

namespace morva::world {

namespace {

bool same_values(const std::optional<ValueList>& a, const std::optional<ValueList>& b) {
    // Two absent lists are equal; an absent and an empty one are not.
    if (!a || !b) return a.has_value() == b.has_value();
    if (a->size() != b->size()) return false;
    for (std::size_t i = 0; i < a->size(); ++i) {
        if (!schema::values_equal((*a)[i], (*b)[i])) return false;
    }
    return true;
}

PredictedKind* find_record(World& world, KindIndex kind) {
    auto* state = world.store.resource_mut<MirrorPrediction>();
    if (!state) return nullptr;
    for (PredictedKind& r : state->predicted) {
        if (r.kind == kind) return &r;
    }
    return nullptr;
}

}  // namespace

void start_mirror_prediction(World& world, ScriptId player) {
    MirrorPrediction state;
    NamedComponentWalk walk{&world};
    while (auto next = next_named_component(walk)) {
        const auto [kind, rule] = *next;
        // Starting from the current component values means that a first server value equal to them
        // raises no mismatch.
        state.predicted.push_back(PredictedKind{rule->rule, kind, rule->component, rule->merge,
                                                rule->differs, get_component(world, player, kind)});
    }
    // Replaces any earlier records and their flag as a whole.
    world.store.insert_resource(std::move(state));
}

void clear_mirror_prediction(World& world) {
    // An empty resource takes the old one's place; none is created where there was none.
    if (world.store.resource<MirrorPrediction>()) world.store.insert_resource(MirrorPrediction{});
}

const PredictedKind* predicted_kind(const World& world, KindIndex kind) {
    const auto* state = world.store.resource<MirrorPrediction>();
    if (!state) return nullptr;
    for (const PredictedKind& r : state->predicted) {
        if (r.kind == kind) return &r;
    }
    return nullptr;
}

bool record_predicted_value(World& world, ScriptId player, KindIndex kind,
                            std::optional<ValueList> values) {
    PredictedKind* record = find_record(world, kind);
    if (!record) return false;
    // The comparison must come before the new value is held, or it would compare the value with
    // itself. By default, a held 5 followed by 7 raises the flag, and a second 7 does not.
    const bool differs = record->differs ? record->differs(record->server_values, values)
                                         : !same_values(record->server_values, values);
    if (differs) world.store.resource_mut<MirrorPrediction>()->mismatch = true;
    // Copied, not moved, because the rule below still needs the values.
    record->server_values = values;
    // The rule runs on copies: a merge may write components, and with them reach this record.
    const std::uint8_t rule = record->rule;
    auto merge = record->merge;
    if (rule == 1) {
        if (values) {
            set_component(world, player, kind, std::move(*values));
        } else {
            remove_component(world, player, kind);
        }
    } else if (rule != 0 && merge && values) {
        // A removal does not reach the merge: the record then holds none, but the component stays
        // as it is.
        merge(world, player, std::move(*values));
    }
    return true;
}

bool take_prediction_mismatch(World& world) {
    auto* state = world.store.resource_mut<MirrorPrediction>();
    if (!state) return false;
    return std::exchange(state->mismatch, false);
}

}  // namespace morva::world
