// libFuzzer target: the economy blocks' script functions (inventory, currency, shop, commerce,
// loot, pickups, crafting, dropper) called with any argument lists on a small world with
// players, stalls, nodes, droppers and pickups, ticks of the world step in between, dev store
// completions and slot drops with any slot. Nothing may crash, and every bar, wallet and
// pickup keeps its bounds.

#include <cstdlib>
#include <string>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva::world;
using morva::world::fuzzing::Bytes;
namespace mb = morva::blocks;

namespace {

// Drives the economy blocks on a fixed world through at most 64 operations and checks the limits
// after each one. `make_world` sets up the blocks, and the entry point adds two players and five
// parts whose names match those in the setup. An op byte then chooses between world steps, a slot
// drop, a store completion and a script call. The ids in `ids` feed the entity arguments, and
// pickups that appear during the run join them, so later calls can act on what earlier ones made.
Value S(const char* s) { return Value::string(s); }

// Builds the world from block setups, each a block name, settings as index and value pairs, and
// tables of rows. The currency's 500 and the pickups' 20 are the same numbers `check` uses as
// upper bounds, so change them together.
World make_world() {
    const auto n = [](std::int64_t v) { return Value::integer(v); };
    // The five lists have three entries each, and a position lines up across them: position 0
    // joins "gems", 5, an empty string, "gem" and 3. Keep their lengths equal when adding one.
    mb::testing::BlockSetup commerce{"commerce",
                                     {{0, Value::list({S("gems"), S("vip"), S("cash")})},
                                      {2, Value::list({n(5), n(9), n(3)})},
                                      {3, Value::list({S(""), S("pass"), S("")})},
                                      {4, Value::list({S("gem"), S(""), S("coin")})},
                                      {5, Value::list({n(3), n(1), n(900)})}},
                                     {}};
    mb::testing::BlockSetup loot{"loot",
                                 {},
                                 {{{S("chest"), n(3), Value::list({S("bone:1-3")})}},
                                  {{S("chest"), S("gem"), n(2), n(1), n(5)},
                                   {S("chest"), S("coin"), n(1), n(50), n(999)},
                                   {S("chest"), S(""), n(1), n(1), n(1)}}}};
    // The recipes chain: "wood" makes "plank", and "plank" makes "sword", whose row also names
    // "anvil", the name given to the crafting station spawned later.
    mb::testing::BlockSetup crafting{
        "crafting",
        {},
        {{{S("plank"), Value::list({S("wood"), S("wood:2")}), S("plank:2"), Value::number(0), S(""),
           S("")},
          {S("bread"), Value::list({S("gem")}), S("bread:500"), Value::number(0.1), S(""), S("")},
          {S("sword"), Value::list({S("plank")}), S("sword"), Value::number(0), S("anvil"),
           S("")}}}};
    return mb::testing::catalog_world({{"inventory", {{5, Value::boolean(true)}}, {}},
                                       {"currency", {{1, n(500)}}, {}},
                                       {"shop", {}, {}},
                                       {"dropper", {}, {}},
                                       commerce,
                                       crafting,
                                       loot,
                                       {"pickups", {{3, n(20)}}, {}}});
}

// Dereferences the lookup unchecked, so `name` must belong to the engine or to a block in
// `make_world`.
KindIndex kind(const World& w, const char* name) { return *component_by_name(w.registry, name); }

// Puts all components into a single spawn op, so the entity appears complete. `parts` is taken by
// value because its value lists are moved out.
ScriptId spawn(World& w, std::vector<std::pair<const char*, ValueList>> parts) {
    op::Spawn s;
    for (auto& [name, values] : parts) s.components.emplace_back(kind(w, name), std::move(values));
    auto id = apply_world_op(w, std::move(s));
    // Two layers are tested: the op may fail, or succeed without giving an id.
    if (!id || !*id) std::abort();
    return **id;
}

// Players without a readable bar or wallet are skipped, so only state that exists is held to its
// bounds.
void check(World& w, const std::vector<ScriptId>& players) {
    for (ScriptId p : players) {
        if (auto bar = mb::read_inventory(w, p)) {
            // Counts may outnumber items, but an item without a count aborts: three items with two
            // counts fail.
            if (bar->counts.size() < bar->items.size()) std::abort();
            for (std::int64_t n : bar->counts) {
                if (n < 0 || n > 999) std::abort();
            }
        }
        if (auto coins = mb::wallet_balance(w, p); coins && (*coins < 0 || *coins > 500)) {
            std::abort();
        }
    }
    if (mb::pickup_ids(w).size() > 20) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    World w = make_world();
    std::vector<ScriptId> players;
    // Both players join under one name, so only their script ids tell them apart. They must join
    // before the parts are spawned, because the dropper takes `players[0]` as a value.
    for (int i = 0; i < 2; ++i) players.push_back(join_player_entity(w, "fuzz")->second);
    (void)step_world(w);
    std::vector<ScriptId> ids = players;
    const auto box = [](float x) { return ValueList{Value::vec3(x, 1, -2)}; };
    ids.push_back(spawn(w, {{"Transform", box(0)},
                            {"Part", {Value::enumeration(0), Value::vec3(1, 1, 1)}},
                            {"Shop", {S("gem"), Value::integer(2), Value::integer(3), S("")}}}));
    ids.push_back(spawn(w, {{"Transform", box(3)},
                            {"Part", {Value::enumeration(0), Value::vec3(1, 2, 1)}},
                            {"ResourceNode",
                             {S("wood"), Value::integer(3), Value::integer(2), Value::number(0.5),
                              S(""), S("chest")}}}));
    ids.push_back(spawn(w, {{"Transform", box(6)},
                            {"Part", {Value::enumeration(0), Value::vec3(1, 1, 1)}},
                            {"Dropper",
                             {Value::integer(5), Value::number(0.2), Value::boolean(true),
                              Value::entity(players[0])}}}));
    // The collector lies straight below the dropper: both are at x 6 and z -2, with y 0.2 against
    // 1.
    ids.push_back(spawn(w, {{"Transform", {Value::vec3(6, 0.2f, -2)}},
                            {"Part", {Value::enumeration(0), Value::vec3(3, 0.3f, 3)}},
                            {"Collector", {Value::number(2.5)}}}));
    ids.push_back(spawn(w, {{"Transform", box(9)},
                            {"Part", {Value::enumeration(0), Value::vec3(2, 1, 1)}},
                            {"CraftingStation", {S("anvil"), S("Anvil")}}}));
    // A fixed id that no spawn returned, so calls also get an entity argument the setup did not
    // make. It is the eighth entry of `ids`.
    ids.push_back(9999);

    struct Call {
        const char* block;
        const char* function;
    };
    // An op byte below 224 picks an entry modulo the table's 29, so op 40 calls entry 11,
    // `commerce.prompt`. Adding or moving entries changes which function a saved input reaches.
    static const Call calls[] = {
        {"inventory", "give"},    {"inventory", "take"},    {"inventory", "count"},
        {"inventory", "equip"},   {"inventory", "clear"},   {"inventory", "equipped"},
        {"currency", "balance"},  {"currency", "add"},      {"currency", "spend"},
        {"currency", "transfer"}, {"shop", "buy"},          {"commerce", "prompt"},
        {"commerce", "owns"},     {"loot", "roll"},         {"loot", "give"},
        {"loot", "drop"},         {"loot", "odds"},         {"pickups", "spawn"},
        {"pickups", "collect"},   {"pickups", "hit"},       {"pickups", "respawn"},
        {"crafting", "craft"},    {"crafting", "canCraft"}, {"crafting", "open"},
        {"crafting", "recipes"},  {"crafting", "needs"},    {"dropper", "claim"},
        {"dropper", "enable"},    {"dropper", "setValue"},
    };
    constexpr std::size_t call_count = sizeof(calls) / sizeof(calls[0]);
    // The `% 11` in the picks below is this array's length written out, so it must change with the
    // array.
    static const char* texts[] = {"gem", "wood", "plank", "bread", "coin", "chest",
                                  "vip", "gems", "cash",  "Bad",   ""};
    const mb::BlockBehaviours& table = mb::block_behaviours();
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        if (op >= 240) {
            // Runs op % 8 + 1 steps: op 240 gives one and op 247 gives eight.
            for (int t = op % 8; t >= 0; --t) (void)step_world(w);
        } else if (op >= 232) {
            // The slot travels as text from "0" to "63", so the hooks also meet slot numbers
            // beyond the bar's size.
            const dravo::net::UiReply drop{
                dravo::net::ui_reply::MenuPick{0, std::to_string(in.next32() % 64), "drop", 1}};
            // There is no break, so every hook that claims the reply takes it, in the order of
            // registration.
            for (const mb::UiReplyHook& hook : table.host.ui_replies) {
                if (hook.claims(drop)) hook.take(w, players[op % 2], drop);
            }
        } else if (op >= 224) {
            (void)table.host.commerce.confirm_purchase(w, players[op % 2], texts[in.next() % 11]);
        } else {
            ValueList args;
            // Zero to four arguments, whatever the function expects, so missing and surplus ones
            // are covered too.
            for (int n = in.next() % 5; n > 0; --n) {
                const std::uint8_t pick = in.next();
                if (pick % 3 == 0) {
                    args.push_back(Value::entity(ids[in.next() % ids.size()]));
                } else if (pick % 3 == 1) {
                    args.push_back(Value::string(texts[in.next() % 11]));
                } else {
                    // Known ids and names get calls past the early lookups; the random values here
                    // bring wrong types and odd numbers.
                    args.push_back(fuzzing::random_value(in));
                }
            }
            const Call& call = calls[op % call_count];
            (void)call_block_function(w, call.block, call.function, args);
        }
        // Adds the last listed pickup after every op, even if it is already there. Ids are never
        // removed, so later calls can also name a pickup that has gone. The step limit keeps the
        // growth to 64 entries.
        if (auto pickups = mb::pickup_ids(w); !pickups.empty()) ids.push_back(pickups.back());
        check(w, players);
    }
    return 0;
}
