// libFuzzer target: the progression, leaderboards, runs and scoreboard blocks called with any
// arguments, with world steps, saves of any `prog.`, `badge.` and `streak.` values loaded,
// drains, local exchanges, page answers, failed refreshes, returned posts and players leaving
// in any order, and score texts of any number. Nothing may crash, and once every refresh left
// in flight is failed, every page request has been answered exactly once.

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"
#include "morva/morva-blocks/blocks/leaderboards/live/leaderboards_state.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva::world;
using morva::world::fuzzing::Bytes;
namespace mb = morva::blocks;

namespace {

Value S(const char* s) { return Value::string(s); }

// No two of the three boards share the same enumeration values, so the calls meet a different
// combination on each. The ids given here are what the text table below must repeat for a call to
// name something that is declared.
World make_world() {
    const auto e = [](std::uint16_t v) { return Value::enumeration(v); };
    mb::testing::BlockSetup boards{
        "leaderboards",
        {},
        {{{S("best"), S("Best"), e(1), e(0), e(0), Value::list({e(0), e(1)})},
          {S("sum"), S(""), e(0), e(1), e(2), Value::list({e(2)})},
          {S("last"), S(""), e(1), e(2), e(1), Value::list({e(0)})}},
         {{S("win"), S(""), S(""), S("star"), Value::boolean(false)}}}};
    mb::testing::BlockSetup progression{"progression",
                                        {{4, Value::list({S("str")})}, {8, Value::boolean(true)}},
                                        {{{S("tough")}, {S("quick")}, {S("lucky")}}}};
    return mb::testing::catalog_world({{"save", {}, {}},
                                       {"currency", {}, {}},
                                       {"scoreboard", {}, {}},
                                       progression,
                                       {"runs", {}, {}},
                                       boards});
}

// Board, badge, stat and perk ids declared in make_world stand beside words that name none of
// them, such as x and the empty string. The draws use a literal 12, so a new entry also needs that
// number changed.
const char* texts[] = {"best", "sum", "last",  "all",   "daily", "weekly",
                       "win",  "str", "tough", "quick", "x",     ""};

struct Call {
    const char* block;
    const char* function;
};
const Call calls[] = {
    {"progression", "addXp"},   {"progression", "setLevel"},  {"progression", "addStat"},
    {"progression", "unlock"},  {"progression", "perks"},     {"progression", "pick"},
    {"leaderboards", "submit"}, {"leaderboards", "top"},      {"leaderboards", "topFor"},
    {"leaderboards", "around"}, {"leaderboards", "friends"},  {"leaderboards", "award"},
    {"leaderboards", "claim"},  {"leaderboards", "setClock"}, {"leaderboards", "format"},
    {"runs", "start"},          {"runs", "finish"},           {"scoreboard", "record"},
};
// Taken from the array, so it is 18 now. Adding a call changes which one an op picks, since 20 %
// 18 is 2 but 20 % 19 is 1, and stored inputs then replay differently.
constexpr std::size_t call_count = sizeof(calls) / sizeof(calls[0]);
// Drawn with a literal 11, which must stay the length of this list.
const char* save_keys[] = {"prog.level",      "prog.xp",           "prog.offer",
                           "prog.perk.tough", "prog.unlock.a",     "prog.stat.str",
                           "badge.win",       "badge.Bad",         "streak.days",
                           "streak.last_day", "streak.claimed_day"};

}  // namespace

// The first byte of each step picks the action: 192 and above act on the world, the board service,
// the saves or the score texts, in bands of eight, and anything lower calls a block function. Some
// bands also need a condition and otherwise fall to the next band down.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    World w = make_world();
    std::vector<std::pair<PlayerKey, ScriptId>> players;
    for (int i = 0; i < 3; ++i) players.push_back(*join_player_entity(w, i == 2 ? "b" : "a"));
    const mb::BlockBehaviours& table = mb::block_behaviours();
    // Maps a request id to the answers seen for it: 0 once asked, 1 once answered.
    std::map<std::int64_t, int> requests;
    const EventHandle answered = find_block_event(w.blocks, "leaderboards", "Answered");
    // Aborts on an answer whose id is not an integer, was not recorded as asked, or was answered
    // before, since the second one raises the count to 2.
    const auto note_answers = [&] {
        for (const auto& ev : w.events) {
            if (!answered.matches(ev)) continue;
            const std::int64_t* id = ev.payload.at(0).as_int();
            if (!id || !requests.contains(*id) || ++requests[*id] > 1) std::abort();
        }
        // Without this the next pass would count the same events again and abort on a correct
        // answer.
        w.events.clear();
    };
    // Drained queries wait here until a later step answers them, and drained scores until a later
    // step returns them, so both can come back late and out of order.
    std::vector<mb::PendingQuery> held;
    std::vector<mb::PendingScore> unsent;
    for (int step = 0; step < 96 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        // The modulo is defined because the leave branch keeps at least one player in the list.
        const ScriptId who = players[op % players.size()].second;
        if (op >= 248) {
            (void)step_world(w);
        } else if (op >= 240) {
            table.host.boards.sync_local(w);
        } else if (op >= 232) {
            mb::ScoreRelease out = table.host.boards.drain_queue(w);
            for (auto& q : out.queries) held.push_back(q);
            for (auto& s : out.scores) unsent.push_back(s);
        } else if (op >= 224 && !held.empty()) {
            // The branch condition rules out an empty list, which would make this a division by
            // zero. With nothing held, ops 224 to 231 requeue scores instead.
            const std::size_t at = in.next() % held.size();
            mb::BoardPage page;
            page.query = held[at].query;
            for (int r = in.next() % 4; r > 0; --r) {
                // Braces evaluate their parts from left to right, so the bytes are read in a fixed
                // order and an input rebuilds the same row on each run.
                page.rows.push_back({texts[in.next() % 12],
                                     fuzzing::random_value(in).as_float() ? 1.5 : double(in.next()),
                                     in.next32(), (in.next() & 1) != 0});
            }
            if (in.next() & 1) {
                table.host.boards.answer_with_page(w, page.query, page);
            } else {
                // Plays the failed refresh: no page arrived, and the request must still get its
                // one answer.
                table.host.boards.answer_from_held(w, page.query);
            }
            // Each drained query is answered once by this loop, so it must leave the list after
            // either kind of answer.
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (op >= 216) {
            // The exchange empties unsent while passing it on, so a drained score is handed back
            // once per drain.
            table.host.boards.requeue(w, std::exchange(unsent, {}), {});
        } else if (op >= 208 && players.size() > 1) {
            // Both lines work out the same index, which holds only while the list keeps its size,
            // so the erase has to come second. When one player is left, ops 208 to 215 load a save
            // instead.
            leave_player(w, players[op % players.size()].first);
            players.erase(players.begin() + static_cast<std::ptrdiff_t>(op % players.size()));
        } else if (op >= 200) {
            // Zero to five entries are drawn independently, so a save may hold the same key twice
            // with different values.
            mb::PlayerSave save;
            for (int k = in.next() % 6; k > 0; --k) {
                save.keys.emplace_back(save_keys[in.next() % 11], fuzzing::random_value(in));
            }
            (void)mb::apply_player_save(w, who, save, std::nullopt, 0);
        } else if (op >= 192) {
            double v = 0;
            // Two 32-bit draws make up all 64 bits of the double, so infinities, NaN and denormals
            // reach format_score as well as ordinary numbers.
            const std::uint64_t bits = in.next32() | (std::uint64_t(in.next32()) << 32);
            std::memcpy(&v, &bits, sizeof v);
            for (std::uint8_t f = 0; f < 4; ++f) {
                if (mb::format_score(f, v).size() > 32) std::abort();
            }
        } else {
            ValueList args;
            args.push_back(Value::entity(who));
            for (int n = in.next() % 4; n > 0; --n) {
                const std::uint8_t pick = in.next();
                args.push_back(pick % 2 ? Value::string(texts[in.next() % 12])
                                        : fuzzing::random_value(in));
            }
            // The player went in first, so there is always an element to erase. Dropping it
            // afterwards shifts the other arguments to the front, where the function expects the
            // player.
            if (op & 1) args.erase(args.begin());
            const Call& call = calls[op % call_count];
            const auto answer = call_block_function(w, call.block, call.function, args);
            const std::string_view f = call.function;
            // Only these four functions answer with a page request id. An integer from another
            // call must not be recorded, or the final check would wait for an answer to it.
            if (answer && *answer && (*answer)->as_int() &&
                (f == "top" || f == "topFor" || f == "around" || f == "friends")) {
                // emplace leaves an existing entry alone, so an id handed out twice keeps its
                // count and a second answer to it still aborts.
                requests.emplace(*(*answer)->as_int(), 0);
            }
        }
        // Runs after the id is recorded, so an answer sent during the call itself is already
        // known.
        note_answers();
    }
    // Fail every refresh still in flight: each request is then answered exactly once.
    if (const mb::LeaderboardsState* state = mb::leaderboards_state(w)) {
        // The numbers are copied first so that the loop does not walk in_flight while answering
        // may change it.
        std::vector<std::uint64_t> flying;
        for (const auto& [number, query] : state->in_flight) flying.push_back(number);
        for (std::uint64_t number : flying) table.host.boards.answer_from_held(w, number);
    }
    note_answers();
    for (const auto& [id, times] : requests) {
        // A count of 0 here is a request that was never answered; a count above 1 has already
        // aborted in note_answers.
        if (times != 1) std::abort();
    }
    return 0;
}
