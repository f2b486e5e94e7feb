/*
 * Keeps a builder's replicated record current without needless writes, finds the ownerless plot a
 * plotless player looks at, and adds the block's actions to an action list. Writing needs the
 * block's context and does nothing without it. The claim label rests on the same plot lookup, so
 * label and lookup cannot disagree.
 */
#include "morva/morva-blocks/blocks/build/live/build_state.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr float offer_reach = 6.0f;

struct BuildAction {
    const char* id;
    const char* label;
    const char* icon;
    // In order of preference: the second is tried only when an action already uses the first.
    char32_t keys[2];
    bool hold;
    dravo::package::ActionSlot slot;
    std::uint8_t priority;
};

bool key_taken(const std::vector<dravo::package::ActionDef>& actions, char32_t key) {
    return std::any_of(actions.begin(), actions.end(),
                       [&](const auto& a) { return a.key && *a.key == key; });
}

}  // namespace

std::optional<BuildingRecord> read_building(const world::World& world, ScriptId player) {
    return world::record<BuildingRecord>(world, player, &BuildContext::building);
}

void write_building(world::World& world, ScriptId player, const BuildingRecord* state) {
    const BuildContext* c = build_context(world);
    if (!c) return;
    const ValueList* now = world::component_values(world, player, c->building);
    if (!state) {
        if (now)
            (void)world::apply_world_op(world, world::op::RemoveComponent{player, c->building});
        return;
    }
    // Each field is compared with the live values before anything is written, so calling this
    // every tick with the same state leaves the component untouched.
    if (now && field_of(*now, &BuildingRecord::placeable) == state->placeable &&
        field_of(*now, &BuildingRecord::turn) == state->turn &&
        field_of(*now, &BuildingRecord::at) == state->at &&
        field_of(*now, &BuildingRecord::face) == state->face) {
        return;
    }
    (void)world::set_record(world, player, c->building, *state);
}

std::optional<ScriptId> aimed_free_plot(const world::World& world, ScriptId player) {
    if (plot_of(world, player)) return std::nullopt;
    auto aim = world::player_aim_ray(world, player);
    if (!aim) return std::nullopt;
    world::QueryFilter filter;
    filter.exclude = {player};
    filter.max_distance = offer_reach;
    auto hit = world::shape_cast(world, world::RayQuery{}, aim->origin, aim->direction, filter);
    // Entity 0 counts as hitting nothing that could be a plot or a sign.
    if (!hit || hit->entity == 0) return std::nullopt;
    if (is_plot(world, hit->entity)) {
        // An owned plot ends the search here; signs are looked up only for entities that are not
        // plots themselves.
        return plot_owner(world, hit->entity) ? std::nullopt : std::optional(hit->entity);
    }
    auto kind = plot_kind(world);
    if (!kind) return std::nullopt;
    // The first plot whose `sign` is the hit entity decides, even when it is owned: the search
    // does not go on to a later plot with the same sign.
    for (const ScriptId plot : plot_order(world)) {
        const ValueList* values = world::component_values(world, plot, *kind);
        if (values && field_of(*values, &PlotRecord::sign) == hit->entity) {
            return plot_owner(world, plot) ? std::nullopt : std::optional(plot);
        }
    }
    return std::nullopt;
}

std::optional<std::string> claim_plot_label(const world::World& world, ScriptId player) {
    if (!aimed_free_plot(world, player)) return std::nullopt;
    return std::string("Claim plot");
}

void build_actions(const world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    if (placeables(world).empty()) return;
    using dravo::package::ActionSlot;
    const BuildAction wanted[] = {
        {"rotate", "Rotate", "reload", {U'r', U't'}, false, ActionSlot::Right, 2},
        {"remove", "Remove", "eraser", {U'x', U'z'}, true, ActionSlot::Right, 3},
        {"build", "Build", "cube", {U'b', U'g'}, false, ActionSlot::Button, 4},
    };
    const bool menu = build_settings(world).menu;
    for (const BuildAction& a : wanted) {
        if (std::string_view(a.id) == "build" && !menu) continue;
        // An action the list already holds under this id stays as it is, with its own key, label
        // and slot.
        if (std::any_of(actions.begin(), actions.end(), [&](const auto& e) { return e.id == a.id; })) {
            continue;
        }
        dravo::package::ActionDef def = dravo::package::new_action(a.id);
        def.label = a.label;
        def.icon = a.icon;
        // Actions pushed earlier in this loop count as taken too. With `r` in use, `rotate` gets
        // `t`; with both in use, the key stays as `new_action` left it.
        for (char32_t key : a.keys) {
            if (!key_taken(actions, key)) {
                def.key = key;
                break;
            }
        }
        def.hold = a.hold;
        def.slot = a.slot;
        def.priority = a.priority;
        actions.push_back(std::move(def));
    }
}

}  // namespace morva::blocks
