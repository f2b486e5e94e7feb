/*
 * Holds the lobby's state as a world resource and mirrors it into replicated components. Callers
 * change the state in place through `lobby_state`, then call `store_lobby_state`, which builds the
 * `Lobby` record in scratch space and writes it and the players' records only where they differ
 * from what the components hold. Entering a phase or initialising changes the state alone, so it
 * shows to others only after that store. The remaining functions derive counts and lists from the
 * entries and cards.
 */
#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"

#include <algorithm>
#include <type_traits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_folders.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Whether the held values' field reads as the member's value, compared in place.
template <typename R, typename M>
bool holds(std::span<const Value> held, M R::*member, const M& want) {
    // Compares through the held values without building a record, which keeps the check cheap
    // enough to run at each publish.
    const auto got = field_of(held, member);
    if constexpr (std::is_same_v<M, std::string>) {
        return got == want;
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        return std::equal(got.begin(), got.end(), want.begin(), want.end(),
                          [](const Value& v, const std::string& w) {
                              const std::string* text = v.as_str();
                              // A value that isn't text equals only an empty string, whereas the
                              // integer and entity lists below treat a value of the wrong type as
                              // a difference.
                              return text ? *text == w : w.empty();
                          });
    } else if constexpr (std::is_same_v<M, std::vector<std::int64_t>>) {
        return std::equal(got.begin(), got.end(), want.begin(), want.end(),
                          [](const Value& v, std::int64_t w) {
                              const std::int64_t* n = v.as_int();
                              return n && *n == w;
                          });
    } else if constexpr (std::is_same_v<M, std::vector<schema::EntityRef>>) {
        return std::equal(got.begin(), got.end(), want.begin(), want.end(),
                          [](const Value& v, const schema::EntityRef& w) {
                              const schema::EntityRef* e = v.as_entity();
                              return e && *e == w;
                          });
    } else {
        return got == want;
    }
}

// Whether the held `Lobby` values read as the record, field for field, without copying them.
bool holds_lobby(const ValueList* held, const LobbyRecord& r) {
    using R = LobbyRecord;
    // The size check comes first: a component with a different number of values than the record's
    // table counts as changed and gets rewritten.
    return held && held->size() == R::table().size() && holds(*held, &R::state, r.state) &&
           holds(*held, &R::map, r.map) && holds(*held, &R::mode, r.mode) &&
           holds(*held, &R::seconds_left, r.seconds_left) && holds(*held, &R::since, r.since) &&
           holds(*held, &R::choice_maps, r.choice_maps) &&
           holds(*held, &R::choice_modes, r.choice_modes) && holds(*held, &R::votes, r.votes) &&
           holds(*held, &R::players, r.players) && holds(*held, &R::needed, r.needed) &&
           holds(*held, &R::ready, r.ready) && holds(*held, &R::standings, r.standings) &&
           holds(*held, &R::scores, r.scores) && holds(*held, &R::kills, r.kills);
}

bool holds_lobby_player(const ValueList* held, const LobbyPlayerRecord& r) {
    using R = LobbyPlayerRecord;
    return held && held->size() == R::table().size() && holds(*held, &R::vote, r.vote) &&
           holds(*held, &R::ready, r.ready) && holds(*held, &R::out, r.out);
}

// The state as its `Lobby` shows it, into the record (its lists keep their room).
void fill_lobby_record(const world::World& world, const LobbyState& s, LobbyRecord& r) {
    r.state.assign(lobby_phase_name(s.phase));
    r.map = s.map;
    r.mode = s.mode;
    // Numbers are brought into fixed ranges before publishing, here at most 3600 seconds. Only the
    // shown copy is limited; the state keeps its own values.
    r.seconds_left = std::min<std::int64_t>(seconds_shown(world, s.countdown), 3600);
    r.since = std::clamp(s.since, 0.0, 1e9);
    // The two lists run in parallel, so entry i of both describes card i, and an empty text marks
    // a side the card leaves open.
    r.choice_maps.resize(s.cards.size());
    r.choice_modes.resize(s.cards.size());
    for (std::size_t i = 0; i < s.cards.size(); ++i) {
        r.choice_maps[i] = s.cards[i].first;
        r.choice_modes[i] = s.cards[i].second;
    }
    vote_counts_into(s, r.votes);
    // At most 16 standings are published, the first ones in the state's order; 20 standings show
    // 16. The three lists are resized together so that one index means the same player in all of
    // them.
    const std::size_t shown = std::min<std::size_t>(s.standings.size(), 16);
    r.standings.resize(shown);
    r.scores.resize(shown);
    r.kills.resize(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        r.standings[i] = schema::EntityRef{s.standings[i].player};
        r.scores[i] = std::clamp<std::int64_t>(s.standings[i].score, -1000000, 1000000);
        r.kills[i] = std::clamp<std::int64_t>(s.standings[i].kills, 0, 1000000);
    }
    std::int64_t ready = 0;
    // A player who is ready but sitting out isn't counted, which keeps `ready` from exceeding
    // `players`.
    for (const auto& [id, e] : s.entries) ready += e.ready && !e.out;
    r.players = static_cast<std::int64_t>(present_count(s));
    r.needed = std::min<std::int64_t>(needed_players(world), 128);
    r.ready = ready;
}

// Brings the replicated components in line with the state. It does nothing unless both component
// kinds are known, so the lobby and its players are published together or not at all.
void publish_lobby_state(world::World& world, LobbyState& state) {
    const auto lobby = world::kind_of(world, &LobbyContext::lobby);
    const auto player = world::kind_of(world, &LobbyContext::lobby_player);
    if (!lobby || !player) return;
    LobbyRecord& record = lobby_scratch(world).lobby;
    fill_lobby_record(world, state, record);
    // Makes the lobby entity on first publish and again if it has since disappeared. A failed
    // spawn leaves the id empty, so the next publish tries once more.
    if (!state.lobby_entity || !world::entity_exists(world, *state.lobby_entity)) {
        world::op::Spawn spawn;
        spawn.components.emplace_back(*lobby, record_values(record));
        const auto id = world::apply_world_op(world, std::move(spawn));
        state.lobby_entity = id && *id ? std::optional<ScriptId>(**id) : std::nullopt;
    }
    if (state.lobby_entity &&
        !holds_lobby(world::component_values(world, *state.lobby_entity, *lobby), record)) {
        (void)world::set_record(world, *state.lobby_entity, *lobby, record);
    }
    // An entry whose entity is gone is skipped here but stays in the state; removing it is left to
    // whoever owns the entries.
    for (const auto& [id, e] : state.entries) {
        if (!world::entity_exists(world, id)) continue;
        const LobbyPlayerRecord mine{e.vote, e.ready, e.out};
        // Skips the write when nothing changed, so an idle player causes no component change.
        if (holds_lobby_player(world::component_values(world, id, *player), mine)) continue;
        (void)world::set_record(world, id, *player, mine);
    }
}

}  // namespace

// A const world can't be given a new resource, so a shared, unchanging default stands in until one
// is stored.
const LobbyState& load_lobby_state(const world::World& world) {
    static const LobbyState fresh;
    const LobbyState* s = world.store.resource<LobbyState>();
    return s ? *s : fresh;
}

LobbyState& lobby_state(world::World& world) {
    return world.store.resource_or_insert<LobbyState>();
}

LobbyScratch& lobby_scratch(world::World& world) {
    return world.store.resource_or_insert<LobbyScratch>();
}

// When `state` is the very object `lobby_state` returned, the copy is skipped and only the
// publishing is done. Any other object replaces the stored state whole.
void store_lobby_state(world::World& world, const LobbyState& state) {
    LobbyState& held = lobby_state(world);
    if (&held != &state) held = state;
    publish_lobby_state(world, held);
}

// Sets phase, countdown and start time together, so that a phase doesn't run on with the timer of
// the one before it. The seconds are turned into ticks here.
void enter_lobby_phase(world::World& world, LobbyState& state, LobbyPhase phase, double seconds) {
    state.phase = phase;
    state.countdown = countdown_ticks(world, seconds);
    state.since = world_seconds(world);
}

// Safe to call repeatedly: the flag set at the end makes later calls return before they could
// switch folders off or restart the countdown in the middle of a round.
void initialise_lobby(world::World& world, LobbyState& state) {
    if (state.initialised) return;
    switch_map_folders(world, std::nullopt);
    enter_lobby_phase(world, state, LobbyPhase::waiting, read_lobby_settings(world).lobby_seconds);
    state.initialised = true;
}

std::string_view lobby_phase_name(LobbyPhase phase) {
    switch (phase) {
        case LobbyPhase::waiting:
            return "waiting";
        case LobbyPhase::voting:
            return "voting";
        case LobbyPhase::starting:
            return "starting";
        case LobbyPhase::playing:
            return "playing";
        case LobbyPhase::results:
            return "results";
    }
    // Reached only by a value outside the enumerators, which then reads as the starting phase.
    return "waiting";
}

std::size_t present_count(const LobbyState& state) {
    return static_cast<std::size_t>(
        std::count_if(state.entries.begin(), state.entries.end(),
                      [](const auto& entry) { return !entry.second.out; }));
}

std::vector<ScriptId> present_players(const LobbyState& state) {
    std::vector<ScriptId> ids;
    for (const auto& [id, e] : state.entries) {
        if (!e.out) ids.push_back(id);
    }
    return ids;
}

std::int64_t needed_players(const world::World& world) {
    // A setting of 0 or less still needs one player, so an empty lobby doesn't meet the
    // requirement.
    return std::max<std::int64_t>(read_rounds_settings(world).min_players, 1);
}

std::vector<std::int64_t> vote_counts(const LobbyState& state) {
    std::vector<std::int64_t> counts;
    vote_counts_into(state, counts);
    return counts;
}

// Votes are numbered from 1 and 0 means none, so card i is counted at i - 1. With three cards,
// votes of 1, 3, 3 and 0 give 1, 0, 2. The range check also drops a vote beyond the cards, which
// would otherwise write outside the list. Assigning into `out` reuses its room.
void vote_counts_into(const LobbyState& state, std::vector<std::int64_t>& out) {
    out.assign(state.cards.size(), 0);
    for (const auto& [id, e] : state.entries) {
        if (e.vote >= 1 && e.vote <= static_cast<std::int64_t>(out.size())) ++out[e.vote - 1];
    }
}

}  // namespace morva::blocks
