// The World table: entity access, spawn, the client write rule.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/players/players.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::WorldFixture;

constexpr const char* k_ids = R"(
    local function ids(list) local out = {} for _, e in list do table.insert(out, e.id) end
        return table.concat(out, ",") end
)";

// All cases run in turn on one fixture, so a write made by one case is seen by those after it. A
// mismatch is reported with its source and the remaining cases still run.
void expect_runs(WorldFixture& f, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(f.run(c.source), c.expected) << c.source;
}

TEST(WorldEntities, ReadsAndTheirErrors) {
    WorldFixture f;
    // World.time() is expected to turn these 45 ticks into 1.5 seconds, which is 30 ticks per
    // second.
    f.world.tick = 45;
    // A missing component or entity reads as nil or false, while an unknown component name raises.
    // The third case shows that World.get hands out a copy: setting amount to 99 on the result
    // leaves the world at 5. The strings behind the c_str() calls are temporaries that live until
    // this call ends.
    expect_runs(
        f,
        {
            {"local c = World.get(E1, 'Coins') return c.amount, c.rank", "5 | high"},
            {"return World.get(E3, 'Coins'), World.get(E9, 'Coins')", "nil | nil"},
            {"local a = World.get(E1, 'Coins') a.amount = 99 return World.get(E1, 'Coins').amount",
             "5"},
            {"return World.get(E1, 'Nope')", "error: snippet:1: World.get: unknown component Nope"},
            {"return World.has(E1, 'Nope')", "error: snippet:1: unknown component Nope"},
            {"return World.has(E2, 'Tag'), World.has(E1, 'Tag'), World.has(E9, 'Tag')",
             "true | false | false"},
            {"return World.exists(E9), World.exists(E1)", "false | true"},
            {"return World.exists(nil)",
             "error: snippet:1: World.exists: expected an entity, got nil"},
            {"return World.exists(1)",
             "error: snippet:1: World.exists: expected an entity, got integer"},
            {"return World.get(E1)",
             "error: snippet:1: invalid argument #2 (string expected, got nil)"},
            {std::string(k_ids).append("return ids(World.query())").c_str(), "1,2,3"},
            {std::string(k_ids).append("return ids(World.query('Coins', 'Tag'))").c_str(), "2"},
            {std::string(k_ids).append("return ids(World.query('Tag'))").c_str(), "2,3"},
            {"return World.query('Coins', 'Nope')",
             "error: snippet:1: World.query: unknown component Nope"},
            {"return World.find('nothing')", "nil"},
            {"return World.time()", "1.5"},
            {"local rows = World.table('Shop', 'items') return #rows, rows[1].item, rows[2].price",
             "2 | sword | 8.5"},
            {"return World.table('Shop', 'nope')",
             "error: snippet:1: World.table: the Shop block isn't loaded or owns no [[nope]]"},
            {"return World.table('Bank', 'items')",
             "error: snippet:1: World.table: the Bank block isn't loaded or owns no [[items]]"},
        });
    // Even a plain read such as the time raises when the script is evaluated outside a host run.
    EXPECT_EQ(f.eval_outside("return World.time()"),
              "error: snippet:1: the world is only available while the host runs");
}

TEST(WorldEntities, WritesApplyAtOnce) {
    WorldFixture f;
    // The order of the rows matters, as they share one world. An amount of 5000 is clamped to 1000
    // instead of refused, but a wrong type or an unlisted enum value raises. World.add without
    // fields fills in the defaults, 0 and low. Removing the Tag that E1 doesn't have is accepted
    // silently, whereas destroying the absent E9 raises.
    expect_runs(
        f,
        {
            {"World.set(E1, 'Coins', 'amount', 9) return World.get(E1, 'Coins').amount", "9"},
            {"World.set(E1, 'Coins', 'rank', 'low') return World.get(E1, 'Coins').rank", "low"},
            {"World.set(E1, 'Coins', 'amount', 5000) return World.get(E1, 'Coins').amount", "1000"},
            {"World.set(E1, 'Coins', 'bogus', 1)",
             "error: snippet:1: World.set: Coins has no field bogus"},
            {"World.set(E1, 'Coins', 'amount', 'x')",
             "error: snippet:1: World.set: Coins.amount: expected number, got string"},
            {"World.set(E1, 'Coins', 'rank', 'mid')",
             "error: snippet:1: World.set: Coins.rank: expected \"low\" | \"high\", got \"mid\""},
            {"World.set(E3, 'Coins', 'amount', 1)",
             "error: snippet:1: World.set: entity 3 has no Coins"},
            {"World.set(E1, 'Nope', 'amount', 1)",
             "error: snippet:1: World.set: unknown component Nope"},
            {"World.add(E3, 'Coins') local c = World.get(E3, 'Coins') return c.amount, c.rank",
             "0 | low"},
            {"World.add(E1, 'Coins', {amount = 3}) local c = World.get(E1, 'Coins') return "
             "c.amount, c.rank",
             "3 | low"},
            {"World.add(E1, 'Coins', {bogus = 1})",
             "error: snippet:1: World.add: Coins has no field bogus"},
            {"World.add(E1, 'Coins', {amount = true})",
             "error: snippet:1: World.add: Coins.amount: expected number, got boolean"},
            {"World.add(E1, 'Coins', 5)",
             "error: snippet:1: invalid argument #3 (table expected, got integer)"},
            {"World.remove(E1, 'Tag') World.remove(E2, 'Tag') return World.has(E2, 'Tag')",
             "false"},
            {"World.destroy(E3) return World.exists(E3), World.has(E3, 'Tag')", "false | false"},
            {"World.destroy(E9)", "error: snippet:1: World.destroy: entity 9 does not exist"},
        });
    // From here on entity 2 is a player, which World.destroy must refuse. The assertion stops the
    // test if the insert fails, since the refusal below would then have nothing to act on.
    ASSERT_TRUE(morva::world::insert_player(f.world.players, 2, "Ana", false));
    EXPECT_EQ(
        f.run("World.destroy(E2)"),
        "error: snippet:1: World.destroy: cannot destroy a player; players leave by disconnecting");
}

TEST(WorldSpawn, TablesOfComponentsAndLimits) {
    WorldFixture f;
    // The fixture holds entities 1 to 3, so the first spawn gets id 4. The refused rows create
    // nothing, which leaves five live entities after this call.
    expect_runs(f,
                {
                    {"local e = World.spawn({}) return e.id, World.exists(e)", "4 | true"},
                    {"local e = World.spawn({Coins = {amount = 2}, Tag = {label = 'x'}}) "
                     "return World.get(e, 'Coins').amount, World.get(e, 'Tag').label",
                     "2 | x"},
                    {"return World.spawn(nil)",
                     "error: snippet:1: World.spawn: expected a table of components, got nil"},
                    {"return World.spawn('Coins')",
                     "error: snippet:1: World.spawn: expected a table of components, got string"},
                    {"return World.spawn({[true] = {}})",
                     "error: snippet:1: World.spawn: expected { [name] = fields }: a component "
                     "name is a string, got "
                     "boolean"},
                    {"return World.spawn({Coins = 5})",
                     "error: snippet:1: World.spawn: expected { [name] = fields }: the fields of "
                     "Coins are a table, got "
                     "integer"},
                    {"return World.spawn({Coins = {bogus = 1}})",
                     "error: snippet:1: World.spawn: Coins has no field bogus"},
                });
    // An empty component list matches every entity, so this is the live count. The spawn below
    // names one good and one unknown component, and the count must stay the same: a refused spawn
    // may not leave an entity with only Coins behind.
    std::size_t live = morva::world::query_ids(f.world, {}).size();
    EXPECT_EQ(f.run("return World.spawn({Coins = {}, Nope = {}})"),
              "error: snippet:1: World.spawn: unknown component Nope");
    EXPECT_EQ(morva::world::query_ids(f.world, {}).size(), live);

    // The per-tick limit, then the live-entity limit.
    const std::string burst = R"(
        for i = 1, 300 do
            local ok, err = pcall(World.spawn, {})
            if not ok then return i, err end
        end
        return "all")";
    // A new tick starts a new spawn count, so exactly 256 calls succeed and the 257th fails. The
    // message has no "snippet:1:" here because pcall calls World.spawn directly.
    ++f.world.tick;
    EXPECT_EQ(f.run(burst), "257 | World.spawn: cannot spawn: 256 spawns per tick is the limit");
    std::string last;
    // Each round adds at most 256 entities. Starting from 5 + 256 = 261 live, fourteen rounds
    // reach 3845 and the fifteenth meets the limit of 4096 after 251 more. The bound of 20 ends
    // the loop even if that message never comes.
    for (int t = 0; t < 20 && last.find("live") == std::string::npos; ++t) {
        ++f.world.tick;
        last = f.run(burst);
    }
    EXPECT_NE(last.find("World.spawn: cannot spawn: 4096 live entities is the limit"),
              std::string::npos)
        << last;

    // With nil as the argument and the world already full, getting the loading message shows that
    // this check comes before both the argument check and the entity limit.
    f.host.state->loading = true;
    EXPECT_EQ(
        f.run("return World.spawn(nil)"),
        "error: snippet:1: World.spawn: scripts may not spawn entities while loading; spawn from a "
        "handler or a later task");
}

TEST(WorldSpawn, SameContentsWhateverTheTableOrder) {
    WorldFixture f;
    // The two tables hold the same components written in opposite order. Walking a Lua table
    // promises no order, so the spawned values may not depend on it.
    EXPECT_EQ(f.run(R"(
        local a = World.spawn({Tag = {label = "t"}, Coins = {amount = 1}})
        local b = World.spawn({Coins = {amount = 1}, Tag = {label = "t"}})
        return World.get(a, "Coins").amount == World.get(b, "Coins").amount
            and World.get(a, "Tag").label == World.get(b, "Tag").label)"),
              "true");
}

TEST(WorldClient, ScriptsChangeOnlyTheirOwnEntities) {
    // In this client world entity 1 counts as replicated from the server, while whatever the
    // script spawns itself is its own.
    WorldFixture f(/*client=*/true, /*mirror=*/true);
    const char* refused =
        "error: snippet:1: World.{}: entity 1 is replicated from the server; clients may change "
        "only "
        "entities they spawned";
    for (std::string call : {"set(E1, 'Coins', 'amount', 1)", "add(E1, 'Coins')",
                             "remove(E1, 'Coins')", "destroy(E1)"}) {
        // The text before the parenthesis, such as "set" from "set(E1, ...", fills the placeholder
        // in the refusal. The pattern is a run-time string to fmt, hence fmt::runtime.
        std::string name = call.substr(0, call.find('('));
        EXPECT_EQ(f.run("World." + call), fmt::format(fmt::runtime(refused), name)) << call;
    }
    // Ids spawned on the client start at 2147483648, which is 2 to the power 31, well apart from
    // the low ids of the fixture. The handle d still gives its id after the entity is destroyed.
    EXPECT_EQ(f.run("local e = World.spawn({Coins = {amount = 1}}) "
                    "World.set(e, 'Coins', 'amount', 2) "
                    "local d = World.spawn({}) World.destroy(d) "
                    "return e.id, d.id, World.get(e, 'Coins').amount, World.exists(d)"),
              "2147483648 | 2147483649 | 2 | false");
    // None of the four refused calls may have touched the component, so the amount is still the
    // fixture's 5.
    EXPECT_EQ(f.run("return World.get(E1, 'Coins').amount"), "5");
}

}  // namespace
}  // namespace dravo::script
