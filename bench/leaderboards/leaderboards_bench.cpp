// Leaderboard speed: `rank_page` on a 100,000-entry bucket (top 10 with the asking player's row,
// around, friends of 200), checked once against the pages cut from a full sort; `record_score`
// into the local store; and one drain plus local exchange of the leaderboards block with 50
// players submitting each tick.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "bench/bench_text.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_scores.h"
#include "morva/morva-blocks/blocks/leaderboards/live/local_exchange.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-social/rules/leaderboards/local_boards.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"

namespace {

using namespace morva::social;

// Times the ranking of one bucket, the recording of scores and the block's exchange with the local
// store, each on data that comes out the same in every run: the random generators have fixed seeds
// and the other values follow from counters. `big_bucket` and `two_hundred_friends` feed the
// ranking benchmark, which puts its bucket through `check_pages` before timing and ends the
// program if a page differs from the full sort.
std::vector<BoardEntry> big_bucket() {
    std::mt19937_64 random(3);
    std::vector<BoardEntry> entries;
    for (std::int64_t i = 1; i <= 100000; ++i) {
        // Scores take 5,000 values over 100,000 entries, about 20 entries to a score, so the
        // ranking has many ties to settle. The braces fix the order of the two draws, left to
        // right.
        entries.push_back({i, static_cast<double>(random() % 5000),
                           static_cast<std::int64_t>(random() % 1000000)});
    }
    return entries;
}

FriendsList two_hundred_friends() {
    FriendsList friends;
    // The accounts run from 11 to 199 * 487 + 11 = 96,924, inside the bucket's 1 to 100,000, so
    // every friend has an entry.
    for (std::int64_t i = 0; i < 200; ++i) friends.emplace_back(i * 487 + 11, relation_friend);
    return friends;
}

// The pages equal those of the full ranking (once, outside the timing).
void check_pages(const std::vector<BoardEntry>& entries, std::int64_t player) {
    const auto full = rank_entries(entries, order_desc);
    const RankedPage top = rank_page(entries, order_desc, scope_top, player, {}, 10);
    for (std::size_t i = 0; i < top.rows.size(); ++i) {
        if (!(top.rows[i] == full[i])) std::abort();
    }
    const RankedPage around = rank_page(entries, order_desc, scope_around, player, {}, 10);
    // Finds the player's place in the full ranking; the search has no other end, so the player
    // must be in the bucket.
    std::size_t at = 0;
    while (full[at].account != player) ++at;
    // The page around a player shows up to five rows above them: at place 40 the player is row 5,
    // at place 2 they are row 2.
    if (!(*top.mine == full[at]) || !(around.rows.at(at > 5 ? 5 : at) == full[at])) std::abort();
}

void BM_RankPage(benchmark::State& state) {
    const auto entries = big_bucket();
    const auto friends = two_hundred_friends();
    const std::int64_t player = 50000;
    check_pages(entries, player);
    const auto scope = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rank_page(entries, order_desc, scope, player, friends, 10));
    }
}
BENCHMARK(BM_RankPage)
    ->Arg(scope_top)
    ->Arg(scope_around)
    ->Arg(scope_friends)
    ->Unit(benchmark::kMillisecond);

void BM_RecordScore(benchmark::State& state) {
    LocalBoards boards;
    const BoardRules rules{
        "coins", {period_all, period_daily, period_weekly}, order_desc, keep_best};
    std::mt19937_64 random(5);
    // Gives every account that the loop visits a score first, so the timed calls meet existing
    // entries.
    for (std::int64_t i = 1; i <= 10000; ++i)
        boards.record_score(rules, i, double(random() % 1000), 0);
    std::int64_t n = 0;
    for (auto _ : state) {
        // Account 1 gets 0, 1000, 500 and then 0 again on successive visits, so calls that beat
        // the kept best mix with calls that do not. The last argument grows by one every 50,000
        // calls, which is five rounds over the accounts.
        benchmark::DoNotOptimize(
            boards.record_score(rules, 1 + n % 10000, double(n % 1500), n / 50000));
        ++n;
    }
}
BENCHMARK(BM_RecordScore);

void BM_DrainAndLocalSync(benchmark::State& state) {
    namespace mb = morva::blocks;
    const auto e = [](std::uint16_t v) { return morva::schema::Value::enumeration(v); };
    morva::world::World w = mb::testing::catalog_world(
        {{"leaderboards",
          {},
          {{{morva::schema::Value::string("coins"), morva::schema::Value::string("Coins"), e(1),
             e(0), e(0), morva::schema::Value::list({e(0), e(2)})}},
           {}}}},
        64);
    std::vector<morva::world::ScriptId> players;
    for (int i = 0; i < 50; ++i) {
        players.push_back(morva::world::join_player_entity(w, bench::numbered("p", i))->second);
    }
    std::int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Submitting is preparation and runs with the clock paused. The counter carries on across
        // iterations, so a player's score changes each time: the first player sends 1, then 51,
        // then 101.
        for (morva::world::ScriptId p : players) {
            const morva::schema::Value args[] = {morva::schema::Value::entity(p),
                                                 morva::schema::Value::string("coins"),
                                                 morva::schema::Value::number(double(++n % 997))};
            (void)morva::world::call_block_function(w, "leaderboards", "submit", args);
        }
        w.events.clear();
        w.tick += 300;  // 10 s at 30 ticks a second: the whole queue is due
        state.ResumeTiming();
        // The only call inside the timed stretch; it finds the 50 scores queued above.
        mb::sync_leaderboards(w);
    }
}
BENCHMARK(BM_DrainAndLocalSync)->Unit(benchmark::kMicrosecond);

}  // namespace
