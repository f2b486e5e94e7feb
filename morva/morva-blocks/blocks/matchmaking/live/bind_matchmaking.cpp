// The matchmaking block's behaviour: a queue of players who asked to play, and the
// `matchmaker` system that counts down once `size` are queued and forms a match dealt onto the
// configured teams with parties kept together, announced as `Match`.

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/matchmaking/matchmaking_records.h"
#include "morva/morva-blocks/blocks/matchmaking/reads/matchmaking_context.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/teams/live/parties.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// The block's world resource.
struct MatchQueue {
    std::vector<ScriptId> queue;
    std::optional<std::uint32_t> countdown;
};

// The queue read where it is held; an empty one when none is stored.
const MatchQueue& read_match_queue(const world::World& world) {
    static const MatchQueue empty;
    const MatchQueue* q = world.store.resource<MatchQueue>();
    return q ? *q : empty;
}

// The queue to change in place, stored empty first when none is.
MatchQueue& match_queue(world::World& world) {
    return world.store.resource_or_insert<MatchQueue>();
}

bool in_play(const world::World& world, ScriptId id) {
    return world::is_player(world, id).first && !world::is_spectator(world, id);
}

BlockCallResult join_call(world::World& world, std::span<const Value> args) {
    MatchQueue& q = match_queue(world);
    const auto player = entity_of(item_at(args, 0));
    const bool add = player && in_play(world, *player) &&
                     std::find(q.queue.begin(), q.queue.end(), *player) == q.queue.end();
    if (add) q.queue.push_back(*player);
    return Value::boolean(add);
}

BlockCallResult leave_call(world::World& world, std::span<const Value> args) {
    MatchQueue& q = match_queue(world);
    const auto player = entity_of(item_at(args, 0));
    const bool removed = player && std::erase(q.queue, *player) > 0;
    return Value::boolean(removed);
}

BlockCallResult queued_call(world::World& world, std::span<const Value>) {
    return Value::list(entities_to_values(read_match_queue(world).queue));
}

BlockCallResult seconds_left_call(world::World& world, std::span<const Value>) {
    const auto countdown = read_match_queue(world).countdown;
    return Value::integer(countdown ? seconds_shown(world, *countdown) : 0);
}

std::vector<std::string> deal_match(const world::World& world, std::span<const ScriptId> players,
                                    std::span<const std::string> names) {
    std::vector<std::string> teams(players.size());
    if (names.empty()) return teams;
    std::vector<std::size_t> assignment(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) assignment[i] = i % names.size();
    keep_parties_together(party_ids_of(world, players), assignment, names.size());
    for (std::size_t i = 0; i < players.size(); ++i) teams[i] = names[assignment[i]];
    return teams;
}

void matchmaker(world::World& world) {
    const MatchmakingContext* c = matchmaking_context(world);
    if (!c) return;
    const auto size = static_cast<std::size_t>(c->settings.size);
    MatchQueue& q = match_queue(world);
    std::erase_if(q.queue, [&](ScriptId id) { return !in_play(world, id); });
    if (q.queue.size() >= size) {
        if (q.countdown) {
            q.countdown = *q.countdown > 0 ? *q.countdown - 1 : 0;
        } else {
            q.countdown = whole_ticks(world, c->settings.countdown);
            world::emit_event(world, &MatchmakingContext::countdown,
                              MatchCountdown{seconds_shown(world, *q.countdown)});
        }
        if (*q.countdown == 0) {
            std::vector<ScriptId> players(q.queue.begin(),
                                          q.queue.begin() + static_cast<std::ptrdiff_t>(size));
            q.queue.erase(q.queue.begin(), q.queue.begin() + static_cast<std::ptrdiff_t>(size));
            const std::vector<std::string>& names = c->settings.teams;
            MatchFormed formed;
            for (ScriptId id : players) formed.players.push_back(schema::EntityRef{id});
            formed.teams = deal_match(world, players, names);
            world::emit_event(world, &MatchmakingContext::match, formed);
            q.countdown.reset();
        }
    } else if (q.countdown) {
        q.countdown.reset();
        world::emit_event(world, &MatchmakingContext::cancelled, {});
    }
}

}  // namespace

void bind_matchmaking(BlockBinder& b) {
    b.context<MatchmakingContext>(resolve_matchmaking_context);
    b.view("join", join_call);
    b.view("leave", leave_call);
    b.view("queued", queued_call);
    b.view("secondsLeft", seconds_left_call);
    b.system("matchmaker", matchmaker);
}

}  // namespace morva::blocks
