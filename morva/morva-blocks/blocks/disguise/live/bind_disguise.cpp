// The disguise block's behaviour: the `Disguise` kind kept as a typed component whose set and
// remove put the character into a Part shape and back, the "disguise" system that disguises a
// player whose interact press the disguise entry won, and the `clear` call.

#include <algorithm>

#include "morva/morva-blocks/blocks/disguise/disguise_records.h"
#include "morva/morva-blocks/blocks/disguise/reads/disguise_context.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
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

// The disguise system's players, kept in the world so that a tick allocates nothing.
struct DisguiseScratch {
    std::vector<ScriptId> players;
};

std::optional<ecs::Entity> entity(const world::World& world, ScriptId id) {
    return world::entity_by_id(world, id);
}

const WornShape* worn(const world::World& world, ScriptId id) {
    const auto e = entity(world, id);
    return e ? world.store.get<WornShape>(*e) : nullptr;
}

ValueList worn_values(const WornShape& w) { return record_values(DisguiseShape{w.mesh}); }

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
        const std::uint16_t mesh = read_record<DisguiseShape>(values).mesh;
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
    const DisguiseContext* c = world::block_context<DisguiseContext>(world);
    if (!c || !c->settings.auto_disguise) return;
    const DisguiseSettings& settings = c->settings;
    std::vector<ScriptId>& players = world.store.resource_or_insert<DisguiseScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::disguise) continue;
        const auto team = player_team(world, player);
        if (!team || (!settings.team.empty() && *team != settings.team)) continue;
        const auto target = world::aimed_entity_with(world, player, settings.range, c->disguisable);
        if (!target) continue;
        const ValueList* values = world::component_values(world, *target, c->disguisable);
        if (!values) continue;
        const std::uint16_t mesh = field_of(*values, &DisguiseShape::mesh);
        if (!world::set_record(world, player, c->disguise, DisguiseShape{mesh})) continue;
        world::emit_place_event(world, c->disguised, record_values(PlayerDisguised{player, mesh}));
    }
}

BlockCallResult clear_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const DisguiseContext* c = world::block_context<DisguiseContext>(world);
    if (!c || !world::has_component(world, *player, c->disguise)) return std::nullopt;
    auto done = world::apply_world_op(world, world::op::RemoveComponent{*player, c->disguise});
    if (!done) return std::unexpected(done.error().message());
    world::emit_event(world, &DisguiseContext::cleared, DisguiseCleared{*player});
    return std::nullopt;
}

}  // namespace

void bind_disguise(BlockBinder& b) {
    b.context<DisguiseContext>(resolve_disguise_context);
    b.kind_ops("Disguise", disguise_ops());
    b.system("disguise", disguise_system);
    b.view("clear", clear_call);
}

}  // namespace morva::blocks
