// The matchmaking block's behaviour: a queue of players who asked to play, and the
// `matchmaker` system that counts down once `size` are queued and forms a match dealt onto the
// configured teams with parties kept together, announced as `Match`.

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/matchmaking/matchmaking_settings.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/teams/live/parties.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// The matchmaking block in one world: its settings and the handles of its events.
struct MatchmakingContext {
    MatchmakingSettings settings;
    world::EventHandle match, countdown, cancelled;
};

MatchmakingContext resolve_matchmaking_context(world::ContextResolver& r) {
    return {r.settings(matchmaking_settings_table()), r.event("Match"), r.event("Countdown"),
            r.event("Cancelled")};
}

// The block's world resource.
struct MatchQueue {
    std::vector<ScriptId> queue;
    std::optional<std::uint32_t> countdown;
};

MatchQueue read_match_queue(const world::World& world) {
    const MatchQueue* q = world.store.resource<MatchQueue>();
    return q ? *q : MatchQueue{};
}

void write_match_queue(world::World& world, MatchQueue queue) {
    world.store.insert_resource(std::move(queue));
}

bool in_play(const world::World& world, ScriptId id) {
    return world::is_player(world, id).first && !world::is_spectator(world, id);
}

BlockCallResult join_call(world::World& world, std::span<const Value> args) {
    MatchQueue q = read_match_queue(world);
    const auto player = entity_of(item_at(args, 0));
    const bool add = player && in_play(world, *player) &&
                     std::find(q.queue.begin(), q.queue.end(), *player) == q.queue.end();
    if (add) q.queue.push_back(*player);
    write_match_queue(world, std::move(q));
    return Value::boolean(add);
}

BlockCallResult leave_call(world::World& world, std::span<const Value> args) {
    MatchQueue q = read_match_queue(world);
    const auto player = entity_of(item_at(args, 0));
    const bool removed = player && std::erase(q.queue, *player) > 0;
    write_match_queue(world, std::move(q));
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
    const MatchmakingContext* c = world::block_context<MatchmakingContext>(world);
    if (!c) return;
    const auto size = static_cast<std::size_t>(c->settings.size);
    MatchQueue q = read_match_queue(world);
    std::erase_if(q.queue, [&](ScriptId id) { return !in_play(world, id); });
    if (q.queue.size() >= size) {
        if (q.countdown) {
            q.countdown = *q.countdown > 0 ? *q.countdown - 1 : 0;
        } else {
            q.countdown = whole_ticks(world, c->settings.countdown);
            world::emit_block_event(
                world, c->countdown,
                {Value::integer(std::min<std::int64_t>(seconds_shown(world, *q.countdown), 60))});
        }
        if (*q.countdown == 0) {
            std::vector<ScriptId> players(q.queue.begin(),
                                          q.queue.begin() + static_cast<std::ptrdiff_t>(size));
            q.queue.erase(q.queue.begin(), q.queue.begin() + static_cast<std::ptrdiff_t>(size));
            const std::vector<std::string>& names = c->settings.teams;
            world::emit_block_event(
                world, c->match,
                {Value::list(entities_to_values(players)),
                 Value::list(strings_to_values(deal_match(world, players, names)))});
            q.countdown.reset();
        }
    } else if (q.countdown) {
        q.countdown.reset();
        world::emit_block_event(world, c->cancelled, {});
    }
    write_match_queue(world, std::move(q));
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
