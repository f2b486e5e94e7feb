// Random inputs to the build block: `build.items` values of any shape and component lines of
// any text (each decodes whole or not at all, and what decodes encodes back the same), and
// streams of random place, move and remove requests from several players into a real world
// (nothing crashes, no player owns more than the cap, every piece stays inside its owner's
// plot, and no player gets more than ten requests a second through).

#include <gtest/gtest.h>

#include <random>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/live/build_act.h"
#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/placeable_rows.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/live/tests/build_world.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

using namespace testing::values;

// Draws from a seeded engine, so a failing round comes back the same on the next run.
struct Random {
    std::mt19937 engine;
    // Gives 0 to n - 1; `n` must not be 0, since it is the divisor.
    std::uint32_t below(std::uint32_t n) { return engine() % n; }
    Value any(int depth = 0) {
        // Cases 6 and 7 both fall to the list in `default`. Past depth 3 only 0 to 5 can be drawn,
        // which ends the recursion.
        switch (below(depth > 3 ? 6 : 8)) {
            case 0:
                // Runs from -1 to 3, so an index can be negative or past a short list of names.
                return I(static_cast<std::int64_t>(below(5)) - 1);
            case 1:
                return S(below(2) ? "wall" : "");
            case 2:
                return V(below(9) - 4.0f, below(9) * 0.25f, 1e9f * static_cast<float>(below(2)));
            case 3:
                return F(0.5);
            case 4:
                return B(true);
            case 5:
                return E(below(3));
            default: {
                ValueList items;
                for (std::uint32_t i = below(4); i > 0; --i) items.push_back(any(depth + 1));
                return L(std::move(items));
            }
        }
    }
};

TEST(BuildRandom, BuildItemsDecodeWholeOrNotAtAll) {
    Random r{std::mt19937(3)};
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        // Mostly well-formed frames with random parts, so that decoding gets deep.
        ValueList names, items;
        for (std::uint32_t i = r.below(3); i > 0; --i) names.push_back(r.below(6) ? S("wall") : r.any(2));
        // An item's index is 0 to 2 while there are at most two names, so some otherwise
        // well-formed items point past the names.
        for (std::uint32_t i = r.below(4); i > 0; --i) {
            items.push_back(r.below(5) ? L({r.below(4) ? I(r.below(3)) : r.any(2),
                                            r.below(6) ? V(1, 2, 3) : r.any(2),
                                            r.below(6) ? V(0, 90, 0) : r.any(2)})
                                       : r.any(1));
        }
        const Value value = r.below(10) ? L({L(names), L(items)}) : r.any();
        auto records = decode_build_items(value);
        // A refusal is a valid answer to a malformed value; only what decodes has to survive the
        // round trip.
        if (!records) continue;
        ++decoded;
        // Records are compared, not values, because two encodings may differ and still mean the
        // same build, for example when the drawn names hold "wall" twice.
        EXPECT_EQ(decode_build_items(encode_build_items(*records)), records);
    }
    // Guards the test itself: if nearly every value were refused, the round trip would hardly be
    // checked.
    EXPECT_GT(decoded, 1000);
}

TEST(BuildRandom, ComponentLinesParseOrSayWhy) {
    Random r{std::mt19937(9)};
    // The last two bytes form one UTF-8 character but are drawn singly, so lines also hold broken
    // sequences.
    const std::string alphabet = "Ab=z1 _.\t-#x=eFalse\xc3\xa9";
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (std::uint32_t i = r.below(30); i > 0; --i) line += alphabet[r.below(alphabet.size())];
        auto parsed = parse_component_line(line);
        if (!parsed) {
            EXPECT_FALSE(parsed.error().empty()) << line;
            continue;
        }
        EXPECT_FALSE(parsed->component.empty());
        EXPECT_TRUE(parsed->component[0] >= 'A' && parsed->component[0] <= 'Z') << line;
    }
}

TEST(BuildRandom, RequestStreamsKeepTheRules) {
    // The cap is low so that the run can reach it and press against it.
    testing::BuildWorld f("max_per_player = 6");
    f.world.tick_hz = 20;
    const ScriptId ann = f.player("Ann", {-10, 0, -3}), bo = f.player("Bo", {10, 0, -3});
    claim_plot(f.world, ann, f.plot_a);
    claim_plot(f.world, bo, f.plot_b);
    for (ScriptId p : {ann, bo}) {
        f.set_coins(p, 1000);
        f.hold(p, "wall");
    }
    Random r{std::mt19937(17)};
    std::map<ScriptId, std::vector<std::uint32_t>> placed_ticks;
    for (std::uint32_t tick = 1; tick < 600; ++tick) {
        f.world.tick = tick;
        for (ScriptId p : {ann, bo}) {
            world::PlayerRecord* record = world::player_record_of(f.world, p);
            record->input = {};
            const std::vector<ScriptId> own = pieces_of(f.world, p);
            // Idle, place, move and remove are equally likely for each player on each tick.
            switch (r.below(4)) {
                case 0:
                    break;
                case 1: {
                    // Request positions are in thousandths of a metre: x spans -15 to 15 m and z
                    // -6 to 6 m, which covers both plots and ground outside them.
                    const std::int32_t x = static_cast<std::int32_t>(r.below(30000)) - 15000;
                    const std::int32_t z = static_cast<std::int32_t>(r.below(12000)) - 6000;
                    record->input.press = world::place_press(
                        {0, 0, {x, 500, z}, {static_cast<std::uint8_t>(r.below(4)),
                                              static_cast<std::uint8_t>(r.below(7)), 0}});
                    break;
                }
                case 2: {
                    // Without a piece of their own the player names an id from 0 to 39, which may
                    // be anything or nothing. Testing for empty first also keeps `below` from
                    // dividing by zero.
                    const ScriptId piece = own.empty() ? r.below(40) : own[r.below(own.size())];
                    record->input.press = world::place_press(
                        {1, piece, {static_cast<std::int32_t>(r.below(30000)) - 15000, 500, 0}, {0, 0, 0}});
                    break;
                }
                default:
                    record->input.press = world::remove_press(own.empty() ? r.below(40) : own[r.below(own.size())]);
            }
        }
        build_act(f.world);
        // The queue is emptied on every tick, so a placement is counted once and under the tick it
        // happened on.
        for (const BlockEvent& e : std::exchange(f.world.events, {})) {
            if (!build_context(f.world)->placed_event.matches(e)) continue;
            placed_ticks[*field_of(e.payload, &PieceChanged::player)].push_back(tick);
        }
        for (ScriptId p : {ann, bo}) {
            const std::vector<ScriptId> own = pieces_of(f.world, p);
            // Checked after every tick, so a cap exceeded only for a moment also fails.
            ASSERT_LE(own.size(), 6u);
            const ScriptId plot = *plot_of(f.world, p);
            for (const ScriptId piece : own) {
                const auto shape = *placeable_by_id(f.world, "wall");
                // The pose is rebuilt from the live transform; its half extents depend on the
                // rotation, so they are computed again before the plot check.
                PiecePose pose;
                pose.centre = world::transform_of(f.world, piece)->position;
                pose.rotation = world::transform_of(f.world, piece)->rotation;
                pose.half = enclosing_half(pose.rotation, shape.shape.size);
                ASSERT_TRUE(fits_plot(f.world, plot, shape.shape, pose)) << piece;
            }
        }
    }
    // At most ten admitted requests, hence placements, in any 20 ticks.
    for (const auto& [player, ticks] : placed_ticks) {
        // Compares each placement with the tenth before it, so any eleven in a row span at least
        // 20 ticks: after ten on ticks 1 to 10, the next may come on 21.
        for (std::size_t i = 10; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 10], 20u);
    }
    // Without a single placement the loop above would pass with nothing checked.
    EXPECT_FALSE(placed_ticks.empty());
}

}  // namespace
}  // namespace morva::blocks
