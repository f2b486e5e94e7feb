// The plots block's behaviour: its script calls, the `claim` system that hands joined players
// the first free plot, and the player-left hook that frees a leaving player's plot.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

BlockCallResult entity_or_none(std::optional<ScriptId> id) {
    return std::optional(Value::entity(id));
}

std::optional<ScriptId> arg_entity(std::span<const Value> args, std::size_t index) {
    const schema::EntityRef* e = index < args.size() ? args[index].as_entity() : nullptr;
    return e ? e->id : std::nullopt;
}

BlockCallResult claim_call(world::World& world, ValueList args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // An empty entity (nil from a script) names no plot: the first free one is claimed.
    const std::optional<ScriptId> wanted = arg_entity(args, 1);
    if (wanted && !is_plot(world, *wanted)) {
        return std::unexpected(fmt::format("plots.claim: entity {} is not a Plot", *wanted));
    }
    return entity_or_none(claim_plot(world, *player, wanted));
}

// The claim system's players, kept in the world so that a tick allocates nothing.
struct PlotsScratch {
    std::vector<ScriptId> players;
};

void claim_system(world::World& world) {
    if (!plots_settings(world).auto_claim) return;
    std::vector<ScriptId>& players = world.store.resource_or_insert<PlotsScratch>().players;
    world::joined_player_ids_into(world, players);
    for (const ScriptId player : players) {
        if (!plot_of(world, player)) claim_plot(world, player, std::nullopt);
    }
}

}  // namespace

void bind_plots(BlockBinder& b) {
    b.context<PlotsContext>(resolve_plots_context);
    b.native("claim", claim_call);
    b.native("free", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        return std::optional(Value::boolean(release_plot(world, *player)));
    });
    b.native("of", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        return entity_or_none(plot_of(world, *player));
    });
    b.native("owner", [](world::World& world, ValueList args) -> BlockCallResult {
        auto plot = arg_entity(args, 0);
        return entity_or_none(plot ? plot_owner(world, *plot) : std::nullopt);
    });
    b.native("number", [](world::World& world, ValueList args) -> BlockCallResult {
        auto plot = arg_entity(args, 0);
        std::int64_t number = 0;
        if (plot) {
            const std::vector<ScriptId> order = plot_order(world);
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (order[i] == *plot) number = static_cast<std::int64_t>(i + 1);
            }
        }
        return std::optional(Value::integer(number));
    });
    b.native("plot", [](world::World& world, ValueList args) -> BlockCallResult {
        const std::int64_t* n = args.empty() ? nullptr : args[0].as_int();
        const std::vector<ScriptId> order = plot_order(world);
        if (!n || *n < 1 || static_cast<std::size_t>(*n) > order.size()) return entity_or_none({});
        return entity_or_none(order[static_cast<std::size_t>(*n - 1)]);
    });
    b.native("part", [](world::World& world, ValueList args) -> BlockCallResult {
        auto entity = arg_entity(args, 0);
        const std::string name = arg_text(args, 1);
        if (!entity) return entity_or_none({});
        std::optional<ScriptId> plot = is_plot(world, *entity) ? entity : plot_of(world, *entity);
        return entity_or_none(plot ? plot_part(world, *plot, name) : std::nullopt);
    });
    b.native("find", [](world::World& world, ValueList args) -> BlockCallResult {
        auto entity = arg_entity(args, 0);
        return entity_or_none(entity ? plot_of_part(world, *entity) : std::nullopt);
    });
    b.system("claim", claim_system);
    b.hook(Hook::player_left,
           [](world::World& world, ScriptId player) { release_plot(world, player); });
}

}  // namespace morva::blocks
