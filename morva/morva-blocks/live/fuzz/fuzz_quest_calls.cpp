// libFuzzer target: the quests, jobs, navigation, guide and tutorial blocks called with any
// arguments, with world steps, saves of any `quest.` and `tutorial.` values loaded, map picks of
// any entity, step-card replies of any text and players leaving in any order; and saved quest
// values of any bytes read. Nothing may crash, a read saved value stays within the log's
// bounds, and every quest log keeps its parallel lists of one length.

#include <cstdlib>
#include <string>

#include "morva/morva-blocks/blocks/navigation/live/mark_calls.h"
#include "morva/morva-blocks/blocks/navigation/live/waypoints.h"
#include "morva/morva-blocks/blocks/quests/live/quest_keys.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva::world;
using morva::world::fuzzing::Bytes;
namespace mb = morva::blocks;

namespace {

Value S(const char* s) { return Value::string(s); }
Value I(std::int64_t n) { return Value::integer(n); }

// Quest a has two step rows, wood 3 and stone 1, while b has one and names a in its list column.
// Both quests use wood, so progress on one item can concern either of them.
World make_world() {
    mb::testing::BlockSetup quests{
        "quests",
        {},
        {{{S("a"), S(""), S(""), Value::list({}), Value::enumeration(1), Value::boolean(true), I(5),
           I(5), Value::list({})},
          {S("b"), S("B"), S(""), Value::list({S("a")}), Value::enumeration(2),
           Value::boolean(false), I(0), I(0), Value::list({})}},
         {{S("a"), S("cut"), S("wood"), I(3), S("")},
          {S("a"), S(""), S("stone"), I(1), S("")},
          {S("b"), S(""), S("wood"), I(2), S("")}}}};
    // The two step rows differ in kind: one carries action texts and no time, the other a seconds
    // text and the number 2, which lets world steps matter to the tutorial as well as calls.
    mb::testing::BlockSetup tutorial{
        "tutorial",
        {},
        {{{S("intro")}},
         {{S("intro"), S("Jump"), S(""), S("action:jump"), S("action:jump"), Value::number(0)},
          {S("intro"), S("Wait"), S(""), S(""), S("seconds:1"), Value::number(2)}}}};
    return mb::testing::catalog_world({{"save", {}, {}},
                                       {"currency", {}, {}},
                                       {"progression", {}, {}},
                                       quests,
                                       {"navigation", {{6, Value::boolean(true)}}, {}},
                                       {"guide", {}, {}},
                                       tutorial});
}

// Declared quest, item and tutorial ids are mixed with other words, the empty string and x. Draws
// go through text_count, so entries can be added here alone.
const char* texts[] = {"a", "b", "wood", "stone", "intro", "poi", "objective", "hidden", "", "x"};
constexpr std::size_t text_count = sizeof(texts) / sizeof(texts[0]);

struct Call {
    const char* block;
    const char* function;
};
const Call calls[] = {
    {"quests", "start"},        {"quests", "progress"},
    {"quests", "complete"},     {"quests", "abandon"},
    {"quests", "state"},        {"quests", "track"},
    {"quests", "setClock"},     {"quests", "rewards"},
    {"navigation", "mark"},     {"navigation", "unmark"},
    {"navigation", "markFor"},  {"navigation", "unmarkFor"},
    {"navigation", "waypoint"}, {"navigation", "clearWaypoint"},
    {"navigation", "reveal"},   {"guide", "set"},
    {"guide", "clear"},         {"guide", "rest"},
    {"tutorial", "start"},      {"tutorial", "advance"},
    {"tutorial", "skip"},
};
constexpr std::size_t call_count = sizeof(calls) / sizeof(calls[0]);
// Drawn with a literal 3, which must stay the length of this list.
const char* save_keys[] = {"quest.a", "quest.b", "tutorial.intro"};

// Reads the component by name and by field position, so a change to the order of the QuestLog
// fields must be followed here. A world without the component, or a player who lacks it, passes.
void check_logs(const World& w) {
    const auto kind = component_by_name(w.registry, "QuestLog");
    if (!kind) return;
    for (ScriptId id : joined_player_ids(w)) {
        const auto values = get_component(w, id, *kind);
        if (!values) continue;
        // A field that is not a list gets the largest size_t, a length no real list has, so it
        // cannot match a proper list beside it.
        const auto length = [&](std::size_t at) {
            const ValueList* list = (*values)[at].as_list();
            return list ? list->size() : std::size_t(-1);
        };
        // Fields 0 to 2 form one group and 3 and 4 another, and the groups may differ: lengths 2,
        // 2, 2 and 1, 1 pass, while 2, 2, 1 aborts.
        if (length(0) != length(1) || length(0) != length(2) || length(3) != length(4))
            std::abort();
    }
}

}  // namespace

// The first byte of each step picks the action: from 208 up, bands of eight step the world, parse
// a saved value, pick on the map, reply to the tutorial, remove a player or load a save, and lower
// values call a block function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    World w = make_world();
    std::vector<std::pair<PlayerKey, ScriptId>> players;
    for (int i = 0; i < 3; ++i) players.push_back(*join_player_entity(w, i == 2 ? "b" : "a"));
    for (int step = 0; step < 96 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        const ScriptId who = players[op % players.size()].second;
        if (op >= 248) {
            (void)step_world(w);
        } else if (op >= 240) {
            // Up to 11 raw bytes, including zero bytes and broken UTF-8, go to the parser
            // directly, with no world involved.
            std::string value;
            for (int n = in.next() % 12; n > 0; --n) value.push_back(static_cast<char>(in.next()));
            const mb::SavedQuest saved = mb::read_quest_value("a", value);
            // Text that yields no active quest is a valid result. When there is one, its step must
            // not be negative and its count must lie between 0 and 1000000, both ends included.
            if (saved.active && (saved.active->step < 0 || saved.active->count < 0 ||
                                 saved.active->count > 1000000)) {
                std::abort();
            }
        } else if (op >= 232) {
            (void)mb::pick_map_place(w, who, in.next() % 16);
        } else if (op >= 224) {
            // The reply goes straight to the tutorial, without a claims check in front, so it also
            // arrives when no step card is showing.
            mb::tutorial_ui_reply(
                w, who, dravo::net::ui_reply::MenuPick{0, texts[in.next() % text_count], "", 0});
        } else if (op >= 216 && players.size() > 1) {
            // The same index is worked out twice, so the erase must follow the leave. The last
            // player never leaves, which keeps the modulo by the list size valid; ops 216 to 223
            // then load a save.
            leave_player(w, players[op % players.size()].first);
            players.erase(players.begin() + static_cast<std::ptrdiff_t>(op % players.size()));
        } else if (op >= 208) {
            mb::PlayerSave save;
            for (int k = in.next() % 4; k > 0; --k) {
                // Half the draws are values of any type and half are one of two colon-separated
                // texts, a shape that random values would seldom form.
                Value value = in.next() & 1 ? fuzzing::random_value(in)
                                            : S(in.next() & 1 ? "a:1:2:3" : "d:-4");
                save.keys.emplace_back(save_keys[in.next() % 3], std::move(value));
            }
            (void)mb::apply_player_save(w, who, save, std::nullopt, 0);
        } else {
            const Call& call = calls[op % call_count];
            ValueList args;
            // One byte value in eight leaves the player out, so whatever follows moves into the
            // first position.
            if (in.next() % 8) args.push_back(Value::entity(who));
            // Up to ten more arguments follow, so calls can get too few or too many of them.
            for (int n = in.next() % 11; n > 0; --n) {
                const std::uint8_t pick = in.next();
                // The remainder picks the form: 0 a known text, 1 a list holding one random value,
                // 2 the bare random value. A pick of 7 gives 7 % 3 = 1, a list.
                args.push_back(pick % 3 == 0   ? S(texts[in.next() % text_count])
                               : pick % 3 == 1 ? Value::list({fuzzing::random_value(in)})
                                               : fuzzing::random_value(in));
            }
            (void)call_block_function(w, call.block, call.function, args);
        }
        // Checked after each step, so an abort points at the action that has just run.
        check_logs(w);
    }
    return 0;
}
