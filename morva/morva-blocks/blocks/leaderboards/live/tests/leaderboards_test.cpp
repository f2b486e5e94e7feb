// The leaderboards block: score texts, submissions merged and drained on time, returned posts,
// the page cache (fresh, stale, in flight, dirty, failed), in-world displays, a leaving player's
// pages, the local exchange, badges and the daily streak.
#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_badges.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_pages.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_scores.h"
#include "morva/morva-blocks/blocks/leaderboards/live/local_exchange.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The hand-written reader the settings table replaced, kept to check that both read alike.
LeaderboardsSettings former_leaderboards_settings(std::span<const Value> settings) {
    LeaderboardsSettings out;
    // It filled a struct whose rewards started empty; a made struct now holds the defaults.
    out.streak_rewards.clear();
    // A missing setting reads as true, the block's default.
    out.streak = bool_of(item_at(settings, 0), true);
    const Value* rewards = item_at(settings, 1);
    // A list is taken as it stands, with entries that are not integers skipped: 10, a text and 30
    // give {10, 30}, and an empty list gives no rewards. A missing value, or one that is no list,
    // gives the seven default rewards.
    if (rewards && rewards->as_list()) {
        for (const Value& v : *rewards->as_list()) {
            if (const std::int64_t* i = v.as_int()) out.streak_rewards.push_back(*i);
        }
    } else {
        out.streak_rewards = {10, 20, 30, 50, 75, 100, 200};
    }
    const Value* currency = item_at(settings, 2);
    out.streak_currency = !currency ? "coins" : std::string(text_of(currency));
    out.ui = bool_of(item_at(settings, 3), true);
    return out;
}

// The table reads a streak currency that is no text as the default "coins", where the former
// reader read it as the empty text (paying no rewards).
TEST(LeaderboardsSettingsRead, TheTableReadsAsTheFormerReaderSaveACurrencyThatIsNoText) {
    const auto starters = testing::starter_settings("leaderboards");
    // Without this check an empty set of starters would leave the comparison with no starter
    // settings to read.
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(leaderboards_settings_table(), former_leaderboards_settings,
                                  {"streak_currency"}, starters);
}

// The boards cover the keep rules and both orders: `coins` and `laps` name no rule and so keep the
// best, `coins` highest first and `laps` lowest first, while `sums` adds and `last` replaces. The
// periods differ so that tests can ask for one a board lacks. The save block is there for the
// badge and streak keys.
const std::string boards_text =
    "[blocks.save]\nversion = \"1\"\n[blocks.leaderboards]\nversion = \"1\"\n"
    "[[leaderboards]]\nid = \"coins\"\nname = \"Coins\"\n"
    "[[leaderboards]]\nid = \"sums\"\nkeep = \"sum\"\nperiods = [\"all\", \"weekly\"]\n"
    "[[leaderboards]]\nid = \"last\"\nkeep = \"latest\"\n"
    "[[leaderboards]]\nid = \"laps\"\norder = \"asc\"\nformat = \"time\"\nperiods = [\"all\", "
    "\"daily\"]\n"
    "[[achievements]]\nid = \"finisher\"\n[[achievements]]\nid = \"speedy\"\n";

// A world with the boards above and one joined player, `ann`, plus short forms of the block's
// script calls. Extra settings text is appended to the common text, so a test can add a board or
// another block.
struct Boards {
    explicit Boards(const std::string& more = "") : w(boards_text + more) {
        ann = w.join();
        // Joining queues events of its own; they are cleared so that a test counts just what it
        // causes.
        w.world.events.clear();
    }
    EconomyWorld w;
    ScriptId ann = 0;

    BlockCallResult call(std::string_view f, ValueList args) {
        return w.call("leaderboards", f, std::move(args));
    }
    bool submit(ScriptId p, const char* board, double v) {
        return bool_result(
            call("submit", {Value::entity(p), Value::string(board), Value::number(v)}));
    }
    std::int64_t top(const char* board, const char* period = "all", std::int64_t n = 10) {
        return int_result(
            call("top", {Value::string(board), Value::string(period), Value::integer(n)}));
    }
    // Sets the clock directly, at 30 ticks a second, without running any system. Rounding matters
    // for times such as 109.9, whose product with 30 may land just below 3297 and would lose a
    // tick if cut off.
    void at_seconds(double s) { w.world.tick = static_cast<std::uint32_t>(std::lround(s * 30)); }
    // The `Answered` events queued so far as (request, page) pairs; the queue is emptied.
    std::vector<std::pair<std::int64_t, std::optional<ScriptId>>> answered() {
        std::vector<std::pair<std::int64_t, std::optional<ScriptId>>> out;
        const world::EventHandle answer = w.event("leaderboards", "Answered");
        // Takes the whole event queue, so events of other kinds are lost as well; a test that
        // needs both must read the others first.
        for (const BlockEvent& e : std::exchange(w.world.events, {})) {
            if (!answer.matches(e)) continue;
            out.emplace_back(*e.payload[0].as_int(), e.payload[1].as_entity()->id);
        }
        return out;
    }
    // Returns the event's name once per matching event, so the size of the result is the count.
    std::vector<std::string> names(std::string_view event) {
        std::vector<std::string> out;
        const world::EventHandle wanted = w.event("leaderboards", event);
        for (const BlockEvent& e : w.events("leaderboards")) {
            if (wanted.matches(e)) out.emplace_back(event);
        }
        return out;
    }
    // Goes through the mutable accessor, so a test may look at the state before anything has made
    // it.
    const LeaderboardsState& state() { return leaderboards_state_mut(w.world); }
};

TEST(Leaderboards, ScoreTexts) {
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        std::uint8_t format;
        double value;
        const char* text;
    };
    // Numbers round to two decimals and drop trailing zeros, so 2.999 gives "3" and -0.001 keeps
    // its sign as "-0". Times always show hundredths below an hour and none from there on: 3723 is
    // 3600 + 2 * 60 + 3, hence "1:02:03". Rounding comes before the split into minutes, so 59.999
    // becomes "1:00.00" and not "0:60.00". Currency rounds to whole units, values that are not
    // finite give "-", and huge ones stop at the largest unsigned 64-bit integer.
    const Case cases[] = {
        {format_number, 0, "0"},          {format_number, 1234567, "1,234,567"},
        {format_number, 2.5, "2.5"},      {format_number, 2.05, "2.05"},
        {format_number, 2.999, "3"},      {format_number, -1.25, "-1.25"},
        {format_number, -0.001, "-0"},    {format_number, nan, "-"},
        {format_time, inf, "-"},          {format_currency, -inf, "-"},
        {format_time, 62.25, "1:02.25"},  {format_time, 5.3, "5.30"},
        {format_time, 0.07, "0.07"},      {format_time, 3723, "1:02:03"},
        {format_time, 59.999, "1:00.00"}, {format_currency, 1234.5, "1,235"},
        {format_currency, 999, "999"},    {format_number, 1e300, "18,446,744,073,709,551,615"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_score(c.format, c.value), c.text) << c.value;
    }
    Boards b;
    // The script call takes the format from the board: `laps` is a time board, so 62.25 reads as
    // one minute and 2.25 seconds.
    EXPECT_EQ(*b.call("format", {Value::string("laps"), Value::number(62.25)}).value()->as_str(),
              "1:02.25");
    EXPECT_EQ(error_of(b.call("format", {Value::string("nope"), Value::number(1)})),
              "unknown board \"nope\": add it to [[leaderboards]] in tovlen.toml");
}

TEST(Leaderboards, SubmitRefusalsAndErrors) {
    Boards b;
    auto bot = world::join_bot(b.w.world, "[BOT] Rex");
    ASSERT_TRUE(bot);
    // A bot's score and one beyond the limit are refused quietly with false and send no event.
    EXPECT_FALSE(b.submit(bot->second, "coins", 5));
    EXPECT_FALSE(b.submit(b.ann, "coins", 1e16));
    EXPECT_TRUE(b.names("Submitted").empty());
    // The limit is on the magnitude, so a large negative score is accepted as long as it stays
    // within it.
    EXPECT_TRUE(b.submit(b.ann, "coins", -1e15));
    EXPECT_EQ(b.names("Submitted").size(), 1u);
    EXPECT_EQ(
        error_of(b.call("submit", {Value::entity(b.ann), Value::string("x"), Value::number(1)})),
        "unknown board \"x\": add it to [[leaderboards]] in tovlen.toml");
    // A wrong board or an entity that is no player is a script mistake and gives an error, unlike
    // the refusals above.
    const ScriptId part = b.w.ground();
    EXPECT_EQ(
        error_of(b.call("submit", {Value::entity(part), Value::string("coins"), Value::number(1)})),
        "entity " + std::to_string(part) + " is not a player");
}

TEST(Leaderboards, SubmissionsMergeByKeepRule) {
    Boards b;
    for (const char* board : {"coins", "sums", "last"}) {
        // The order 5, 9, 7 tells the rules apart: best keeps 9, latest keeps the final 7 and sum
        // reaches 21. With the highest value last, best and latest would agree.
        for (double v : {5, 9, 7}) b.submit(b.ann, board, v);
    }
    // Three values on three boards send nine events although they merge into three posts.
    EXPECT_EQ(b.names("Submitted").size(), 9u);
    const ScoreRelease out = drain_score_queue(b.w.world);
    ASSERT_EQ(out.scores.size(), 3u);
    std::map<std::string, double> posted;
    for (const PendingScore& s : out.scores) posted[s.board.id] = s.value;
    EXPECT_EQ(posted, (std::map<std::string, double>{{"coins", 9}, {"last", 7}, {"sums", 21}}));
    // The queue is a map ordered by player and then board, so the first post is that of `coins`;
    // its note is the player's board name.
    EXPECT_EQ(out.scores[0].note, "ann");
}

TEST(Leaderboards, TheQueueFlushesOnTime) {
    Boards b("[[leaderboards]]\nid = \"other\"\n");
    const ScriptId bo = b.w.join({3, 0.91f, 0}, "bo");
    b.at_seconds(100);
    b.submit(b.ann, "coins", 1);
    // `next_flush` starts at 0, so this drain is due; it moves the next flush to 110 and notes
    // ann's pair as sent at 100.
    EXPECT_EQ(drain_score_queue(b.w.world).scores.size(), 1u);  // the first at once
    b.at_seconds(101);
    b.submit(bo, "coins", 2);
    b.submit(b.ann, "coins", 3);
    // At 101 neither the flush is due nor a refresh waiting, so both values stay queued.
    EXPECT_TRUE(drain_score_queue(b.w.world).scores.empty());
    // A refresh of the board takes its values along, except a pair posted under 5 s ago.
    b.top("coins");
    // The refresh releases the board early: bo's pair was not sent before and goes, ann's was sent
    // one second ago and stays.
    ScoreRelease read = drain_score_queue(b.w.world);
    ASSERT_EQ(read.scores.size(), 1u);
    EXPECT_EQ(read.scores[0].player, bo);
    EXPECT_EQ(read.queries.size(), 1u);
    b.at_seconds(109.9);
    // Ann's pair has been free since 105, but without a refresh it still has to wait for the flush
    // at 110.
    EXPECT_TRUE(drain_score_queue(b.w.world).scores.empty());
    b.at_seconds(110);
    EXPECT_EQ(drain_score_queue(b.w.world).scores.size(), 1u);
    // The flush time counts from the drain that flushed, 110 + 10.
    EXPECT_EQ(leaderboards_state(b.w.world)->next_flush, 120);
    b.at_seconds(200);
    EXPECT_TRUE(drain_score_queue(b.w.world).scores.empty());
    EXPECT_EQ(leaderboards_state(b.w.world)->next_flush, 120);  // an idle drain changes nothing
}

// Posts that failed to reach the service come back while values for the same pairs were queued
// meanwhile: the post's value is the newer in the merge, so on a `latest` board it replaces the
// value queued meanwhile; a `best` board keeps the better of the two in its order and a `sum`
// board adds them. Each pair carries the post's player name.
TEST(Leaderboards, ReturnedPostsAreTheNewerValues) {
    Boards b;
    b.submit(b.ann, "sums", 4);
    b.submit(b.ann, "last", 4);
    b.submit(b.ann, "coins", 4);
    b.submit(b.ann, "laps", 4);
    // At time 0 the first flush is due, so the four posts leave and the values submitted below
    // find their pairs empty.
    ScoreRelease out = drain_score_queue(b.w.world);
    ASSERT_EQ(out.scores.size(), 4u);
    // The posts left under the player's name of then.
    for (PendingScore& post : out.scores) post.note = "ann before";
    b.submit(b.ann, "sums", 3);
    b.submit(b.ann, "last", 8);
    b.submit(b.ann, "coins", 8);
    b.submit(b.ann, "laps", 8);
    // Makes sure that the two names differ; otherwise the name checks below would pass without the
    // post's name having been taken.
    ASSERT_NE(b.state().queue.at({b.ann, "last"}).first, "ann before");
    // The posts are passed as a copy, so `out` keeps its values.
    requeue_posts(b.w.world, out.scores, {PendingBadge{"finisher", b.ann}});
    const auto& queue = b.state().queue;
    // The 3 queued meanwhile and the returned 4 add up to 7.
    EXPECT_EQ(queue.at({b.ann, "sums"}).second, 7);
    EXPECT_EQ(queue.at({b.ann, "last"}).second, 4);   // the returned post replaces the 8
    EXPECT_EQ(queue.at({b.ann, "coins"}).second, 8);  // desc: the higher stays
    EXPECT_EQ(queue.at({b.ann, "laps"}).second, 4);   // asc: the lower stays
    for (const char* board : {"sums", "last", "coins", "laps"}) {
        EXPECT_EQ(queue.at({b.ann, board}).first, "ann before") << board;
    }
    EXPECT_EQ(b.state().awards.size(), 1u);
    // A returned post whose pair has nothing queued is queued as it is; the next due drain
    // posts the merged values.
    b.at_seconds(20);
    // Time 20 is past both the flush set for 10 and the five seconds in which the pairs sent at 0
    // are held back.
    ScoreRelease again = drain_score_queue(b.w.world);
    ASSERT_EQ(again.scores.size(), 4u);
    for (const PendingScore& post : again.scores) {
        if (post.board.id == "last") {
            EXPECT_EQ(post.value, 4);
        }
    }
    // The drain has emptied the queue, so this post meets no queued value and must come back
    // unchanged.
    const PendingScore lone = again.scores[0];
    requeue_posts(b.w.world, {lone}, {});
    EXPECT_EQ(b.state().queue.at({lone.player, lone.board.id}).second, lone.value);
}

TEST(Leaderboards, QueryArguments) {
    Boards b;
    // The error lists the periods the board does have, and names are compared with case, so "All"
    // is not "all".
    EXPECT_EQ(
        error_of(b.call("top", {Value::string("sums"), Value::string("daily"), Value::integer(5)})),
        "board \"sums\" has no period \"daily\"; it has all, weekly");
    EXPECT_EQ(
        error_of(b.call("top", {Value::string("sums"), Value::string("All"), Value::integer(5)})),
        "board \"sums\" has no period \"All\"; it has all, weekly");
    // The row count is clamped, not refused: 0 becomes 1 and 500 becomes 100.
    b.top("coins", "all", 0);
    b.top("coins", "all", 500);
    (void)b.call("around", {Value::entity(b.ann), Value::string("coins"), Value::string("all")});
    std::vector<std::uint32_t> ns;
    for (const auto& [query, entry] : b.state().pages) ns.push_back(query.n);
    // The page map compares scope and player before `n`, which is why the 11 rows of the `around`
    // page come after the 100.
    EXPECT_EQ(ns, (std::vector<std::uint32_t>{1, 100, 11}));
}

// Stands in for the service's answer to the refresh with this number; the own row is left empty.
BoardPage page_of(std::uint64_t refresh, std::vector<PageRow> rows) {
    BoardPage p;
    p.query = refresh;
    p.rows = std::move(rows);
    return p;
}

TEST(Leaderboards, PageCache) {
    Boards b;
    // Two equal requests share one cache entry, so a single refresh goes out and both wait for it.
    const std::int64_t r1 = b.top("coins"), r2 = b.top("coins");
    ScoreRelease out = drain_score_queue(b.w.world);
    ASSERT_EQ(out.queries.size(), 1u);
    EXPECT_TRUE(b.answered().empty());
    answer_board_query(b.w.world, out.queries[0].query,
                       page_of(out.queries[0].query, {{"ann", 5, 1, false}}));
    const auto both = b.answered();
    // One answer serves both requests in the order they were made, under their own numbers but
    // with the same page entity.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].first, r1);
    EXPECT_EQ(both[1].first, r2);
    EXPECT_EQ(both[0].second, both[1].second);
    const ScriptId page = *both[0].second;
    EXPECT_EQ(b.w.values(page, "BoardPage").at(7), Value::list({Value::string("5")}));
    // Fresh for 30 s: answered during the call.
    b.at_seconds(29.9);
    const std::int64_t r3 = b.top("coins");
    EXPECT_EQ(b.answered(),
              (std::vector<std::pair<std::int64_t, std::optional<ScriptId>>>{{r3, page}}));
    // At exactly 30 the page counts as stale: the request waits and a new refresh is queued.
    b.at_seconds(30);
    b.top("coins");
    EXPECT_TRUE(b.answered().empty());
    EXPECT_EQ(drain_score_queue(b.w.world).queries.size(), 1u);
    // An answer for a number not in flight is dropped.
    answer_board_query(b.w.world, 999, page_of(999, {}));
    EXPECT_TRUE(b.answered().empty());
}

TEST(Leaderboards, ASubmissionDuringARefreshRefreshesAgain) {
    Boards b;
    const std::int64_t r1 = b.top("coins");
    const std::uint64_t first = drain_score_queue(b.w.world).queries.at(0).query;
    // Arrives while the refresh is under way, so the page is marked dirty instead of being
    // refreshed at once.
    b.submit(b.ann, "coins", 4);
    b.w.world.events.clear();
    answer_board_query(b.w.world, first, page_of(first, {}));
    // What waited is answered now, and a second refresh goes with the submission.
    ASSERT_EQ(b.answered().size(), 1u);
    const ScoreRelease again = drain_score_queue(b.w.world);
    // The dirty mark has queued a second refresh on its own, with no new request from a script,
    // and the score leaves in the same release.
    ASSERT_EQ(again.queries.size(), 1u);
    EXPECT_EQ(again.scores.size(), 1u);
    // The answer just given does not count as fresh, since it may lack the new score; this request
    // joins the second refresh.
    const std::int64_t r2 = b.top("coins");
    EXPECT_GT(r2, r1);
    EXPECT_TRUE(b.answered().empty());  // waits on the second refresh
}

TEST(Leaderboards, FailedRefreshes) {
    Boards b;
    const std::int64_t r1 = b.top("coins");
    const std::uint64_t n = drain_score_queue(b.w.world).queries.at(0).query;
    // Answering by number without a page stands for a refresh that failed.
    answer_query(b.w.world, n);
    const auto got = b.answered();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, r1);
    // The waiting script is not left hanging: it gets a page entity, with no rows in it.
    ASSERT_TRUE(got[0].second);
    EXPECT_EQ(b.w.values(*got[0].second, "BoardPage").at(4), Value::list({}));
    // A failure is also cached, but for less time than the 30 seconds of a good answer: at 3 it
    // still answers at once, at 6 a new refresh is tried.
    b.at_seconds(3);
    b.top("coins");
    EXPECT_EQ(b.answered().size(), 1u);
    b.at_seconds(6);
    b.top("coins");
    EXPECT_TRUE(b.answered().empty());
    EXPECT_EQ(drain_score_queue(b.w.world).queries.size(), 1u);
}

TEST(Leaderboards, TopTenAnswersRewriteTheDisplays) {
    Boards b;
    const ScriptId daily =
        b.w.spawn({{"LeaderboardBoard", {Value::string("laps"), Value::string("daily")}}});
    const ScriptId all =
        b.w.spawn({{"LeaderboardBoard", {Value::string("laps"), Value::string("all")}}});
    // `laps` is kept for all time and by day, so a weekly display has nothing to show.
    const ScriptId weekly =
        b.w.spawn({{"LeaderboardBoard", {Value::string("laps"), Value::string("weekly")}}});
    // The displays ask for their pages when the block's systems run, not when they are spawned.
    world::run_block_systems(b.w.world, 0);
    const ScoreRelease out = drain_score_queue(b.w.world);
    ASSERT_EQ(out.queries.size(), 2u);  // the weekly display asks for nothing
    std::vector<PageRow> rows;
    // Twelve rows are answered although a display shows ten, so the cut to ten is tested too.
    for (int i = 0; i < 12; ++i)
        rows.push_back({"p" + std::to_string(i), 60.5 + i, std::uint32_t(i + 1), false});
    for (const PendingQuery& q : out.queries)
        answer_board_query(b.w.world, q.query, page_of(q.query, rows));
    const ValueList shown = b.w.values(daily, "LeaderboardBoard");
    // `laps` sets no name, so its id serves as the title, and the daily period adds "(today)".
    EXPECT_EQ(shown.at(2), Value::string("laps (today)"));
    EXPECT_EQ(shown.at(3).as_list()->size(), 10u);
    // The first row's 60.5 is written in the board's time format.
    EXPECT_EQ(shown.at(5).as_list()->at(0), Value::string("1:00.50"));
    EXPECT_EQ(b.w.values(all, "LeaderboardBoard").at(2), Value::string("laps"));
    EXPECT_EQ(b.w.values(weekly, "LeaderboardBoard").at(2), Value::string(""));
}

TEST(Leaderboards, ALeavingPlayersPagesAreAnsweredEmpty) {
    Boards b;
    const Value p = Value::entity(b.ann);
    // This request and `around` are tied to ann, while the plain `top` belongs to nobody and must
    // outlive her.
    const std::int64_t mine = int_result(
        b.call("topFor", {p, Value::string("coins"), Value::string("all"), Value::integer(10)}));
    int_result(b.call("around", {p, Value::string("coins"), Value::string("all")}));
    const std::int64_t plain = b.top("coins");
    drop_player_pages(b.w.world, b.ann);
    const auto got = b.answered();
    // Both of ann's requests are answered with no page, so that scripts waiting on them can go on.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::int64_t, std::optional<ScriptId>>{mine, std::nullopt}));
    EXPECT_EQ(b.state().pages.size(), 1u);
    // Only the plain top is still asked for.
    const ScoreRelease out = drain_score_queue(b.w.world);
    ASSERT_EQ(out.queries.size(), 1u);
    EXPECT_FALSE(out.queries[0].player);
    (void)plain;
}

TEST(Leaderboards, TheLocalExchange) {
    Boards b;
    const ScriptId bo = b.w.join({3, 0.91f, 0}, "bo");
    b.submit(b.ann, "coins", 50);
    b.w.world.events.clear();
    // Ann's first score is a personal best by itself, so it is announced.
    sync_leaderboards(b.w.world);
    EXPECT_EQ(b.names("NewBest").size(), 1u);
    b.w.world.events.clear();
    // Moves past the flush time and the resend wait; otherwise the 40 would stay queued and the
    // missing event would prove nothing.
    b.at_seconds(20);
    b.submit(b.ann, "coins", 40);
    sync_leaderboards(b.w.world);
    // The 40 is recorded but does not beat the 50, so no best is announced.
    EXPECT_TRUE(b.names("NewBest").empty());
    // bo never submitted: the top rows and no own row.
    const Value p = Value::entity(bo);
    b.w.world.events.clear();
    (void)b.call("topFor", {p, Value::string("coins"), Value::string("all"), Value::integer(10)});
    (void)b.call("friends", {Value::entity(b.ann), Value::string("coins"), Value::string("all")});
    sync_leaderboards(b.w.world);
    const auto got = b.answered();
    ASSERT_EQ(got.size(), 2u);
    const ValueList bos = b.w.values(*got[0].second, "BoardPage");
    // Bo sees ann's row; without an own row the page holds -1 at index 8 and 0 at index 9.
    EXPECT_EQ(bos.at(5), Value::list({Value::string("ann")}));
    EXPECT_EQ(bos.at(8), Value::integer(-1));
    EXPECT_EQ(bos.at(9), Value::integer(0));
    const ValueList anns = b.w.values(*got[1].second, "BoardPage");
    // Ann is in the first row, index 0, with rank 1.
    EXPECT_EQ(anns.at(8), Value::integer(0));
    EXPECT_EQ(anns.at(9), Value::integer(1));
    // Asking for a page was enough to give bo an account; it is the second, after the one ann got
    // with her first post.
    EXPECT_EQ(b.state().local.account_name(2), "bo");
}

TEST(Leaderboards, Badges) {
    Boards b;
    const Value p = Value::entity(b.ann);
    EXPECT_FALSE(bool_result(b.call("has", {p, Value::string("speedy")})));
    EXPECT_TRUE(bool_result(b.call("award", {p, Value::string("speedy")})));
    // A badge is given once: the repeat returns false and adds neither an event nor an award to
    // report.
    EXPECT_FALSE(bool_result(b.call("award", {p, Value::string("speedy")})));
    EXPECT_EQ(b.names("Awarded").size(), 1u);
    EXPECT_EQ(b.state().awards.size(), 1u);
    EXPECT_EQ(error_of(b.call("has", {p, Value::string("nope")})),
              "unknown achievement \"nope\": add it to [[achievements]] in tovlen.toml");
    PlayerSave saved;
    // The save holds a declared badge, one that no achievement declares and one set to false. The
    // first two are kept and the last is not counted as owned.
    saved.keys = {{"badge.finisher", Value::boolean(true)},
                  {"badge.gone", Value::boolean(true)},
                  {"badge.off", Value::boolean(false)}};
    ASSERT_TRUE(apply_player_save(b.w.world, b.ann, saved, std::nullopt, 0));
    world::run_block_systems(b.w.world, 0);
    // Loading merges with what was earned before the save arrived, so `speedy` survives and is
    // written to the save as well.
    EXPECT_EQ(player_badges(b.w.world, b.ann),
              (std::vector<std::string>{"finisher", "gone", "speedy"}));
    EXPECT_EQ(player_key(b.w.world, b.ann, "badge.speedy"), Value::boolean(true));
    EXPECT_TRUE(bool_result(b.call("has", {p, Value::string("finisher")})));
}

TEST(Leaderboards, AFullBadgeListKeepsDeclaredBadges) {
    Boards b;
    std::vector<std::string> ids;
    // With 64 undeclared ids first and the declared one last, a plain cut at 64 would lose
    // `finisher`; declared badges have to be put in front.
    for (int i = 0; i < 64; ++i) ids.push_back("old" + std::to_string(i));
    ids.push_back("finisher");
    set_badges(b.w.world, b.ann, ids);
    const auto kept = player_badges(b.w.world, b.ann);
    ASSERT_EQ(kept.size(), 64u);
    EXPECT_EQ(kept.front(), "finisher");
}

// A player whose save holds these keys, loaded on the day.
struct StreakGame {
    StreakGame(morva::saves::SavedKeys keys, std::int64_t day, const std::string& more = "")
        : b(more) {
        PlayerSave saved;
        saved.keys = std::move(keys);
        (void)apply_player_save(b.w.world, b.ann, saved, std::nullopt, 0);
        // The clock is set after the save is applied, so the streak is worked out from the loaded
        // keys.
        clock(day);
        b.w.world.events.clear();
    }
    void clock(std::int64_t day) {
        (void)b.call("setClock", {Value::integer(day * 86400 + 5)});
        world::run_block_systems(b.w.world, 0);
    }
    Boards b;
};

TEST(Leaderboards, StreaksOverDays) {
    struct Case {
        std::int64_t last, days, claimed, today, streak;
        bool card;
    };
    // Today is day 100 throughout. A last visit on 99 lengthens the streak from 4 to 5, one on 97
    // starts it again at 1, and one on 100 leaves it at 4. The card depends on the claim alone, so
    // it is missing just where day 100 is already claimed.
    const Case cases[] = {
        {0, 0, 0, 100, 1, true},    // first visit
        {99, 4, 0, 100, 5, true},   // played yesterday
        {97, 4, 0, 100, 1, true},   // missed a day
        {100, 4, 0, 100, 4, true},  // again today, unclaimed
        {100, 4, 100, 100, 4, false},
    };
    for (const Case& c : cases) {
        morva::saves::SavedKeys keys;
        // A last day of 0 stands for a new player, whose save has no streak keys at all.
        if (c.last) {
            keys = {{"streak.last_day", Value::integer(c.last)},
                    {"streak.days", Value::integer(c.days)},
                    {"streak.claimed_day", Value::integer(c.claimed)}};
        }
        Boards b;
        PlayerSave saved;
        saved.keys = keys;
        ASSERT_TRUE(apply_player_save(b.w.world, b.ann, saved, std::nullopt, 0));
        (void)b.call("setClock", {Value::integer(c.today * 86400)});
        world::run_block_systems(b.w.world, 0);
        EXPECT_EQ(int_result(b.call("streak", {Value::entity(b.ann)})), c.streak) << c.last;
        // The visit is written to the save at once, whether or not the reward is claimed.
        EXPECT_EQ(player_key(b.w.world, b.ann, "streak.last_day"), Value::integer(c.today));
        b.w.world.events.clear();
        // The card comes due some time after the streak is known, hence the two later runs;
        // counting over both also catches a card announced twice.
        b.at_seconds(1);
        world::run_block_systems(b.w.world, 0);
        b.at_seconds(3);
        world::run_block_systems(b.w.world, 0);
        EXPECT_EQ(b.names("StreakCardDue").size(), c.card ? 1u : 0u) << c.last;
    }
    // Over midnight the streak grows for a player still in the game.
    StreakGame g({}, 100);
    // No new join or load takes place here; the change of day is enough to raise the streak from 1
    // to 2.
    g.clock(101);
    EXPECT_EQ(int_result(g.b.call("streak", {Value::entity(g.b.ann)})), 2);
}

TEST(Leaderboards, ClaimPaysOnceAndFirst) {
    const std::string currency = "[blocks.currency]\nversion = \"1\"\n";
    // Eight days up to day 99 make day 100 the ninth of the streak.
    StreakGame g({{"streak.last_day", Value::integer(99)}, {"streak.days", Value::integer(8)}}, 100,
                 currency);
    const Value p = Value::entity(g.b.ann);
    // The default list has seven rewards, and a day beyond its end pays the last one, 200; day 1
    // pays the first, 10.
    EXPECT_EQ(int_result(g.b.call("reward", {Value::integer(9)})), 200);
    EXPECT_EQ(int_result(g.b.call("reward", {Value::integer(1)})), 10);
    EXPECT_TRUE(bool_result(g.b.call("claim", {p})));
    // The claimed day is recorded by the first claim, so the second pays nothing and the balance
    // stays at 200.
    EXPECT_FALSE(bool_result(g.b.call("claim", {p})));
    EXPECT_EQ(wallet_balance(g.b.w.world, g.b.ann), 200);
    EXPECT_EQ(player_key(g.b.w.world, g.b.ann, "streak.claimed_day"), Value::integer(100));

    // A payment that fails records nothing.
    StreakGame broke({}, 100, currency);
    // Taking the wallet away makes the payment fail while the streak itself is in order.
    const auto wallet = broke.b.w.kind("Wallet");
    ASSERT_TRUE(
        world::apply_world_op(broke.b.w.world, world::op::RemoveComponent{broke.b.ann, wallet}));
    // The failed payment comes back as an error, not as false, and the day stays unclaimed because
    // payment goes before the record.
    EXPECT_NE(error_of(broke.b.call("claim", {Value::entity(broke.b.ann)})), "");
    EXPECT_EQ(player_key(broke.b.w.world, broke.b.ann, "streak.claimed_day"), std::nullopt);
    EXPECT_TRUE(broke.b.names("StreakClaimed").empty());
}

TEST(Leaderboards, TheStreakWaitsForAClock) {
    Boards b;
    (void)apply_player_save(b.w.world, b.ann, PlayerSave{}, std::nullopt, 0);
    (void)b.call("setClock", {Value::integer(86399)});
    world::run_block_systems(b.w.world, 0);
    EXPECT_EQ(int_result(b.call("streak", {Value::entity(b.ann)})), 0);
    EXPECT_FALSE(bool_result(b.call("claim", {Value::entity(b.ann)})));
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `LeaderboardsSettings{}` reads what a game that sets
// nothing gets.
TEST(MadeSettings, Leaderboards) {
    // Changing a default in the table or in the struct alone makes this fail; the two have to
    // change together.
    EXPECT_EQ(LeaderboardsSettings{}, leaderboards_settings_table().defaults());
}

}  // namespace
}  // namespace morva::blocks
