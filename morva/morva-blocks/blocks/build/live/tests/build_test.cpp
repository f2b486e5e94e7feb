// The build and plots blocks over a real world: settings and reasons, plot claims and releases
// (with the two blocks' events in order), spawning, placing with payment and the refusals,
// removing with refunds, the request gate, the per-tick system's requests and presses, the
// actions hook, the script calls, and builds saved relative to their plot and restored into
// another one.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/live/build_act.h"
#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/build/live/build_state.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/live/tests/build_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

// "block.Event": the names of a queued event, found through the world's declarations.
std::string event_text(const world::World& world, const BlockEvent& e) {
    const world::EventNames names = world::event_names(world, e);
    return std::string(names.block) + "." + std::string(names.event);
}

using namespace testing::values;
using testing::BuildWorld;


// Writes an id the way the fixture's event texts do, so expected lines can be put together from
// ids known only at run time.
std::string id(ScriptId v) { return "#" + std::to_string(v); }

// A pose resting on the ground at (x, z), no turn.
PiecePose ground_pose(const Placeable& p, float x, float z) {
    return pose_on_surface(p.shape, {x, 0, z}, 0, 0);
}

// The hand-written readers the settings table replaced, kept to check that both read alike.
BuildSettings former_build_settings(std::span<const Value> settings) {
    // A missing setting and one of another kind both give `otherwise`.
    auto flag_at = [&](std::size_t i, bool otherwise) {
        const bool* v = i < settings.size() ? settings[i].as_bool() : nullptr;
        return v ? *v : otherwise;
    };
    // These defaults stand unless a value of the right kind is found at the setting's position
    // below.
    BuildSettings s{true, 200, 2000, 12, 0.5, true, true, true, false};
    if (settings.size() > 0 && settings[0].as_bool()) s.plots = *settings[0].as_bool();
    if (settings.size() > 1 && settings[1].as_int()) s.max_per_player = *settings[1].as_int();
    if (settings.size() > 2 && settings[2].as_int()) s.max_world = *settings[2].as_int();
    if (settings.size() > 3 && settings[3].as_float()) s.range = *settings[3].as_float();
    if (settings.size() > 4 && settings[4].as_float()) s.remove_refund = *settings[4].as_float();
    s.auto_place = flag_at(5, true);
    s.auto_claim = flag_at(6, true);
    s.menu = flag_at(7, true);
    s.clear_on_leave = flag_at(8, false);
    return s;
}

PlotsSettings former_plots_settings(std::span<const Value> settings) {
    PlotsSettings s{true, true};
    if (settings.size() > 0 && settings[0].as_bool()) s.auto_claim = *settings[0].as_bool();
    if (settings.size() > 1 && settings[1].as_bool()) s.spawn_at_plot = *settings[1].as_bool();
    return s;
}

// The table holds the numbers to their declared ranges, where the former reader held none.
TEST(BuildSettings, TheTablesReadAsTheFormerReadersSaveTheDeclaredRanges) {
    testing::expect_readers_agree(build_settings_table(), former_build_settings,
                                  {"max_per_player", "max_world", "range", "remove_refund"});
    // Both of these settings are flags, so there is no ranged number to name as an exception.
    testing::expect_readers_agree(plots_settings_table(), former_plots_settings);
}

// A settings struct or record made without its table holds the declared defaults.
TEST(MadeSettings, Build) {
    EXPECT_EQ(BuildSettings{}, build_settings_table().defaults());
    EXPECT_EQ(BuildingRecord{}, BuildingRecord::table().defaults());
    EXPECT_EQ(PlaceableRow{}, PlaceableRow::table().defaults());
    // A row read from no values at all must come out as the defaults too, not only one made in
    // code.
    EXPECT_EQ(PlaceableRow{}, read_record<PlaceableRow>({}));
}

TEST(BuildSettings, ReadsAndReasons) {
    // This world has no build block. The settings still read as defaults with `plots` true, yet
    // `build_plots_on` is false because it also asks for the block's context.
    world::World bare = testing::save_world(testing::save_section());
    const BuildSettings none = build_settings(bare);
    EXPECT_TRUE(none.plots);
    EXPECT_EQ(build_limits(bare).max_world, 2000);
    EXPECT_FALSE(build_plots_on(bare));
    struct Case {
        const char* settings;
        std::int64_t max_world;
    };
    // Without plots the world limit is 200, whether `max_world` asks for 2048 or is left at its
    // default of 2000; with plots the 2048 stands.
    for (const Case c : {Case{"plots = false\nmax_world = 2048", 200}, Case{"plots = false", 200},
                         Case{"max_world = 2048", 2048}}) {
        BuildWorld f(c.settings);
        EXPECT_EQ(build_limits(f.world).max_world, c.max_world) << c.settings;
    }
    // Names match by exact text, so a capital letter is enough to find no reason.
    EXPECT_EQ(reason_from_name("Range"), std::nullopt);
    EXPECT_EQ(reason_from_name("visitor"), RefusalReason::visitor);
    // Goes from code to name and back for all ten reasons, which would fail if two shared a name.
    for (std::uint8_t code = 0; code < 10; ++code) {
        const auto reason = static_cast<RefusalReason>(code);
        EXPECT_EQ(reason_from_name(refusal_name(reason)), reason);
    }
}

TEST(Plots, ClaimsAndReleasesWithBothBlocksEvents) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann"), bo = f.player("Bo");
    // Drops what the joins fired, so the list compared below starts with the claims.
    f.take_events("plots");
    EXPECT_EQ(plot_order(f.world), (std::vector<ScriptId>{f.plot_a, f.plot_b}));
    // Naming no plot asks for the first free one in plot order.
    EXPECT_EQ(claim_plot(f.world, ann, std::nullopt), f.plot_a);
    // A player who owns a plot gets it back, whatever they name; a taken plot is refused.
    EXPECT_EQ(claim_plot(f.world, ann, f.plot_b), f.plot_a);
    EXPECT_EQ(claim_plot(f.world, bo, f.plot_a), std::nullopt);
    EXPECT_EQ(claim_plot(f.world, bo, std::nullopt), f.plot_b);
    EXPECT_EQ(plot_owner(f.world, f.plot_a), ann);
    std::vector<std::string> events;
    for (const BlockEvent& e : std::exchange(f.world.events, {}))
        events.push_back(event_text(f.world, e));
    // One queue holds both blocks' events, so this pins the order between them: the plots block
    // speaks first, then the build block, and `Restored` comes even when there was no saved build.
    EXPECT_EQ(events, (std::vector<std::string>{"plots.Claimed", "build.PlotClaimed", "build.Restored",
                                                "plots.Claimed", "build.PlotClaimed", "build.Restored"}));
    EXPECT_TRUE(release_plot(f.world, ann));
    // The second release finds no plot to give up and reports that.
    EXPECT_FALSE(release_plot(f.world, ann));
    events.clear();
    for (const BlockEvent& e : std::exchange(f.world.events, {}))
        events.push_back(event_text(f.world, e));
    // On release the order turns round: the build block's event comes before the plots block's
    // `Freed`.
    EXPECT_EQ(events, (std::vector<std::string>{"build.PlotReleased", "plots.Freed"}));
    EXPECT_EQ(plot_owner(f.world, f.plot_a), std::nullopt);
    // Parts by name, and the plot of a part.
    const ScriptId spawn = *world::entity_by_name(f.world, "plot-a-spawn");
    EXPECT_EQ(plot_part(f.world, f.plot_a, "spawn"), spawn);
    // The part belongs to plot A, so asking plot B for the same name finds nothing.
    EXPECT_EQ(plot_part(f.world, f.plot_b, "spawn"), std::nullopt);
    EXPECT_EQ(plot_of_part(f.world, spawn), f.plot_a);
    // An entity that is no part of a plot, such as a player, has no plot here.
    EXPECT_EQ(plot_of_part(f.world, ann), std::nullopt);
    // A leaving player's plot is free at once.
    world::leave_player(f.world, world::is_player(f.world, bo).second);
    EXPECT_EQ(plot_owner(f.world, f.plot_b), std::nullopt);
}

TEST(Plots, ScriptCalls) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann");
    auto call = [&](const char* fn, ValueList args) {
        return world::call_block_function(f.world, "plots", fn, args);
    };
    // One star unwraps the call's success and the other its optional return value. Numbers count
    // from 1 in plot order, so plot B is 2, and an entity that is no plot gives 0.
    EXPECT_EQ(**call("number", {E(f.plot_b)}), I(2));
    EXPECT_EQ(**call("number", {E(ann)}), I(0));
    EXPECT_EQ(**call("plot", {I(1)}), E(f.plot_a));
    // The inverse call counts from 1 as well, so 0 names no plot and gives a nil entity instead of
    // an error.
    EXPECT_EQ(**call("plot", {I(0)}), E(std::nullopt));
    // Each argument has its own error: here the player is valid and the second entity is no plot,
    // and in the next call the first entity is no player.
    EXPECT_EQ(call("claim", {E(ann), E(ann)}).error(),
              "plots.claim: entity " + std::to_string(ann) + " is not a Plot");
    EXPECT_EQ(call("claim", {E(f.plot_a), E(std::nullopt)}).error(),
              "entity " + std::to_string(f.plot_a) + " is not a player");
    EXPECT_EQ(**call("claim", {E(ann), E(f.plot_b)}), E(f.plot_b));
    EXPECT_EQ(**call("of", {E(ann)}), E(f.plot_b));
    EXPECT_EQ(**call("owner", {E(f.plot_b)}), E(ann));
    EXPECT_EQ(**call("part", {E(ann), S("spawn")}), E(std::nullopt));
    // She owned plot B since the claim above, so there was something to free and the answer is
    // true.
    EXPECT_EQ(**call("free", {E(ann)}), Value::boolean(true));
}

TEST(BuildPieces, SpawnedComponentsAndLines) {
    BuildWorld f("", R"(
[[placeables]]
id = "dropper"
shape = "cylinder"
size = [1, 2, 3]
components = ["Dropper value=5 every=2", "Part shape=sphere", "Dropper value=9", "Nothing x=1", "Dropper bad=1"]
)");
    (void)world::register_component(
        f.world.registry,
        {"Dropper",
         {schema::field("value", schema::FieldType::number(), Value::number(0)),
          schema::field("every", schema::FieldType::number(), Value::number(1)),
          schema::field("owner", schema::FieldType::entity(), E(std::nullopt)),
          schema::field("label", schema::FieldType::string(8), S("none"))},
         false,
         {}},
        std::nullopt);
    const ScriptId ann = f.player("Ann");
    const Placeable dropper = *placeable_by_id(f.world, "dropper");
    EXPECT_EQ(dropper.shape.size.x, 3);  // a cylinder's footprint is its larger side
    EXPECT_EQ(dropper.name, "Dropper");
    EXPECT_EQ(dropper.icon, "cube");
    const ScriptId piece = *spawn_piece(f.world, ann, dropper, ground_pose(dropper, -10, 0));
    // `Placed` holds the row's id and the placer, which is what removal and refunds go by later.
    EXPECT_EQ(world::record<PlacedRecord>(f.world, piece, f.kind("Placed")),
              (PlacedRecord{"dropper", ann}));
    // The first `Dropper` line wins, so value is 5 and not 9. `owner` is filled with the placer
    // although no line names it, and `label` keeps its registered default.
    EXPECT_EQ(world::get_component(f.world, piece, f.kind("Dropper")),
              (ValueList{Value::number(5), Value::number(2), E(ann), S("none")}));
    EXPECT_EQ(world::get_component(f.world, piece, f.kind("Part"))->at(0), Value::enumeration(2));
    // With plots every piece comes back with its player's save, so none carries `Saved`.
    EXPECT_FALSE(world::has_component(f.world, piece, f.kind("Saved")));

    // Without plots no build goes into a player's save, so the piece has to carry `Saved` itself.
    BuildWorld loose("plots = false");
    const ScriptId bo = loose.player("Bo");
    const Placeable wall = *placeable_by_id(loose.world, "wall");
    const ScriptId free_piece = *spawn_piece(loose.world, bo, wall, ground_pose(wall, 0, 0));
    EXPECT_TRUE(world::has_component(loose.world, free_piece, loose.kind("Saved")));
}

// Walks through the refusals by removing one obstacle at a time: first the missing plot, then the
// missing coins, then a taken spot and the distance.
TEST(BuildPieces, PlacingPaysOrIsRefused) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    const Placeable wall = *placeable_by_id(f.world, "wall");
    f.take_events("build");
    // No plot yet.
    EXPECT_EQ(place_piece(f.world, ann, wall, ground_pose(wall, -10, 0)).error(), RefusalReason::plot);
    // Ann has no coins yet either, so this also shows that the plot check comes before the
    // payment.
    EXPECT_EQ(f.take_events("build"), std::vector<std::string>{"Refused " + id(ann) + " wall plot"});
    claim_plot(f.world, ann, f.plot_a);
    f.take_events("build");
    EXPECT_EQ(place_piece(f.world, ann, wall, ground_pose(wall, -10, 0)).error(), RefusalReason::funds);
    // A wall costs 5, so 12 leaves 7. That is enough for another, so the later refusals cannot be
    // about funds.
    f.set_coins(ann, 12);
    auto piece = place_piece(f.world, ann, wall, ground_pose(wall, -10, 0));
    ASSERT_TRUE(piece);
    EXPECT_EQ(f.coins(ann), 7);
    // The queue was last emptied before the `funds` attempt, so that refusal is still in it ahead
    // of the placement.
    EXPECT_EQ(f.take_events("build"),
              (std::vector<std::string>{"Refused " + id(ann) + " wall funds",
                                        "Placed " + id(ann) + " " + id(*piece) + " wall"}));
    // The same spot again is blocked; out of reach is `range`.
    EXPECT_EQ(place_piece(f.world, ann, wall, ground_pose(wall, -10, 0)).error(), RefusalReason::blocked);
    // She now stands 28 m from the next spot while the default range is 12 m. That spot is free,
    // which rules out `blocked` as the reason.
    f.place(ann, {-10, 0, 30});
    EXPECT_EQ(place_piece(f.world, ann, wall, ground_pose(wall, -12, 2)).error(), RefusalReason::range);
}

TEST(BuildPieces, ASpawnRefusedAfterPaymentGivesThePaymentBack) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    claim_plot(f.world, ann, f.plot_a);
    // Exactly the price of one wall, so the payment succeeds and would leave nothing if it were
    // not given back.
    f.set_coins(ann, 5);
    const Placeable wall = *placeable_by_id(f.world, "wall");
    const PiecePose pose = ground_pose(wall, -10, 0);
    while (f.world.script_ids.size() < world::live_entity_limit) ASSERT_TRUE(world::spawn_entity(f.world, {}));
    f.take_events("build");
    // The placing checks and the payment pass, and only the spawn fails, because the world already
    // holds as many live entities as it allows.
    EXPECT_EQ(place_piece(f.world, ann, wall, pose).error(), RefusalReason::limit);
    EXPECT_EQ(f.coins(ann), 5);
    // The balance alone would look the same if nothing had been paid; the recorded calls show the
    // coins taken first and then returned.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"spend 5", "add 5"}));
    // No `Placed` goes out for the failed attempt, only the refusal.
    EXPECT_EQ(f.take_events("build"), std::vector<std::string>{"Refused " + id(ann) + " wall limit"});
}

TEST(BuildPieces, RemovingRefundsAndItsRefusals) {
    BuildWorld f("remove_refund = 0.5");
    const ScriptId ann = f.player("Ann", {-10, 0, -3}), bo = f.player("Bo", {-10, 0, 3});
    claim_plot(f.world, ann, f.plot_a);
    const Placeable wall = *placeable_by_id(f.world, "wall"), brick = *placeable_by_id(f.world, "brick");
    // `spawn_piece` takes no payment, so Ann stays at 0 coins and her balance below comes from
    // refunds alone.
    const ScriptId w = *spawn_piece(f.world, ann, wall, ground_pose(wall, -10, 0));
    const ScriptId b = *spawn_piece(f.world, ann, brick, ground_pose(brick, -12, 0));
    f.take_events("build");
    // Bo stands within reach of the wall, so ownership is what stops him, not distance.
    remove_by_player(f.world, bo, w);
    EXPECT_EQ(f.take_events("build"), std::vector<std::string>{"Refused " + id(bo) + " wall owner"});
    remove_by_player(f.world, ann, w);
    EXPECT_EQ(f.coins(ann), 2);  // floor(5 x 0.5)
    // Makes the bag refuse items. The piece must then stay in the world, or the player would lose
    // both the piece and its item.
    f.bag_full = true;
    remove_by_player(f.world, ann, b);
    EXPECT_TRUE(world::entity_exists(f.world, b));
    f.bag_full = false;
    remove_by_player(f.world, ann, b);
    // The brick is paid for with its item, so removing it returns that item and no coins.
    EXPECT_EQ(f.items_of(ann, "brick"), 1);
    // The attempt with the full bag leaves a refusal between the two removals and no `Removed` of
    // its own.
    EXPECT_EQ(f.take_events("build"),
              (std::vector<std::string>{"Removed " + id(ann) + " " + id(w) + " wall",
                                        "Refused " + id(ann) + " brick full",
                                        "Removed " + id(ann) + " " + id(b) + " brick"}));
    // A piece whose placer has left is anyone's: no refund, and `Removed` names the remover.
    const ScriptId left = *spawn_piece(f.world, ann, wall, ground_pose(wall, -10, 0));
    world::leave_player(f.world, world::is_player(f.world, ann).second);
    f.take_events("build");
    // The leave took Ann's pieces out with her plot; a loose one stays.
    EXPECT_FALSE(world::entity_exists(f.world, left));
    // Spawned for Bo and then given an owner id that names no entity, which is how a piece looks
    // once its placer is gone.
    const ScriptId loose = *spawn_piece(f.world, bo, wall, ground_pose(wall, 0, 5));
    world::set_component(f.world, loose, f.kind("Placed"),
                         record_values(PlacedRecord{"wall", 9999}));
    remove_by_player(f.world, bo, loose);
    EXPECT_EQ(f.take_events("build"), std::vector<std::string>{"Removed " + id(bo) + " " + id(loose) + " wall"});
    // Bo was never the owner, so he gets no part of the wall's price even with a refund share set.
    EXPECT_EQ(f.coins(bo), 0);
}

// Paying, consuming and refunding through the inventory and currency blocks themselves.
TEST(BuildPieces, PaymentsAndRefundsGoThroughTheRealEconomyBlocks) {
    // The last argument puts the real economy blocks into the world, and a refund share of 1 makes
    // every removal return the full price.
    BuildWorld f("remove_refund = 1", testing::placeable_rows, testing::build_scene, true);
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    claim_plot(f.world, ann, f.plot_a);
    auto call = [&](const char* block, const char* fn, ValueList args) {
        auto answer = world::call_block_function(f.world, block, fn, std::move(args));
        EXPECT_TRUE(answer) << block << "." << fn << ": " << (answer ? "" : answer.error());
        // A failed call or one without a value gives -1, which cannot be mistaken for an empty
        // balance or count.
        return answer && *answer ? **answer : Value::integer(-1);
    };
    auto balance = [&] { return *call("currency", "balance", {E(ann)}).as_int(); };
    // Pays for one wall and leaves 2, too little for a second.
    call("currency", "add", {E(ann), I(7)});
    const Placeable wall = *placeable_by_id(f.world, "wall"), brick = *placeable_by_id(f.world, "brick");
    auto piece = place_piece(f.world, ann, wall, ground_pose(wall, -10, 0));
    ASSERT_TRUE(piece);
    EXPECT_EQ(balance(), 2);
    EXPECT_EQ(place_piece(f.world, ann, wall, ground_pose(wall, -12, 0)).error(), RefusalReason::funds);
    // The refused attempt must not have taken the 2 coins that were there.
    EXPECT_EQ(balance(), 2);
    remove_by_player(f.world, ann, *piece);
    // The whole price comes back: 2 + 5 x 1 = 7.
    EXPECT_EQ(balance(), 7);
    // A consumed placeable takes its item from the bag, and removing gives it back.
    EXPECT_EQ(place_piece(f.world, ann, brick, ground_pose(brick, -12, 0)).error(), RefusalReason::funds);
    // The refused attempt above used the same pose, so the item in the bag is all that changes
    // before the next one succeeds. A missing item is refused with the same reason as missing
    // coins.
    call("inventory", "give", {E(ann), S("brick"), I(1)});
    auto laid = place_piece(f.world, ann, brick, ground_pose(brick, -12, 0));
    ASSERT_TRUE(laid);
    // Placing used up the one brick that was given.
    EXPECT_EQ(*call("inventory", "count", {E(ann), S("brick")}).as_int(), 0);
    remove_by_player(f.world, ann, *laid);
    EXPECT_EQ(*call("inventory", "count", {E(ann), S("brick")}).as_int(), 1);
}

TEST(BuildPieces, TheRequestGateAdmitsTenASecond) {
    BuildWorld f;
    // The gate's window is one second of ticks, here 30.
    f.world.tick_hz = 30;
    const ScriptId ann = f.player("Ann");
    std::vector<std::uint32_t> admitted;
    // Asks once on every tick, far more often than allowed, and so makes 31 requests in all.
    for (std::uint32_t tick = 0; tick <= 30; ++tick) {
        f.world.tick = tick;
        if (admit_build_request(f.world, ann)) admitted.push_back(tick);
    }
    // Ticks 0 to 9 fill the ten places and 10 to 29 are refused. At 30 the request of tick 0 has
    // left the window, which frees one place. Were refused requests counted, 30 would be refused
    // as well.
    EXPECT_EQ(admitted, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30}));
    EXPECT_FALSE(admit_build_request(f.world, 9999));
}

// Sets this tick's input of the player: the held actions of its list and a press.
void input(world::World& world, ScriptId player, std::vector<std::string> held,
           world::Press press = {}) {
    world::PlayerRecord* record = world::player_record_of(world, player);
    // The position of an action in this list is its bit in `held_actions`: rotate 1, remove 2,
    // build 4.
    record->action_ids = {"rotate", "remove", "build"};
    // Clears the whole input first, so nothing held or pressed on the tick before carries over.
    record->input = {};
    record->input.press = press;
    for (const std::string& action : held) {
        for (std::size_t k = 0; k < record->action_ids.size(); ++k) {
            // Holding rotate and build gives 1 + 4 = 5; a name that is not in the list sets no
            // bit.
            if (record->action_ids[k] == action) record->input.held_actions |= 1u << k;
        }
    }
}

TEST(BuildAct, PressesTurnTheGhostAndOpenTheMenuOnce) {
    BuildWorld f("", R"(
[[placeables]]
id = "wall"

[[placeables]]
id = "plank"
rotate = 0
)");
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    f.hold(ann, "wall");
    std::vector<int> turns;
    std::vector<std::string> opened;
    // `rotate` is held on even ticks and let go on odd ones, while `build` stays held throughout.
    for (int tick = 0; tick < 6; ++tick) {
        input(f.world, ann, tick % 2 == 0 ? std::vector<std::string>{"rotate", "build"}
                                          : std::vector<std::string>{"build"});
        build_act(f.world);
        turns.push_back(read_building(f.world, ann)->turn);
        for (const auto& e : f.take_events("build")) {
            if (e.starts_with("MenuOpened")) opened.push_back(e);
        }
    }
    // A turn comes only when `rotate` goes down, on ticks 0, 2 and 4, so each value shows twice.
    EXPECT_EQ(turns, (std::vector<int>{1, 1, 2, 2, 3, 3}));
    // Six ticks of holding `build` are a single press and open the menu once.
    EXPECT_EQ(opened.size(), 1u);
    // Another placeable starts at turn 0; `rotate` 0 never turns.
    f.hold(ann, "plank");
    input(f.world, ann, {"rotate"});
    build_act(f.world);
    EXPECT_EQ(read_building(f.world, ann)->turn, 0);
    EXPECT_EQ(read_building(f.world, ann)->placeable, "plank");
    // Putting the item away ends build mode.
    f.equip(ann, 0);
    input(f.world, ann, {});
    build_act(f.world);
    // With nothing placeable in hand the whole record is removed, so other players no longer see a
    // ghost.
    EXPECT_EQ(read_building(f.world, ann), std::nullopt);
}

// The plot-claim press goes through the press routing: the build block's handler labels it
// "Claim plot" while a free plot is aimed at, and `act` offers that plot on the press's tick only.
TEST(BuildAct, APressRoutedToThePlotHandlerOffersTheAimedPlot) {
    // Plot A's sign: a board standing 3 m ahead of a player at z = 8 who looks along -z.
    std::string scene = testing::build_scene;
    // The scene text is edited in place: the first match is plot A's component, which gains a
    // `sign` field naming the entity appended below.
    const std::string plot = "{\"Plot\": {\"size\": [8, 8, 8]}";
    scene.replace(scene.find(plot), plot.size(),
                  "{\"Plot\": {\"size\": [8, 8, 8], \"sign\": \"sign\"}");
    scene.replace(scene.rfind("]}"), 2,
                  ", {\"id\": \"sign\", \"components\": {\"Part\": {\"size\": [2, 3, 0.2]}, "
                  "\"Transform\": {\"position\": [-10, 1.5, 5]}}}]}");
    // The sign is 3 m ahead of Ann, inside the 6 m within which a plot is offered.
    BuildWorld f("auto_claim = false", testing::placeable_rows, scene);
    const ScriptId ann = f.player("Ann", {-10, 0, 8});
    world::PlayerRecord* record = world::player_record_of(f.world, ann);
    record->input = {};
    // The label is there before any press, because it depends only on where she aims.
    EXPECT_EQ(world::first_press_claim(f.world, ann), "Claim plot");
    f.take_events("build");
    std::vector<std::string> offered;
    for (int tick = 0; tick < 3; ++tick) {
        record->input.interact = 1;  // held: one press, routed on its first tick
        build_act(f.world);
        for (const auto& e : f.take_events("build")) offered.push_back(e);
        // The tick has to move on between rounds, since the routed press counts on its own tick
        // only.
        ++f.world.tick;
    }
    // Three ticks of holding give one offer. It names the plot and not the sign that was hit.
    EXPECT_EQ(offered, (std::vector<std::string>{"PlotOffered " + id(ann) + " " + id(f.plot_a)}));
    // A player who has a plot is offered none, and the handler claims nothing for it.
    ASSERT_TRUE(claim_plot(f.world, ann, f.plot_a));
    // The aim has not changed; owning a plot is enough to take the label away.
    EXPECT_EQ(world::first_press_claim(f.world, ann), std::nullopt);
}

// Runs one wall through its life with requests alone: placed, moved, refused for distance, then
// removed.
TEST(BuildAct, RequestsPlaceMoveAndRemove) {
    BuildWorld f("remove_refund = 1");
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    claim_plot(f.world, ann, f.plot_a);
    f.set_coins(ann, 10);
    // Place requests must name the row of the held item, so the wall has to be in hand first.
    f.hold(ann, "wall");
    f.take_events("build");
    // A request naming another row than the held one is ignored.
    input(f.world, ann, {}, world::place_press({0, 0, {-10000, 500, 0}, {1, 0, 0}}));
    build_act(f.world);
    // The mismatch passes in silence: there is not even a `Refused`.
    EXPECT_TRUE(f.take_events("build").empty());
    // Positions come in thousandths of a metre, so -10000 is x = -10 and 500 is a height of 0.5.
    input(f.world, ann, {}, world::place_press({0, 0, {-10000, 500, 0}, {0, 0, 0}}));
    build_act(f.world);
    const auto pieces = pieces_of(f.world, ann);
    ASSERT_EQ(pieces.size(), 1u);
    // One wall at 5 out of 10 coins; the ignored request cost nothing.
    EXPECT_EQ(f.coins(ann), 5);
    // A move of the piece to another spot of the plot.
    input(f.world, ann, {}, world::place_press({1, ScriptId(pieces[0]), {-11800, 500, 1000}, {0, 0, 1}}));
    build_act(f.world);
    EXPECT_EQ(world::transform_of(f.world, pieces[0])->position.x, -11.5f);  // snapped to the grid
    // A removal request out of reach, then in reach.
    f.place(ann, {-10, 0, 30});
    // The player stands at z = 30 for this one, so it is refused with `range` and the piece stays
    // for the second request.
    input(f.world, ann, {}, world::remove_press(pieces[0]));
    build_act(f.world);
    f.place(ann, {-10, 0, -3});
    input(f.world, ann, {}, world::remove_press(pieces[0]));
    build_act(f.world);
    EXPECT_FALSE(world::entity_exists(f.world, pieces[0]));
    // The full refund brings her back to 10, which also shows that moving the piece was free.
    EXPECT_EQ(f.coins(ann), 10);
    auto events = f.take_events("build");
    // `Restored` belongs to the plot claim and not to the requests tested here.
    std::erase_if(events, [](const std::string& e) { return e.starts_with("Restored"); });
    EXPECT_EQ(events, (std::vector<std::string>{
                          "Placed " + id(ann) + " " + id(pieces[0]) + " wall",
                          "Moved " + id(ann) + " " + id(pieces[0]) + " wall",
                          "Refused " + id(ann) + " wall range",
                          "Removed " + id(ann) + " " + id(pieces[0]) + " wall"}));
}

TEST(BuildAct, WithoutAutoARequestAsksTheScripts) {
    BuildWorld f("auto = false");
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    claim_plot(f.world, ann, f.plot_a);
    f.hold(ann, "wall");
    f.take_events("build");
    // Ann has no coins, yet no `funds` refusal follows: without `auto` the block passes the
    // request on and does not try to place.
    input(f.world, ann, {}, world::place_press({0, 0, {-10300, 500, 700}, {0, 0, 5}}));
    build_act(f.world);
    EXPECT_EQ(f.take_events("build"), std::vector<std::string>{"Requested " + id(ann) + " wall ? 1 0"});
    // Whether a piece appears is now up to the scripts, and none answers here.
    EXPECT_TRUE(pieces_of(f.world, ann).empty());
}

TEST(BuildAct, TheRemoveHoldTakesHalfASecond) {
    EXPECT_EQ(remove_hold_ticks(30), 15u);
    // Half of one tick would round down to 0 and remove at once, so the hold lasts at least one
    // tick.
    EXPECT_EQ(remove_hold_ticks(1), 1u);
    EXPECT_EQ(remove_hold_ticks(20), 10u);
}

TEST(BuildState, ActionsAndTheirKeys) {
    BuildWorld f;
    std::vector<dravo::package::ActionDef> actions;
    actions.push_back(dravo::package::new_action("jump"));
    // Takes the first key of `rotate`, which pushes it to its second choice.
    actions.back().key = U'r';
    // The list now has its own `remove`, so the block must not add another.
    actions.push_back(dravo::package::new_action("remove"));
    build_actions(f.world, actions);
    // The two given actions plus `rotate` and `build`, appended behind them.
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[2].id, "rotate");
    EXPECT_EQ(actions[2].key, U't');
    EXPECT_EQ(actions[3].id, "build");
    EXPECT_EQ(actions[3].key, U'b');
    BuildWorld quiet("menu = false");
    std::vector<dravo::package::ActionDef> none;
    build_actions(quiet.world, none);
    // Without the menu there is nothing for `build` to open, so only `rotate` and `remove` are
    // added.
    EXPECT_EQ(none.size(), 2u);
    BuildWorld empty("", "");
    std::vector<dravo::package::ActionDef> nothing;
    build_actions(empty.world, nothing);
    EXPECT_TRUE(nothing.empty());
}

TEST(BuildCalls, ScriptCallsAndTheirErrors) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    auto call = [&](const char* fn, ValueList args) {
        return world::call_block_function(f.world, "build", fn, args);
    };
    struct Case {
        const char* fn;
        ValueList args;
        std::string error;
    };
    // Each row pairs a call with its exact message. Face 300 has to be reported as 300: cut to 8
    // bits before the check it would read as 44.
    const Case errors[] = {
        {"place", {E(ann), S("nope"), V(0, 0, 0)}, "no placeable \"nope\""},
        {"place", {E(ann), S("wall"), V(0, 0, 0), I(0), I(9)}, "no face 9: 0 to 4"},
        {"place", {E(ann), S("wall"), V(0, 0, 0), I(0), I(300)}, "no face 300: 0 to 4"},
        {"menuPrice", {S("nope")}, "no placeable \"nope\" in [[placeables]]"},
        {"reasonText", {E(ann), S("wall"), S("Range")}, "no reason \"Range\""},
        {"count", {E(f.plot_a)}, "entity " + std::to_string(f.plot_a) + " is not a player"},
    };
    for (const Case& c : errors) {
        auto answer = call(c.fn, c.args);
        // An unexpected success becomes the text "no error", so a failure shows which call went
        // through.
        EXPECT_EQ(answer ? std::string("no error") : answer.error(), c.error) << c.fn;
    }
    EXPECT_EQ(**call("menuPrice", {S("wall")}), I(5));
    // The brick is paid for with its item, so it has no price to show and answers 0.
    EXPECT_EQ(**call("menuPrice", {S("brick")}), I(0));
    EXPECT_EQ(**call("menuCurrency", {}), S("coins"));
    EXPECT_EQ(**call("reasonText", {E(ann), S("wall"), S("plot")}), S("Claim a plot first"));
    // The `funds` text depends on how the row is paid for: a row that uses up its item says that
    // none is left instead of speaking of coins.
    EXPECT_EQ(**call("reasonText", {E(ann), S("brick"), S("funds")}), S("No brick left"));
    // The row "gone" does not exist, and the reason still gets its text.
    EXPECT_EQ(**call("reasonText", {E(ann), S("gone"), S("locked")}), S("Locked"));
    EXPECT_EQ(**call("menuEntry", {E(ann), S("wall")}), Value::list({S("Wall"), S("cube"), S("Each"), S("")}));
    // The third text gives the number in the bag for a row that uses up its item, and the fourth
    // explains why it cannot be chosen now.
    EXPECT_EQ(**call("menuEntry", {E(ann), S("brick")}),
              Value::list({S("Brick"), S("cube"), S("0 left"), S("No brick left")}));
    // `select` gives one of a priced placeable and equips it; a consumed one needs the item.
    EXPECT_EQ(**call("select", {E(ann), S("wall")}), Value::boolean(true));
    EXPECT_EQ(held_placeable_of(f.world, ann)->shape.id, "wall");
    // There is no brick in the bag, and `select` does not hand out items that placing would use
    // up.
    EXPECT_EQ(**call("select", {E(ann), S("brick")}), Value::boolean(false));
    // The refused selection left no trace: only the wall was given and equipped.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"give wall", "equip 1"}));
    // `place` with face -1 places on top; `remove` and `clear` take pieces without refunds.
    claim_plot(f.world, ann, f.plot_a);
    f.set_coins(ann, 10);
    const Value piece = **call("place", {E(ann), S("wall"), V(-10, 0.5f, 0), I(0), I(-1)});
    ASSERT_TRUE(piece.as_entity()->id);
    EXPECT_EQ(**call("count", {E(ann)}), I(1));
    EXPECT_EQ(**call("remove", {piece}), Value::boolean(true));
    // The first call destroyed the piece, so a second removal through the same id reports false.
    EXPECT_EQ(**call("remove", {piece}), Value::boolean(false));
    // 10 - 5 for placing, and nothing back, because removal by script pays no refund.
    EXPECT_EQ(f.coins(ann), 5);
}

// ---- persistence ----

TEST(BuildItems, EncodeAndDecode) {
    // Two walls around a crate let the encoding share a name; the numbers include negative ones
    // and zeros.
    const std::vector<PieceRecord> records = {{"wall", {500, 300, 4250}, {0, 45, 0}},
                                              {"crate", {-1, 0, 1}, {10, -90, 5}},
                                              {"wall", {0, 0, 0}, {0, 0, 0}}};
    const Value value = encode_build_items(records);
    // Each name is stored once, in order of first use, and pieces refer to it by index: 0, 1 and 0
    // here.
    EXPECT_EQ(value.as_list()->at(0), Value::list({S("wall"), S("crate")}));
    EXPECT_EQ(decode_build_items(value), records);
    struct Case {
        const char* what;
        Value value;
    };
    // Every case breaks one part of the format, and one bad part is enough to refuse the whole
    // value.
    const Case bad[] = {
        {"not a list", I(1)},
        {"one list", Value::list({Value::list({})})},
        {"index past the names", Value::list({Value::list({S("a")}), Value::list({Value::list({I(1), V(0, 0, 0), V(0, 0, 0)})})})},
        {"a name that is no text", Value::list({Value::list({I(3)}), Value::list({Value::list({I(0), V(0, 0, 0), V(0, 0, 0)})})})},
        {"an item of two values", Value::list({Value::list({S("a")}), Value::list({Value::list({I(0), V(0, 0, 0)})})})},
        {"a float index", Value::list({Value::list({S("a")}), Value::list({Value::list({Value::number(0), V(0, 0, 0), V(0, 0, 0)})})})},
    };
    for (const Case& c : bad) EXPECT_EQ(decode_build_items(c.value), std::nullopt) << c.what;
    // Two empty lists are a valid build without pieces, which must stay distinct from a value that
    // cannot be read.
    EXPECT_EQ(decode_build_items(Value::list({Value::list({}), Value::list({})})), std::vector<PieceRecord>{});
}

TEST(BuildPersist, ABuildFollowsItsPlayerFromPlotAToATurnedPlotB) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    claim_plot(f.world, ann, f.plot_a);
    const Placeable wall = *placeable_by_id(f.world, "wall");
    const ScriptId piece = *spawn_piece(f.world, ann, wall, ground_pose(wall, -8.5f, 2.5f));
    // `spawn_piece` does not mark the build as changed, and saving looks only at marked builds.
    mark_build_changed(f.world, ann);
    save_changed_builds(f.world);
    auto saved = decode_build_items(*player_key(f.world, ann, build_items_key));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    // Stored relative to the plot in thousandths of a metre: plot A is centred on x = -10, so -8.5
    // becomes 1500, and z = 2.5 becomes 2500.
    EXPECT_EQ((*saved)[0].position, (std::array<std::int32_t, 3>{1500, 500, 2500}));
    // Released: the piece leaves the world, the save keeps it.
    release_plot(f.world, ann);
    EXPECT_FALSE(world::entity_exists(f.world, piece));
    // The player has no pieces in the world now. Saving at this point must not replace the stored
    // build with an empty one.
    save_changed_builds(f.world);
    EXPECT_EQ(decode_build_items(*player_key(f.world, ann, build_items_key)), saved);
    // Claimed again as plot B, turned a quarter: the piece stands at the same place relative to
    // it.
    f.take_events("build");
    claim_plot(f.world, ann, f.plot_b);
    const auto back = pieces_of(f.world, ann);
    ASSERT_EQ(back.size(), 1u);
    const schema::Vec3 at = world::transform_of(f.world, back[0])->position;
    // The quarter turn carries the offset (1.5, 2.5) to (2.5, -1.5), so around plot B's centre at
    // x = 10 the wall stands at x = 12.5, z = -1.5.
    EXPECT_NEAR(at.x, 10 + 2.5f, 1e-3);
    EXPECT_NEAR(at.z, 0 - 1.5f, 1e-3);
    EXPECT_EQ(f.take_events("build"), (std::vector<std::string>{"PlotClaimed " + id(ann) + " " + id(f.plot_b),
                                                               "Restored " + id(ann) + " 1"}));
}

TEST(BuildPersist, ARestoreOverSeveralStepsWritesOnlyWhenDone) {
    // The cap is well above the number of records, so it cannot be what stops the restore early.
    BuildWorld f("max_per_player = 1000");
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    std::vector<PieceRecord> records;
    for (int i = 0; i < 130; ++i) {
        // Fills layers of 8 by 8 walls, 1 m apart: 130 make two full layers and 2 walls in a
        // third. The last, i = 129, is at x = -2500, y = 2500, z = -3500.
        records.push_back({"wall", {-3500 + (i % 8) * 1000, 500 + (i / 64) * 1000, -3500 + (i / 8 % 8) * 1000}, {0, 0, 0}});
    }
    records.push_back({"gone", {0, 500, 0}, {0, 0, 0}});        // its placeable left the table
    records.push_back({"wall", {50000, 500, 0}, {0, 0, 0}});    // outside the plot
    const Value value = encode_build_items(records);
    ASSERT_TRUE(set_player_key(f.world, ann, build_items_key, value));
    claim_plot(f.world, ann, f.plot_a);
    // The claim itself runs the first step, which brings 64 pieces; the rest wait for later steps.
    EXPECT_EQ(pieces_of(f.world, ann).size(), 64u);
    EXPECT_TRUE(build_restoring(f.world, ann));
    // Changes during the restore wait for it: the saved value stays whole.
    save_changed_builds(f.world);
    EXPECT_EQ(*player_key(f.world, ann, build_items_key), value);
    // These two steps bring the remaining 66 walls, reach the two records that cannot be placed,
    // and end the restore.
    restore_builds(f.world);
    restore_builds(f.world);
    EXPECT_EQ(pieces_of(f.world, ann).size(), 130u);
    EXPECT_FALSE(build_restoring(f.world, ann));
    auto events = f.take_events("build");
    // The count covers the pieces that were placed, without the two that were not.
    EXPECT_EQ(events.back(), "Restored " + id(ann) + " 130");
    save_changed_builds(f.world);
    // The two records that could not be placed stay in the save, after the live pieces.
    auto written = *decode_build_items(*player_key(f.world, ann, build_items_key));
    // 130 live pieces plus the 2 kept records.
    ASSERT_EQ(written.size(), 132u);
    EXPECT_EQ(written[130].placeable, "gone");
    EXPECT_EQ(written[131].position[0], 50000);
    // A second claim or Loaded while restored does nothing.
    restore_build(f.world, ann);
    EXPECT_EQ(pieces_of(f.world, ann).size(), 130u);
}

TEST(BuildPersist, AFullWorldKeepsTheRestInTheSave) {
    // Bo's 10 pieces leave room for 4 more in the whole world.
    BuildWorld f("max_world = 14");
    const ScriptId ann = f.player("Ann", {-10, 0, -3}), bo = f.player("Bo", {10, 0, -3});
    claim_plot(f.world, bo, f.plot_b);
    const Placeable wall = *placeable_by_id(f.world, "wall");
    // Sets the walls in rows of three, from x = 7.5 to 9.5 and from z = -2.5 to 0.5.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(spawn_piece(f.world, bo, wall, ground_pose(wall, 7.5f + i % 3, -2.5f + i / 3)));
    std::vector<PieceRecord> records;
    for (int i = 0; i < 10; ++i) records.push_back({"wall", {-3500 + i * 700, 500, 0}, {0, 0, 0}});
    ASSERT_TRUE(set_player_key(f.world, ann, build_items_key, encode_build_items(records)));
    claim_plot(f.world, ann, f.plot_a);
    // 14 - 10 = 4 of Ann's ten saved walls find room.
    EXPECT_EQ(pieces_of(f.world, ann).size(), 4u);
    save_changed_builds(f.world);
    auto written = *decode_build_items(*player_key(f.world, ann, build_items_key));
    // The 4 live walls and the 6 without room together make the full build again, so a crowded
    // world costs the player nothing.
    EXPECT_EQ(written.size(), 10u);
    // The records without room follow the live pieces in their old order, so the fifth one is
    // next.
    EXPECT_EQ(written[4], records[4]);
}

TEST(BuildPersist, NothingIsWrittenBeforeTheRestoreOrWithoutPlots) {
    BuildWorld f;
    const ScriptId ann = f.player("Ann", {-10, 0, -3});
    ASSERT_TRUE(set_player_key(f.world, ann, build_items_key, encode_build_items({{"wall", {0, 500, 0}, {0, 0, 0}}})));
    // Marked before any plot: the saved build is not replaced by an empty one.
    mark_build_changed(f.world, ann);
    save_changed_builds(f.world);
    // The mark alone does not lead to a write: until the build has been restored, the stored one
    // counts as the truth.
    EXPECT_EQ(decode_build_items(*player_key(f.world, ann, build_items_key))->size(), 1u);

    BuildWorld loose("plots = false");
    const ScriptId bo = loose.player("Bo");
    mark_build_changed(loose.world, bo);
    save_changed_builds(loose.world);
    // With plots off the key is not written at all, not even as an empty build.
    EXPECT_EQ(player_key(loose.world, bo, build_items_key), std::nullopt);
}

TEST(BuildPersist, TheSaveLoadingAfterTheClaimRestoresThen) {
    BuildWorld f;
    const ScriptId ann = testing::join(f.world, "Ann");
    f.place(ann, {-10, 0, -3});
    // Set before the claim, so that the claim finds the save still loading and must put the
    // restore off.
    set_save_pending(f.world, ann, true);
    claim_plot(f.world, ann, f.plot_a);
    // The plot is hers already, but her build must not count as restored, or an empty one could be
    // saved over it.
    EXPECT_FALSE(build_restored(f.world, ann));
    PlayerSave save;
    save.keys = {{build_items_key, encode_build_items({{"wall", {0, 500, 0}, {0, 0, 0}}})}};
    ASSERT_TRUE(apply_player_save(f.world, ann, save, std::nullopt, 0));
    // The build block's event hook hears `Loaded` at the end of the world step.
    const BlockConfig* build = world::block_entry(f.world, "build");
    // The events are moved out first, so what the hook fires during the restore goes into a fresh
    // queue and not into the list being read.
    const std::vector<BlockEvent> events = std::exchange(f.world.events, {});
    build->descriptor.on_events(f.world, events);
    // `Loaded` alone brought the wall back, with no second claim.
    EXPECT_EQ(pieces_of(f.world, ann).size(), 1u);
}

}  // namespace
}  // namespace morva::blocks
