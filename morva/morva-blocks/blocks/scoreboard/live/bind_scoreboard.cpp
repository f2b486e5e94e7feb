// The scoreboard block's behaviour: kills, deaths and score in every joined player's `Score`,
// points for reported kills and deaths, script points, the ranking, the reset, and `Won` when
// a change carries a score up to the target.

#include <algorithm>
#include <tuple>

#include "morva/morva-blocks/blocks/scoreboard/scoreboard_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::int64_t count_bound = 1000000;

// The scoreboard block in one world: its settings, kind and the handles of its events.
struct ScoreboardContext {
    ScoreboardSettings settings;
    world::KindIndex score = 0;
    world::EventHandle changed, won;
};

ScoreboardContext resolve_scoreboard_context(world::ContextResolver& r) {
    return {r.settings(scoreboard_settings_table()), r.component("Score"), r.event("Changed"),
            r.event("Won")};
}

const ScoreboardContext* scoreboard(const world::World& world) {
    return world::block_context<ScoreboardContext>(world);
}

struct Counts {
    std::int64_t kills = 0, deaths = 0, score = 0;
    bool operator==(const Counts&) const = default;
};

std::optional<Counts> read_score(const world::World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &ScoreboardContext::score);
    const auto values = kind ? world::get_component(world, id, *kind) : std::nullopt;
    if (!values) return std::nullopt;
    return Counts{int_of(item_at(*values, 0), 0), int_of(item_at(*values, 1), 0),
                  int_of(item_at(*values, 2), 0)};
}

void write_score(world::World& world, ScriptId id, Counts c) {
    const auto kind = world::kind_of(world, &ScoreboardContext::score);
    if (!kind) return;
    const auto clamp = [](std::int64_t v) { return std::clamp(v, -count_bound, count_bound); };
    (void)world::apply_world_op(world, world::op::SetComponent{id,
                                                               *kind,
                                                               {Value::integer(clamp(c.kills)),
                                                                Value::integer(clamp(c.deaths)),
                                                                Value::integer(clamp(c.score))}});
}

std::int64_t add_clamped(std::int64_t a, std::int64_t b) {
    return std::clamp(a + b, -count_bound, count_bound);
}

void add_score(world::World& world, ScriptId id, std::int64_t dk, std::int64_t dd,
               std::int64_t ds) {
    const auto old = read_score(world, id);
    if (!old) return;
    const Counts now{add_clamped(old->kills, dk), add_clamped(old->deaths, dd),
                     add_clamped(old->score, ds)};
    // Only a change of the counts is announced.
    if (now == *old) return;
    write_score(world, id, now);
    const ScoreboardContext* c = scoreboard(world);
    if (!c) return;
    world::emit_block_event(world, c->changed, {Value::entity(id)});
    const std::int64_t target = c->settings.score_to_win;
    if (target >= 1 && old->score < target && now.score >= target) {
        world::emit_block_event(world, c->won, {Value::entity(id)});
    }
}

BlockCallResult record_call(world::World& world, std::span<const Value> args) {
    const ScoreboardSettings settings =
        scoreboard(world) ? scoreboard(world)->settings : scoreboard_settings_table().defaults();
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
    std::vector<std::pair<ScriptId, Counts>> held;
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
        if (!c || *c == Counts{}) continue;
        write_score(world, player, Counts{});
        world::emit_event(world, &ScoreboardContext::changed, {Value::entity(player)});
    }
    return std::optional<Value>{};
}

void assign_joined(world::World& world) {
    if (!scoreboard(world)) return;
    for (ScriptId player : world::joined_player_ids(world)) {
        if (!read_score(world, player)) write_score(world, player, Counts{});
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
