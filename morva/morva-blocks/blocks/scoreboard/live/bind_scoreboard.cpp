// The scoreboard block's behaviour: kills, deaths and score in every joined player's `Score`,
// points for reported kills and deaths, script points, the ranking, the reset, and `Won` when
// a change carries a score up to the target.

#include <algorithm>
#include <tuple>

#include "morva/morva-blocks/blocks/scoreboard/reads/scoreboard_context.h"
#include "morva/morva-blocks/blocks/scoreboard/scoreboard_records.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using world::record;
using world::set_record;

// The room the joined-player sweep keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing.
struct ScoreboardScratch {
    std::vector<ScriptId> players;
};

std::optional<ScoreRecord> read_score(const world::World& world, ScriptId id) {
    return record<ScoreRecord>(world, id, &ScoreboardContext::score);
}

void write_score(world::World& world, ScriptId id, const ScoreRecord& counts) {
    (void)set_record(world, id, &ScoreboardContext::score, counts);
}

std::int64_t add_clamped(std::int64_t a, std::int64_t b) {
    return std::clamp(a + b, -score_count_bound, score_count_bound);
}

void add_score(world::World& world, ScriptId id, std::int64_t dk, std::int64_t dd,
               std::int64_t ds) {
    const auto old = read_score(world, id);
    if (!old) return;
    const ScoreRecord now{add_clamped(old->kills, dk), add_clamped(old->deaths, dd),
                          add_clamped(old->score, ds)};
    // Only a change of the counts is announced.
    if (now == *old) return;
    write_score(world, id, now);
    const ScoreboardContext* c = scoreboard_context(world);
    if (!c) return;
    world::emit_event(world, &ScoreboardContext::changed, ScoreboardPlayer{id});
    const std::int64_t target = c->settings.score_to_win;
    if (target >= 1 && old->score < target && now.score >= target) {
        world::emit_event(world, &ScoreboardContext::won, ScoreboardPlayer{id});
    }
}

BlockCallResult record_call(world::World& world, std::span<const Value> args) {
    static const ScoreboardSettings defaults;
    const ScoreboardContext* c = scoreboard_context(world);
    const ScoreboardSettings& settings = c ? c->settings : defaults;
    const std::int64_t kill_points = settings.kill_points;
    const std::int64_t death_points = settings.death_points;
    const auto killer = entity_of(item_at(args, 0));
    const auto victim = entity_of(item_at(args, 1));
    if (victim) add_score(world, *victim, 0, 1, death_points);
    if (killer && (!victim || *killer != *victim)) add_score(world, *killer, 1, 0, kill_points);
    return std::optional<Value>{};
}

BlockCallResult add_call(world::World& world, std::span<const Value> args) {
    const auto player = entity_of(item_at(args, 0));
    if (!player) return std::unexpected(std::string("argument 0: expected a player"));
    add_score(world, *player, 0, 0, int_of(item_at(args, 1), 0));
    const auto now = read_score(world, *player);
    return Value::integer(now ? now->score : 0);
}

BlockCallResult of_call(world::World& world, std::span<const Value> args) {
    const auto player = entity_of(item_at(args, 0));
    const auto counts = player ? read_score(world, *player) : std::nullopt;
    return Value::integer(counts ? counts->score : 0);
}

BlockCallResult top_call(world::World& world, std::span<const Value> args) {
    const std::int64_t n = std::max<std::int64_t>(int_of(item_at(args, 0), 0), 0);
    std::vector<std::pair<ScriptId, ScoreRecord>> held;
    for (ScriptId player : world::joined_player_ids(world)) {
        if (const auto c = read_score(world, player)) held.emplace_back(player, *c);
    }
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) {
        return std::tuple(-a.second.score, -a.second.kills, a.second.deaths, a.first) <
               std::tuple(-b.second.score, -b.second.kills, b.second.deaths, b.first);
    });
    ValueList out;
    for (std::size_t i = 0; i < held.size() && static_cast<std::int64_t>(i) < n; ++i) {
        out.push_back(Value::entity(held[i].first));
    }
    return Value::list(std::move(out));
}

BlockCallResult reset_call(world::World& world, std::span<const Value>) {
    for (ScriptId player : world::joined_player_ids(world)) {
        const auto c = read_score(world, player);
        if (!c || *c == ScoreRecord{}) continue;
        write_score(world, player, ScoreRecord{});
        world::emit_event(world, &ScoreboardContext::changed, ScoreboardPlayer{player});
    }
    return std::optional<Value>{};
}

void assign_joined(world::World& world) {
    const ScoreboardContext* c = scoreboard_context(world);
    if (!c) return;
    std::vector<ScriptId>& players = world.store.resource_or_insert<ScoreboardScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        if (!world::component_values(world, player, c->score))
            write_score(world, player, ScoreRecord{});
    }
}

}  // namespace

void bind_scoreboard(BlockBinder& b) {
    b.context<ScoreboardContext>(resolve_scoreboard_context);
    b.view("record", record_call);
    b.view("add", add_call);
    b.view("of", of_call);
    b.view("top", top_call);
    b.view("reset", reset_call);
    b.system("assign_joined", assign_joined);
}

}  // namespace morva::blocks
