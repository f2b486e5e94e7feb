// The prediction correction tally: snaps, bumps, episodes, causes, and the report texts.

#include "morva/morva-playtest/tally/prediction.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/world.h"

namespace morva::playtest {
namespace {

using schema::Value;
// The id handed to note_tick_events and the first payload value that event() writes, so the events
// queued in these tests belong to the watched bot.
constexpr std::uint32_t bot = 7;

// The tally's events at made-up places of a block list, and the world's action names.
const PredictionEvents watched = [] {
    // The tests tell events apart by these pairs, so each one must differ. Handles not set here,
    // such as sat and used, stay at their default.
    PredictionEvents e;
    e.respawned = {1, 0};
    e.damaged = {1, 1};
    e.cast = {2, 0};
    e.refused = {2, 1};
    e.applied = {2, 2};
    e.expired = {2, 3};
    return e;
}();
// The position in this list is the action's id: press("dash") becomes event 3 of the action
// events. Reordering is harmless to press(), which looks the index up by name.
const std::vector<std::string> actions{"jump", "primary", "interact", "dash", "wave"};

// The bot's entity comes first and the extras follow, so event(watched.cast, {"dash"}) carries
// entity 7 and then the string "dash".
blocks::BlockEvent event(world::EventHandle handle, schema::ValueList extra = {}) {
    schema::ValueList payload = {Value::entity(bot)};
    for (auto& v : extra) payload.push_back(std::move(v));
    return handle.queued(std::move(payload));
}

// The name must be in the list above: std::find returns the end for an unknown one, which would
// give id 5, one past the last action.
blocks::BlockEvent press(std::string_view action) {
    const auto id = std::find(actions.begin(), actions.end(), action) - actions.begin();
    return event({world::action_events, static_cast<std::uint32_t>(id)});
}

// A snapshot whose client figures grew by one correction of `metres`.
void correction(PredictionTally& t, std::uint32_t tick, float metres) {
    // Client figures are running totals, so each snapshot builds on the last one the tally stored.
    // Starting from zero would make the totals fall between snapshots instead of growing by one
    // correction.
    ClientFigures f = t.previous;
    f.corrections += 1;
    f.distance += metres;
    f.moves += 10;
    note_snapshot(t, tick, f);
}

// Each watched event is found in the full block list, by its declaration's tag or name.
TEST(PredictionEvents, EveryWatchedEventIsFoundInTheCatalog) {
    std::vector<blocks::BlockConfig> configs;
    for (blocks::BlockDescriptor& d : blocks::core_and_catalog()) {
        configs.push_back(blocks::BlockConfig{std::move(d), {}, {}});
    }
    const PredictionEvents found = find_prediction_events(configs);
    struct Row {
        // A pointer to member lets one row name both the field to check and the block and event it
        // should have come from.
        world::EventHandle PredictionEvents::*handle;
        const char* block;
        const char* event;
    };
    const Row rows[] = {
        {&PredictionEvents::respawned, "health", "Respawned"},
        {&PredictionEvents::damaged, "health", "Damaged"},
        {&PredictionEvents::sat, "emotes", "Sat"},
        {&PredictionEvents::stood, "emotes", "Stood"},
        {&PredictionEvents::spawned, "spawning", "Spawned"},
        {&PredictionEvents::entered, "vehicles", "Entered"},
        {&PredictionEvents::exited, "vehicles", "Exited"},
        {&PredictionEvents::cast, "abilities", "Cast"},
        {&PredictionEvents::refused, "abilities", "Refused"},
        {&PredictionEvents::applied, "abilities", "Applied"},
        {&PredictionEvents::expired, "abilities", "Expired"},
        {&PredictionEvents::used, "inventory", "Used"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(found.*row.handle, world::find_block_event(configs, row.block, row.event))
            << row.block << "." << row.event;
        // Two lookups that both gave the default handle would pass the equality check above, so
        // the handle must also differ from the default.
        EXPECT_NE(found.*row.handle, world::EventHandle{}) << row.block << "." << row.event;
    }
}

TEST(PredictionTally, CorrectionsAfterARespawnAreSnapsForFifteenTicks) {
    // The window includes its last tick: after a respawn at tick 100, a correction at 115 is a
    // snap and one at 116 is an ordinary correction.
    for (const auto& [gap, snaps, corrections] :
         std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{{15, 1, 0},
                                                                              {16, 0, 1}}) {
        PredictionTally t;
        note_tick_events(t, watched, actions, 100, bot, {Vec3{0, 1, 0}, {}},
                         {event(watched.respawned)});
        correction(t, 100 + gap, 0.3f);
        EXPECT_EQ(t.summary.snaps, snaps) << gap;
        EXPECT_EQ(t.summary.corrections, corrections) << gap;
    }
}

TEST(PredictionTally, NearbyCorrectionsFormOneEpisode) {
    PredictionTally t;
    // Ticks 10, 11 and 13 join into one episode, while the 17 ticks before 30 start a second. An
    // episode adds its largest correction rather than the sum, so the distance is 0.5 + 0.4 = 0.9
    // m, not 1.2 m. Moves are summed over all four snapshots.
    correction(t, 10, 0.2f);
    correction(t, 11, 0.5f);
    correction(t, 13, 0.1f);
    correction(t, 30, 0.4f);
    EXPECT_EQ(t.summary.corrections, 2u);
    EXPECT_NEAR(t.summary.distance, 0.9f, 1e-5f);
    EXPECT_NEAR(t.summary.longest, 0.5f, 1e-5f);
    EXPECT_EQ(t.summary.moves, 40u);
}

TEST(PredictionTally, ABumpCountsOnceWhileItLasts) {
    PredictionTally t;
    // Another bot stays within a metre from tick 50 to 55.
    for (std::uint32_t tick = 50; tick <= 55; ++tick) {
        // The tick's neighbours are noted before its correction, so the tally already knows of the
        // contact when the snapshot arrives. The corrections at 53 and 55 then fall under one
        // bump.
        note_tick_events(t, watched, actions, tick, bot, {Vec3{0, 1, 0}, {Vec3{1, 1, 0}}}, {});
        if (tick == 53 || tick == 55) correction(t, tick, 0.3f);
    }
    EXPECT_EQ(t.summary.bumps, 1u);
    EXPECT_EQ(t.summary.corrections, 0u);
    correction(t, 59, 0.3f);  // the last bump was at 55: too long ago
    EXPECT_EQ(t.summary.corrections, 1u);
    // A moving vehicle touching the bot bumps it too.
    PredictionTally v;
    note_vehicle_touches(v, 80, {Vec3{0, 1, 0}, false, 0}, {{true, 9, Vec3{2, 1, 0}, 2, 2, false}});
    // Repeating the touch for the same tick must not add a second entry to the recent bumps.
    note_vehicle_touches(v, 80, {Vec3{0, 1, 0}, false, 0}, {{true, 9, Vec3{2, 1, 0}, 2, 2, false}});
    EXPECT_EQ(v.recent_bumps.size(), 1u);
    // With the vehicle's first flag false, the same vehicle in the same place leaves the list as
    // it was.
    note_vehicle_touches(v, 81, {Vec3{0, 1, 0}, false, 0},
                         {{false, 9, Vec3{2, 1, 0}, 2, 2, false}});
    EXPECT_EQ(v.recent_bumps.size(), 1u);
}

TEST(PredictionTally, CausesAndWhichActionsCount) {
    PredictionTally t;
    // "jump" is no action; an action named like the tick's cast is the ability.
    note_tick_events(t, watched, actions, 10, bot, {Vec3{0, 1, 0}, {}},
                     {press("jump"), press("dash"), event(watched.cast, {Value::string("dash")})});
    // Three events went in and one press is counted: the jump is dropped, and the dash press and
    // the dash cast are the same key press seen twice.
    EXPECT_EQ(t.summary.casts, 1u);
    EXPECT_EQ(t.summary.actions, 0u);
    correction(t, 20, 0.3f);
    EXPECT_EQ(t.summary.after_cast, 1u);
    note_tick_events(t, watched, actions, 40, bot, {Vec3{0, 1, 0}, {}}, {press("wave")});
    correction(t, 45, 0.3f);
    note_tick_events(t, watched, actions, 100, bot, {Vec3{0, 1, 0}, {}}, {event(watched.applied)});
    correction(t, 115, 0.3f);
    // This comes 100 ticks after the last event, so no cause claims it and it ends up as "other"
    // in the line below. The earlier gaps of 10, 5 and 15 ticks still found their causes.
    correction(t, 200, 0.3f);
    EXPECT_EQ(t.summary.actions, 1u);
    EXPECT_EQ(t.summary.after_action, 1u);
    EXPECT_EQ(t.summary.after_status, 1u);
    EXPECT_EQ(cause_line(t.summary),
              "1 after the bot's own cast, 1 after its own action, 0 after its own item use, 0 "
              "after a hit on it, 1 after a status started or ended on it, 1 other");
    EXPECT_EQ(own_presses_line(t.summary),
              std::optional<std::string>("1 casts, 1 actions, 0 item uses"));
}

TEST(PredictionTally, FixesAndJank) {
    PredictionSummary s;
    // A fix needs both enough corrections and a large enough share of the casts: 2 of 2 is too
    // few, 3 of 20 (15%) gives nothing, and 5 of 20 (25%) is reported.
    s.casts = 2;
    s.after_cast = 2;
    EXPECT_TRUE(prediction_fixes(s).empty());
    s.casts = 20;
    s.after_cast = 3;
    EXPECT_TRUE(prediction_fixes(s).empty());
    s.after_cast = 5;
    ASSERT_EQ(prediction_fixes(s).size(), 1u);
    // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(prediction_fixes(s)[0].rfind("5 corrections after the bot's own casts: give", 0), 0u);

    PredictionSummary j;
    // At 10 corrections a minute the mean decides: 4 m over 10 is 40 cm and passes, 6 m over 10 is
    // 60 cm and is reported.
    j.seconds = 60;
    j.corrections = 10;
    j.distance = 4.0f;
    EXPECT_EQ(jank_finding(j), std::nullopt);
    j.distance = 6.0f;
    ASSERT_TRUE(jank_finding(j));
    EXPECT_EQ(
        jank_finding(j)->rfind("the bots' own screens would jank: snapshots corrected a bot's "
                               "predicted moves 10 times a minute (mean 60 cm).",
                               0),
        0u);
    // Frequency is enough by itself: 13 a minute is reported although the mean is under 1 cm.
    j.corrections = 13;
    j.distance = 0.1f;
    EXPECT_TRUE(jank_finding(j));
    PredictionSummary none;
    // With no corrections the mean has nothing to divide by and must print as 0, and with no
    // presses there is no line at all.
    none.seconds = 30;
    none.moves = 900;
    EXPECT_EQ(prediction_line(none),
              "0.0 corrections a minute over 30 s (900 moves), mean 0 cm, longest 0.00 m; 0 snaps "
              "(respawns, teleports); 0 bumps (another player within 1.5 m, or under or on it, or "
              "a moving vehicle touching it)");
    EXPECT_EQ(own_presses_line(none), std::nullopt);
}

}  // namespace
}  // namespace morva::playtest
