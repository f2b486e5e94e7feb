// libFuzzer target: the match-flow blocks (zone, teams, tagger, rounds, matchmaking, lobby,
// respawn on health) driven by any joins, leaves, presses and calls with any arguments, with
// ticks of the world step in between. Nothing may crash; the lobby keeps one entry per player in
// play and its published lists parallel, and the round's seconds stay in range.

#include <cstdlib>
#include <string>

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva::world;
using morva::world::fuzzing::Bytes;
namespace mb = morva::blocks;

namespace {

// Drives the match-flow blocks through at most 64 operations on a world that starts without
// players. The op byte's range chooses world steps, a join, a leave, a spectating change or action
// press, or a script call with mixed arguments. `check` reads the lobby state and the published
// `Lobby` and `Round` components after every operation, not only after steps, so the rules must
// hold straight after a join or leave too. `ids` and `keys` remember who joined and supply later
// operations with targets.
Value S(const char* s) { return Value::string(s); }

// The map names "dock" and "yard", the mode "duel" and the teams "red" and "blue" appear again in
// the entry point's `texts`, so random calls often name something that exists. Rename them in both
// places.
World make_world() {
    const auto n = [](std::int64_t v) { return Value::integer(v); };
    // The first map leaves its texts and mode list empty, while the second fills them and lists
    // "duel", the only mode row.
    mb::testing::BlockSetup lobby{"lobby",
                                  {{2, Value::number(1)}, {9, Value::number(0.5)}},
                                  {{{S("dock"), S(""), S("maps/dock"), S(""), Value::list({}), n(1), n(8)},
                                    {S("yard"), S("Yard"), S("maps/yard"), S("map"), Value::list({S("duel")}),
                                     n(2), n(8)}},
                                   {{S("duel"), S("Duel"), S(""), Value::list({S("red"), S("blue")})}}}};
    return mb::testing::catalog_world({{"zone", {}, {}},
                                       {"teams", {{2, Value::enumeration(1)}}, {}},
                                       {"tagger", {}, {}},
                                       {"health", {}, {}},
                                       {"rounds", {{0, n(1)}, {2, Value::list({Value::number(1)})}}, {}},
                                       {"matchmaking", {{2, Value::number(0)}}, {}},
                                       lobby,
                                       {"respawn", {{0, Value::enumeration(1)}}, {}}});
}

// Gives nullopt both for an unregistered component name and for an entity without the component,
// so callers need one test.
std::optional<ValueList> component(const World& w, ScriptId id, const char* name) {
    const auto kind = component_by_name(w.registry, name);
    return kind ? get_component(w, id, *kind) : std::nullopt;
}

// A missing value or one that is not a list counts as 0, so it compares equal to an empty list.
std::size_t list_size(const ValueList& values, std::size_t at) {
    const Value* v = mb::item_at(values, at);
    return v && v->as_list() ? v->as_list()->size() : 0;
}

void check(const World& w) {
    const mb::LobbyState s = mb::load_lobby_state(w);
    const auto in_play = active_player_ids(w);
    // Compares counts, not ids, and allows one entry more than the players in play: with two in
    // play, three entries pass and four abort. Nothing is compared until the lobby state is
    // initialised.
    if (s.initialised && s.entries.size() > in_play.size() + 1) std::abort();
    for (const auto& [id, entry] : s.entries) {
        if (entry.vote < 0 || entry.vote > 4) std::abort();
    }
    for (ScriptId id : mb::named_component_holders(w, "Lobby")) {
        const auto lobby = component(w, id, "Lobby");
        if (!lobby) continue;
        // Values 5, 6 and 7 are one group of parallel lists, and 11, 12 and 13 below are another.
        // Sizes 3, 3 and 2 abort, since a reader indexing all three would run past the shortest.
        if (list_size(*lobby, 5) != list_size(*lobby, 6) || list_size(*lobby, 6) != list_size(*lobby, 7)) {
            std::abort();
        }
        if (list_size(*lobby, 11) != list_size(*lobby, 12) || list_size(*lobby, 12) != list_size(*lobby, 13)) {
            std::abort();
        }
    }
    for (ScriptId id : mb::named_component_holders(w, "Round")) {
        const auto round = component(w, id, "Round");
        // A holder whose component cannot be read counts as 0 seconds and passes.
        const std::int64_t seconds = round ? mb::int_of(mb::item_at(*round, 1)) : 0;
        if (seconds < 0 || seconds > 3600) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    World w = make_world();
    // `ids` keeps the players who left, while `keys` drops them. If the first of two leaves,
    // `keys[0]` belongs to the second but `ids[0]` still to the first, so one index must not be
    // used for both.
    std::vector<ScriptId> ids;
    std::vector<PlayerKey> keys;
    struct Call {
        const char* block;
        const char* function;
    };
    // A call op picks an entry modulo the table's 28: op 45 reaches entry 17, `lobby.vote`.
    // Changing the order or length changes what saved inputs call.
    static const Call calls[] = {
        {"teams", "set"},         {"teams", "of"},           {"teams", "players"},
        {"teams", "balance"},     {"teams", "split"},        {"rounds", "finish"},
        {"rounds", "advance"},    {"rounds", "start"},       {"rounds", "eliminate"},
        {"rounds", "setSecondsLeft"}, {"matchmaking", "join"}, {"matchmaking", "leave"},
        {"lobby", "startVote"},   {"lobby", "setNext"},      {"lobby", "skip"},
        {"lobby", "balance"},     {"lobby", "sitOut"},       {"lobby", "vote"},
        {"lobby", "card"},        {"lobby", "pick"},         {"lobby", "resultsRow"},
        {"respawn", "setCheckpoint"}, {"respawn", "reset"},  {"respawn", "respawn"},
        {"respawn", "spectate"},  {"respawn", "protect"},    {"zone", "playersIn"},
        {"health", "kill"},
    };
    constexpr std::size_t call_count = sizeof(calls) / sizeof(calls[0]);
    static const char* texts[] = {"red", "blue", "dock", "yard", "duel", "card1", "card+2", ""};
    static const char* presses[] = {"ready", "jump", "primary"};
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        if (op >= 240) {
            for (int t = op % 8; t >= 0; --t) (void)step_world(w);
        } else if (op >= 228) {
            // A refused join is skipped, not an abort, so `ids` and `keys` gain an entry only for
            // a player who really joined.
            if (auto joined = join_player_entity(w, "fuzz")) {
                ids.push_back(joined->second);
                keys.push_back(joined->first);
            }
        } else if (op >= 220 && !keys.empty()) {
            // Without keys, ops 220 to 227 do not land here. They fall to the next branch if
            // anyone ever joined, and otherwise to the script call.
            const std::size_t at = in.next() % keys.size();
            leave_player(w, keys[at]);
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (op >= 212 && !ids.empty()) {
            // This may be a player who has already left, so both operations below also run on
            // stale ids.
            const ScriptId who = ids[in.next() % ids.size()];
            if (op % 2 == 0) {
                (void)set_spectating(w, who, in.next() % 2 == 0);
            } else {
                emit_block_event(w, "actions", presses[in.next() % 3], {Value::entity(who)});
            }
        } else {
            ValueList args;
            // Zero to six arguments, regardless of what the function takes.
            for (int n = in.next() % 7; n > 0; --n) {
                const std::uint8_t pick = in.next();
                // Before the first join there is no id to pick, and the modulo would divide by
                // zero. Such a pick goes on to the random value instead.
                if (pick % 3 == 0 && !ids.empty()) {
                    args.push_back(Value::entity(ids[in.next() % ids.size()]));
                } else if (pick % 3 == 1) {
                    // The 8 is the length of `texts` written out; keep the two equal.
                    args.push_back(Value::string(texts[in.next() % 8]));
                } else {
                    args.push_back(fuzzing::random_value(in));
                }
            }
            const Call& call = calls[op % call_count];
            (void)call_block_function(w, call.block, call.function, args);
        }
        check(w);
    }
    return 0;
}
