// The guide block's behaviour: its five script calls and the `guide` system.

#include <algorithm>

#include "morva/morva-blocks/blocks/guide/live/guide_update.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

namespace {

// A bad list is refused before any state is touched, so the old goals stay in force. The answer is
// the key on show after the update, or "" when nothing shows or the player has no entity.
BlockCallResult set_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto goals = read_guide_goals(world, args);
    if (!goals) return std::unexpected(goals.error());
    if (!world::entity_by_id(world, *player)) return Value::string("");
    Guided g = guided_of(world, *player);
    // A reached mark outlives a new list only while its key is still listed: with a and b marked,
    // a list of b and c keeps b's mark and drops a's. Rests are not pruned here, so they carry
    // over by key.
    std::erase_if(g.reached, [&](const std::string& key) {
        return std::none_of(goals->begin(), goals->end(),
                            [&](const ListedGoal& goal) { return goal.goal.key == key; });
    });
    g.goals = std::move(*goals);
    (void)put_guided(world, *player, std::move(g));
    update_guide(world, *player, false);
    // Read again, because `g` was moved from and the update changes the stored state.
    const Guided after = guided_of(world, *player);
    return Value::string(after.shown ? after.shown->key : std::string());
}

BlockCallResult clear_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    if (!world::entity_by_id(world, *player)) return std::optional<Value>{};
    Guided g = guided_of(world, *player);
    g.goals.clear();
    g.rests.clear();
    g.reached.clear();
    // The hold must end here, since apply_choice leaves the goal on show alone while it runs.
    // `shown` stays set so that the update can tell a waypoint was given and clear it.
    g.hold_until = 0;
    (void)put_guided(world, *player, std::move(g));
    update_guide(world, *player, false);
    return std::optional<Value>{};
}

BlockCallResult current_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const Guided g = guided_of(world, *player);
    return Value::string(g.shown ? g.shown->key : std::string());
}

BlockCallResult rest_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    if (!world::entity_by_id(world, *player)) return std::optional<Value>{};
    // A time that is no number counts as 0, as does a negative one; either ends the rest.
    const double seconds = std::max(number_of(item_at(args, 2)).value_or(0), 0.0);
    Guided g = guided_of(world, *player);
    const std::string key = arg_text(args, 1);
    if (seconds > 0) {
        // Replaces a running rest instead of adding to it: 30 seconds asked for at second 100 end
        // at 130, even if the earlier rest ran to 200.
        g.rests[key] = world_seconds(world) + seconds;
    } else {
        g.rests.erase(key);
    }
    (void)put_guided(world, *player, std::move(g));
    update_guide(world, *player, false);
    return std::optional<Value>{};
}

BlockCallResult resting_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    if (!is_guided(world, *player)) return Value::boolean(false);
    const Guided g = guided_of(world, *player);
    const auto rest = g.rests.find(arg_text(args, 1));
    // Ended rests stay in the map, so finding the key is not enough; at exactly its end time a
    // rest is over.
    return Value::boolean(rest != g.rests.end() && world_seconds(world) < rest->second);
}

}  // namespace

void bind_guide(BlockBinder& b) {
    b.context<GuideContext>(resolve_guide_context);
    b.view("set", set_call);
    b.view("clear", clear_call);
    b.view("current", current_call);
    b.view("rest", rest_call);
    b.view("resting", resting_call);
    b.system("guide", guide_system);
}

}  // namespace morva::blocks
