// The teams block: the one team change and its announcements, joins dealt onto teams, parties
// kept together, `split` seats, shuffle and errors, and `balance`.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/teams/live/parties.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/blocks/teams/live/team_split.h"
#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/players/seats.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

// Builds the config text for a world with the teams block. Without settings the settings table is
// left out, so those tests run on the declared defaults, with teams red and blue.
std::string teams_blocks(const std::string& settings = "") {
    std::string text = "[blocks.teams]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.teams.settings]\n" + settings + "\n";
    return text;
}

// The expected event payload, in the order player, old team, new team.
ValueList changed(ScriptId player, const char* from, const char* to) {
    return {Value::entity(player), Value::string(from), Value::string(to)};
}

// A missing or non-float factor reads as -1, which matches no speed these tests expect and so
// fails the check.
double speed_of(EconomyWorld& w, ScriptId player) {
    const ValueList v = w.values(player, "SpeedScale");
    return v.empty() || !v[0].as_float() ? -1 : *v[0].as_float();
}

TEST(Teams, SetTeamWritesAnnouncesAndResetsSpeed) {
    // Three teams but two speeds, so that gold has no speed of its own.
    EconomyWorld w(teams_blocks("teams = [\"red\", \"blue\", \"gold\"]\nspeeds = [1.5, 0.5]"));
    const ScriptId ann = w.join();
    EXPECT_EQ(player_team(w.world, ann), "");
    EXPECT_TRUE(w.events("teams").empty());
    w.world.events.clear();
    const Value a = Value::entity(ann);

    EXPECT_TRUE(bool_result(w.call("teams", "set", {a, Value::string("blue")})));
    // Repeating the same team still answers true but adds no event, hence the single event
    // expected below.
    EXPECT_TRUE(bool_result(w.call("teams", "set", {a, Value::string("blue")})));
    ASSERT_EQ(w.events("teams").size(), 1u);
    EXPECT_EQ(w.events("teams")[0].payload, changed(ann, "", "blue"));
    EXPECT_DOUBLE_EQ(speed_of(w, ann), 0.5);

    EXPECT_TRUE(bool_result(w.call("teams", "set", {a, Value::string("gold")})));
    EXPECT_DOUBLE_EQ(speed_of(w, ann), 1.0);  // past the end of `speeds`
    EXPECT_TRUE(bool_result(w.call("teams", "set", {a, Value::string("red")})));
    EXPECT_DOUBLE_EQ(speed_of(w, ann), 1.5);
    // Cleared so that the count below covers just the change to no team.
    w.world.events.clear();
    EXPECT_TRUE(bool_result(w.call("teams", "set", {a, Value::string("")})));
    EXPECT_DOUBLE_EQ(speed_of(w, ann), 1.0);
    ASSERT_EQ(w.events("teams").size(), 1u);
    EXPECT_EQ(w.events("teams")[0].payload, changed(ann, "red", ""));

    // Refusals change nothing.
    const ScriptId wall = w.part({5, 0, 0}, {1, 1, 1});
    // From here an event would mean that a refused call had changed something.
    w.world.events.clear();
    // Team names are compared exactly, so a different case is an unknown team.
    EXPECT_FALSE(bool_result(w.call("teams", "set", {a, Value::string("Red")})));
    EXPECT_FALSE(bool_result(w.call("teams", "set", {Value::entity(wall), Value::string("red")})));
    EXPECT_FALSE(bool_result(w.call("teams", "set", {testing::no_entity(), Value::string("red")})));
    EXPECT_TRUE(w.events("teams").empty());
    // The C++ read tells a non-player from a player without a team, while the `of` call below
    // answers the empty text for this part.
    EXPECT_EQ(player_team(w.world, wall), std::nullopt);
    auto of = w.call("teams", "of", {Value::entity(wall)});
    ASSERT_TRUE(of && *of);
    EXPECT_EQ(**of, Value::string(""));
}

// A spectator keeps the team but is not listed, and the empty name lists players in play who have
// no team.
TEST(Teams, PlayersListsOnlyPlayersInPlay) {
    EconomyWorld w(teams_blocks());
    const ScriptId ann = w.join(), bob = w.join({3, 0.91f, 0}, "bob"),
                   cid = w.join({6, 0.91f, 0}, "cid");
    ASSERT_TRUE(set_team(w.world, ann, "red"));
    ASSERT_TRUE(set_team(w.world, cid, "red"));
    // cid is on red like ann, so spectating is the one reason for cid to be missing from the list.
    ASSERT_TRUE(world::set_spectating(w.world, cid, true));
    auto red = w.call("teams", "players", {Value::string("red")});
    ASSERT_TRUE(red && *red);
    EXPECT_EQ(**red, Value::list({Value::entity(ann)}));
    auto none = w.call("teams", "players", {Value::string("")});
    ASSERT_TRUE(none && *none);
    EXPECT_EQ(**none, Value::list({Value::entity(bob)}));
}

TEST(Teams, JoinsAreDealtOnlyWithBalance) {
    {
        // With the default settings a joiner gets a Team record with an empty name, and no change
        // is announced.
        EconomyWorld w(teams_blocks());
        const ScriptId ann = w.join();
        EXPECT_EQ(w.values(ann, "Team"), ValueList{Value::string("")});
        EXPECT_TRUE(w.events("teams").empty());
    }
    EconomyWorld w(teams_blocks("assign = \"balance\""));
    std::vector<ScriptId> ids;
    // The joins go to the smaller team in turn: red, blue, then red again when both have one
    // player.
    for (const char* name : {"a", "b", "c"}) ids.push_back(w.join({0, 0.91f, 0}, name));
    EXPECT_EQ(player_team(w.world, ids[0]), "red");
    EXPECT_EQ(player_team(w.world, ids[1]), "blue");
    EXPECT_EQ(player_team(w.world, ids[2]), "red");
    // A joiner whose party mate is on red (2) while blue has 1 still goes to red (3 < 4).
    auto dee = world::join_player_entity(w.world, "dee");
    // Both party ids are set before the block systems run, since the deal must see them. Without a
    // party dee would go to blue, the smaller team.
    world::set_player_party(w.world, ids[0], 7);
    world::set_player_party(w.world, dee->second, 7);
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(player_team(w.world, dee->second), "red");
}

TEST(Parties, PickJoinTeam) {
    // `counts` leaves out the joiner. `smallest` is passed in as given, so a case can tell the
    // fallback from the party's team.
    struct Case {
        std::vector<std::size_t> counts, mates;
        std::size_t smallest, want;
    };
    const Case cases[] = {
        {{3, 2}, {0, 0}, 1, 0},     // red keeps below ceil(6/2)+1
        {{4, 1}, {0, 0}, 1, 1},     // red is full: the smallest team
        {{2, 2}, {}, 0, 0},         // no mate on a team
        {{5}, {0}, 0, 0},           // one team
        {{1, 1, 1}, {0, 2}, 0, 2},  // mates tie: equal sizes go to the higher index
        {{3, 0}, {0}, 1, 1},        // blue would fall below floor(4/2)-1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pick_join_team(c.counts, c.mates, c.smallest), c.want)
            << c.counts.size() << " teams, first " << c.counts[0];
    }
}

// Each case gives a first deal and the deal after parties are gathered. In the first, position 1
// joins position 0 on team 0 by swapping with position 2, the one player there outside the party.
// In the last, position 1 may give up its seat because that brings it to its own mate at position
// 3.
TEST(Parties, KeepPartiesTogether) {
    using P = std::optional<std::uint64_t>;
    struct Case {
        const char* name;
        PartyIds parties;
        std::vector<std::size_t> dealt, want;
        std::size_t k = 2;
    };
    // Five of six fails at the second move: the bounds are 2 and 4, the first move makes the teams
    // 4 and 2, and the next finds team 0 full. The first move is then dropped as well, so the deal
    // comes back unchanged.
    const Case cases[] = {
        {"swap with the nearest", {P(1), P(1), {}, {}}, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {"three of four move alone", {P(1), P(1), P(1), {}}, {0, 1, 0, 1}, {0, 0, 0, 1}},
        {"five of six cannot fit",
         {P(1), P(1), P(1), P(1), P(1), {}},
         {0, 1, 0, 1, 0, 1},
         {0, 1, 0, 1, 0, 1}},
        {"one team", {P(1), P(1)}, {0, 0}, {0, 0}, 1},
        {"a placed party is not broken", {P(1), P(2), P(1), P(2)}, {0, 0, 1, 1}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument, and the cases are const.
        std::vector<std::size_t> a = c.dealt;
        keep_parties_together(c.parties, a, c.k);
        EXPECT_EQ(a, c.want) << c.name;
    }
}

TEST(TeamsSplit, Seats) {
    const auto side = [](std::optional<std::size_t> count, std::optional<std::size_t> per,
                         std::size_t min, std::optional<std::size_t> max) {
        // The team name stays empty because the seat count does not depend on it.
        return SplitSide{"", count, per, min, max, false};
    };
    // A side with neither `count` nor `per` takes a share of the players left over.
    const auto even = side({}, {}, 0, {});
    struct Case {
        const char* name;
        std::vector<SplitSide> sides;
        std::size_t n;
        std::vector<std::size_t> want;
    };
    // In "per 4 raised to min", 3 / 4 gives 0 and the minimum lifts it to 1, leaving 2 for the
    // even side. In "both capped", each side is cut to 1 and three of the five players get no
    // seat.
    const Case cases[] = {
        {"even of 5", {even, even}, 5, {3, 2}},
        {"even of 4", {even, even}, 4, {2, 2}},
        {"per 4 of 9", {side({}, 4, 1, {}), even}, 9, {2, 7}},
        {"per 4 raised to min", {side({}, 4, 1, {}), even}, 3, {1, 2}},
        {"max beats count", {side(3, {}, 0, 2), even}, 5, {2, 3}},
        {"min above the rest", {side({}, {}, 5, {})}, 3, {3}},
        {"both capped", {side({}, {}, 0, 1), side({}, {}, 0, 1)}, 5, {1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_seats(c.sides, c.n), c.want) << c.name;
}

// Wraps plain integers as values for the parallel lists of the split call.
ValueList ints(std::initializer_list<std::int64_t> v) {
    ValueList out;
    for (auto i : v) out.push_back(Value::integer(i));
    return out;
}

TEST(TeamsSplit, DealsShuffledHumansFirstAndAnswersPerEntry) {
    EconomyWorld w(teams_blocks("teams = [\"seekers\", \"hiders\"]"));
    // The bots are listed first, so list order alone would not give the real players the first
    // seats.
    std::vector<ScriptId> bots;
    for (int i = 0; i < 7; ++i)
        bots.push_back(world::join_bot(w.world, "bot" + std::to_string(i))->second);
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann"), bob = w.join({2, 0.91f, 0}, "bob");
    const ScriptId wall = w.part({5, 0, 0}, {1, 1, 1});
    ValueList players;
    for (ScriptId b : bots) players.push_back(Value::entity(b));
    players.push_back(Value::entity(ann));
    players.push_back(Value::entity(bob));
    // The repeated player lands at entry 9 and the part at entry 10, the two entries that must not
    // add to the count of 9 players.
    players.push_back(Value::entity(ann));
    players.push_back(Value::entity(wall));
    // Seekers get one seat per 4 players, at least 1, with real players first: 9 / 4 gives 2
    // seats, just enough for ann and bob. Hiders have no rule of their own and take the other 7.
    // Each -1 leaves a rule unset.
    const ValueList args = {Value::list(players),
                            Value::list({Value::string("seekers"), Value::string("hiders")}),
                            Value::list(ints({-1, -1})),
                            Value::list(ints({4, -1})),
                            Value::list(ints({1, -1})),
                            Value::list(ints({-1, -1})),
                            Value::list({Value::boolean(true), Value::boolean(false)})};
    // Taken after all joins, so that just the draws of the split are measured.
    const std::uint64_t before = w.world.random_state;
    auto answer = w.call("teams", "split", args);
    ASSERT_TRUE(answer && *answer) << error_of(answer);
    const ValueList& dealt = *(*answer)->as_list();
    ASSERT_EQ(dealt.size(), players.size());
    EXPECT_EQ(player_team(w.world, ann), "seekers");  // 9 players: two seats, real players first
    EXPECT_EQ(player_team(w.world, bob), "seekers");
    // The answer follows the order of the list passed in, not the shuffled order, and entry 7 is
    // ann.
    EXPECT_EQ(dealt[7], Value::string("seekers"));
    EXPECT_EQ(dealt[9], Value::string("seekers"));  // a repeated entry names the same team
    EXPECT_EQ(dealt[10], Value::string(""));
    for (std::size_t i = 0; i < bots.size(); ++i) EXPECT_EQ(dealt[i], Value::string("hiders"));
    // One draw per shuffle step: 8 steps for 9 players.
    std::uint64_t expect = before;
    // Every draw moves the state by the same step, so the total shows how many were taken. Putting
    // real players first must not take a draw of its own.
    for (int i = 0; i < 8; ++i) expect += 0x9e3779b97f4a7c15ull;
    EXPECT_EQ(w.world.random_state, expect);
}

TEST(TeamsSplit, ErrorsChangeNothing) {
    EconomyWorld w(teams_blocks());
    const ScriptId ann = w.join();
    const auto split = [&](ValueList teams) {
        // The size is read before the list is moved into the arguments. The other lists get the
        // same length, with -1 for rules that are not set.
        const std::size_t n = teams.size();
        ValueList none(n, Value::integer(-1));
        return w.call("teams", "split",
                      {Value::list({Value::entity(ann)}), Value::list(std::move(teams)),
                       Value::list(none), Value::list(none), Value::list(none), Value::list(none),
                       Value::list(ValueList(n, Value::boolean(false)))});
    };
    EXPECT_EQ(error_of(split({})), "teams.split: needs at least one side");
    // The first side is valid, so this also shows that one bad side refuses the whole call. The
    // quote in the name must come back escaped.
    EXPECT_EQ(error_of(split({Value::string("red"), Value::string("gr\"een")})),
              "teams.split: \"gr\\\"een\" is not one of the teams");
    EXPECT_EQ(error_of(split({Value::string("red"), Value::string("red")})),
              "teams.split: \"red\" is listed twice");
    // ann was in the player list of every failed call and must still have no team.
    EXPECT_EQ(player_team(w.world, ann), "");
}

// Three players on two teams are dealt red, blue, red in join order.
TEST(TeamsBalance, InTurnByIdWithParties) {
    EconomyWorld w(teams_blocks());
    const ScriptId a = w.join({0, 0.91f, 0}, "a"), b = w.join({2, 0.91f, 0}, "b"),
                   c = w.join({4, 0.91f, 0}, "c");
    ASSERT_TRUE(w.call("teams", "balance", {}));
    EXPECT_EQ(player_team(w.world, a), "red");
    EXPECT_EQ(player_team(w.world, b), "blue");
    EXPECT_EQ(player_team(w.world, c), "red");
    // With a and b in one party the first deal is the same again. The tie goes to red, the team of
    // a, and b swaps with c, who has no party.
    world::set_player_party(w.world, a, 3);
    world::set_player_party(w.world, b, 3);
    balance_teams(w.world);
    EXPECT_EQ(player_team(w.world, a), "red");
    EXPECT_EQ(player_team(w.world, b), "red");
    EXPECT_EQ(player_team(w.world, c), "blue");
}

// The hand-written reads the settings table replaced, kept to check that both read alike.
TeamsSettings former_teams_settings(std::span<const Value> settings) {
    // Reads the settings by position: teams, speeds, then the assign rule.
    TeamsSettings s;
    s.teams = list_texts(item_at(settings, 0));
    if (const Value* speeds = item_at(settings, 1); speeds && speeds->as_list()) {
        // A speed that is not a number becomes 1.0 instead of being skipped, which keeps later
        // speeds paired with their teams.
        for (const Value& speed : *speeds->as_list())
            s.speeds.push_back(number_of(&speed).value_or(1.0));
    }
    s.assign = enum_of(item_at(settings, 2)).value_or(0);
    return s;
}

// A missing team list reads as the declared default teams, where the former reads found none.
TEST(Teams, TheTableReadsAsTheFormerReaderSaveTheDeclaredDefault) {
    // "" names the cases of whole lists: with every value missing they differ too.
    testing::expect_readers_agree(teams_settings_table(), former_teams_settings, {"teams", ""});
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `TeamsSettings{}` reads what a game that sets nothing
// gets.
TEST(MadeSettings, Teams) { EXPECT_EQ(TeamsSettings{}, teams_settings_table().defaults()); }

}  // namespace
}  // namespace morva::blocks
