// The disguise block's behaviour: the `Disguise` kind kept as a typed component whose set and
// remove put the character into a Part shape and back, the "disguise" system that disguises a
// player whose interact press the disguise entry won, and the `clear` call.

#include <algorithm>

#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/disguise.h"

namespace morva::blocks {
namespace {

/// The Part shape a player wears, as the `Disguise` kind keeps it.
struct WornShape {
    /// The Part shape's variant index.
    std::uint16_t mesh = 0;
};

/// The positions of the disguise settings in the declaration (a test checks them by name).
namespace disguise_setting {
inline constexpr std::size_t range = 0;
inline constexpr std::size_t team = 1;
inline constexpr std::size_t auto_disguise = 2;
}  // namespace disguise_setting

/// The disguise settings.
struct DisguiseSettings {
    /// Reach along the aim (m).
    float range = 3.0f;
    /// The team that may disguise; empty: any team.
    std::string team;
    bool auto_disguise = true;
};

DisguiseSettings disguise_settings(const world::World& world) {
    namespace s = disguise_setting;
    const std::span<const Value> v = world::block_settings(world, "disguise");
    DisguiseSettings out;
    if (const Value* r = item_at(v, s::range); r && r->as_float())
        out.range = static_cast<float>(*r->as_float());
    out.team = std::string(text_of(item_at(v, s::team)));
    if (const Value* a = item_at(v, s::auto_disguise); a && a->as_bool())
        out.auto_disguise = *a->as_bool();
    return out;
}

std::optional<ecs::Entity> entity(const world::World& world, ScriptId id) {
    return world::entity_by_id(world, id);
}

const WornShape* worn(const world::World& world, ScriptId id) {
    const auto e = entity(world, id);
    return e ? world.store.get<WornShape>(*e) : nullptr;
}

ValueList worn_values(const WornShape& w) { return {Value::enumeration(w.mesh)}; }

KindOps disguise_ops() {
    KindOps ops;
    ops.get = [](const world::World& world, ScriptId id) -> std::optional<ValueList> {
        const WornShape* w = worn(world, id);
        if (!w) return std::nullopt;
        return worn_values(*w);
    };
    ops.has = [](const world::World& world, ScriptId id) { return worn(world, id) != nullptr; };
    ops.ids = [](const world::World& world) {
        std::vector<ScriptId> out;
        if (const auto* pool = world.store.pool<WornShape>()) {
            for (ecs::Entity e : pool->entities()) {
                if (auto id = world::id_of_entity(world, e)) out.push_back(*id);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    ops.set = [](world::World& world, ScriptId id, ValueList values) {
        const auto e = entity(world, id);
        if (!e) return;
        const auto mesh = enum_of(item_at(values, 0)).value_or(0);
        world.store.insert(*e, WornShape{mesh});
        world::scene::set_disguise(world, id, mesh);
    };
    ops.remove = [](world::World& world, ScriptId id) {
        const auto e = entity(world, id);
        if (!e) return;
        world.store.remove<WornShape>(*e);
        world::scene::set_disguise(world, id, std::nullopt);
    };
    ops.with_field = [](const world::World& world, ScriptId id, std::size_t at,
                        Value value) -> std::optional<ValueList> {
        const WornShape* w = worn(world, id);
        if (!w) return std::nullopt;
        ValueList values = worn_values(*w);
        if (at < values.size()) values[at] = std::move(value);
        return values;
    };
    return ops;
}

void disguise_system(world::World& world) {
    if (world.mirror) return;
    const DisguiseSettings settings = disguise_settings(world);
    if (!settings.auto_disguise) return;
    const auto kind = world::component_by_name(world.registry, "Disguise");
    const auto disguisable = world::component_by_name(world.registry, "Disguisable");
    if (!kind || !disguisable) return;
    for (ScriptId player : world::joined_player_ids(world)) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::disguise) continue;
        const auto team = player_team(world, player);
        if (!team || (!settings.team.empty() && *team != settings.team)) continue;
        const auto target = world::aimed_entity_with(world, player, settings.range, "Disguisable");
        if (!target) continue;
        const auto values = world::get_component(world, *target, *disguisable);
        const auto mesh = values ? enum_of(item_at(*values, 0)) : std::nullopt;
        if (!mesh) continue;
        if (!world::apply_world_op(
                world, world::op::SetComponent{player, *kind, {Value::enumeration(*mesh)}}))
            continue;
        world::emit_place_event(world, "disguise", "Disguised",
                                {Value::entity(player), Value::enumeration(*mesh)});
    }
}

BlockCallResult clear_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto kind = world::component_by_name(world.registry, "Disguise");
    if (!kind || !world::has_component(world, *player, *kind)) return std::nullopt;
    auto done = world::apply_world_op(world, world::op::RemoveComponent{*player, *kind});
    if (!done) return std::unexpected(done.error().message());
    world::emit_block_event(world, "disguise", "Cleared", {Value::entity(*player)});
    return std::nullopt;
}

}  // namespace

void bind_disguise(BlockBinder& b) {
    b.kind_ops("Disguise", disguise_ops());
    b.system("disguise", disguise_system);
    b.view("clear", clear_call);
}

}  // namespace morva::blocks
