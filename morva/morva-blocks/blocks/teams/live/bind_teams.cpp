// The teams block's behaviour: the script calls (`set`, `of`, `players`, `balance`, `names`,
// `split`) and the `assign_joined` system that gives each joining player a `Team` and, with
// `assign = "balance"`, deals it onto the smallest team near its party.

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/teams/live/parties.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/blocks/teams/live/team_split.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

BlockCallResult set_call(world::World& world, std::span<const Value> args) {
    const auto player = entity_of(item_at(args, 0));
    if (!player) return Value::boolean(false);
    return Value::boolean(set_team(world, *player, arg_text(args, 1)));
}

BlockCallResult of_call(world::World& world, std::span<const Value> args) {
    const auto player = entity_of(item_at(args, 0));
    return Value::string(player ? player_team(world, *player).value_or("") : "");
}

BlockCallResult players_call(world::World& world, std::span<const Value> args) {
    const std::string team = arg_text(args, 0);
    std::vector<ScriptId> listed;
    for (ScriptId id : world::active_player_ids(world)) {
        if (player_team(world, id) == team) listed.push_back(id);
    }
    return Value::list(entities_to_values(std::move(listed)));
}

BlockCallResult balance_call(world::World& world, std::span<const Value>) {
    balance_teams(world);
    return std::optional<Value>{};
}

BlockCallResult names_call(world::World& world, std::span<const Value>) {
    return Value::list(strings_to_values(team_names(world)));
}

bool serves_team(const world::World& world, const TeamsContext& c, std::string_view team) {
    if (!c.spawn_point) return false;
    if (!c.spawn_point_team) return false;
    for (ScriptId id : world::query_ids(world, std::span(&*c.spawn_point, 1))) {
        const auto values = world::get_component(world, id, *c.spawn_point);
        if (values && text_of(item_at(*values, *c.spawn_point_team)) == team) return true;
    }
    return false;
}

// The team for a player joining with `assign = "balance"`: the smallest team, or its party's.
std::optional<std::string> balanced_team(const world::World& world, ScriptId player) {
    const std::vector<std::string>& names = team_names(world);
    if (names.empty()) return std::nullopt;
    std::vector<ScriptId> others = world::active_player_ids(world);
    std::erase(others, player);
    const auto index_of = [&](ScriptId id) -> std::optional<std::size_t> {
        const auto team = player_team(world, id);
        const auto it = team ? std::find(names.begin(), names.end(), *team) : names.end();
        if (!team || team->empty() || it == names.end()) return std::nullopt;
        return static_cast<std::size_t>(it - names.begin());
    };
    std::vector<std::size_t> counts(names.size(), 0);
    for (ScriptId id : others) {
        if (auto at = index_of(id)) ++counts[*at];
    }
    const auto smallest =
        static_cast<std::size_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
    std::vector<std::size_t> mate_teams;
    for (ScriptId mate : party_mates(world, player, others)) {
        if (auto at = index_of(mate)) mate_teams.push_back(*at);
    }
    return names[pick_join_team(counts, mate_teams, smallest)];
}

// The room the joined-player sweep keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing.
struct TeamsScratch {
    std::vector<ScriptId> players;
};

void assign_joined(world::World& world) {
    const TeamsContext* c = teams_context(world);
    if (!c) return;
    const bool balance = c->settings.assign == assign_balance;
    std::vector<ScriptId>& players = world.store.resource_or_insert<TeamsScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        if (world::has_component(world, player, c->team)) continue;
        (void)write_team(world, player, "");
        if (!balance) continue;
        const auto team = balanced_team(world, player);
        if (!team || !set_team(world, player, *team)) continue;
        if (serves_team(world, *c, *team)) {
            const Value arg = Value::entity(player);
            (void)world::call_function(world, &TeamsContext::respawn, {&arg, 1});
        }
    }
}

}  // namespace

void bind_teams(BlockBinder& b) {
    b.context<TeamsContext>(resolve_teams_context);
    b.view("set", set_call);
    b.view("of", of_call);
    b.view("players", players_call);
    b.view("balance", balance_call);
    b.view("names", names_call);
    b.view("split", split_call);
    b.system("assign_joined", assign_joined);
}

}  // namespace morva::blocks
