// Taps, drags and building on a mirror world with real physics: input sequences of taps,
// drag pointers and presses become the events the frame sends.

#include <gtest/gtest.h>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-client/input/client_build.h"
#include "morva/morva-client/input/taps.h"
#include "morva/morva-client/session.h"
#include "morva/morva-client/tests/manifest_world.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace world;
using namespace world::testing;

// The drag block (also in play views), inventory and build with two placeables.
const char* manifest_text = R"(name = "Pointers"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.drag]
version = "1"
[blocks.drag.settings]
play = true
[blocks.inventory]
version = "1"
[blocks.build]
version = "1"
[[placeables]]
id = "wall"
rotate = 90
[[placeables]]
id = "door"
rotate = 45
)";

struct PointerWorld {
    ClientWorld cw{make()};
    ScriptId player = 0;
    ControlInput input, previous;

    static World make() { return client::testing::mirror_world_from(manifest_text); }

    PointerWorld() {
        auto joined = join_player_entity(cw.world, "ann");
        EXPECT_TRUE(joined);
        player = joined->second;
        cw.local_player = player;
        cw.world.store.insert(*entity_by_id(cw.world, player), Transform{{0, 0, 0}, Quat{}});
        // A camera 10 m up looking straight down, 90 degrees of view over 100 x 100 pixels.
        cw.pointer.camera.view = CameraView{0, 0, {0, 10, 0}, 0, -1.5707963f, 1.5707963f};
        cw.pointer.camera.viewport = {100, 100};
        cw.sent_actions = {"rotate", "remove"};
        input.tick = 40;
    }

    ScriptId part(Vec3 at, Vec3 size) {
        ScriptId id = *allocate_script_id(cw.world);
        EXPECT_TRUE(spawn_with_id(cw.world, id));
        cw.world.store.insert(*entity_by_id(cw.world, id), Transform{at, Quat{}});
        Part p;
        p.size = size;
        cw.world.store.insert(*entity_by_id(cw.world, id), p);
        scene::build_parts(cw.world, id);
        return id;
    }

    void set(ScriptId id, const char* kind_name, ValueList values) {
        const auto k = component_by_name(cw.world.registry, kind_name);
        ASSERT_TRUE(k) << kind_name;
        set_component(cw.world, id, *k, std::move(values));
    }

    void hold(const char* item) {
        set(player, "Inventory", {L({S(item)}), L({I(1)}), I(1), I(0), I(-1)});
    }

    // One frame: the events it sends, oldest first (the input's own, then the queue's).
    std::vector<Press> frame(bool free_view, std::uint32_t actions = 0, std::uint8_t primary = 0) {
        previous = input;
        input.press = Press{};
        input.held_actions = actions;
        input.primary = primary;
        cw.event_queue.clear();
        build_step(cw, input, previous, free_view);
        pointer_step(cw, input, free_view, cw.build.held_placeable.has_value());
        std::vector<Press> out;
        if (input.press.kind != no_press) out.push_back(input.press);
        out.insert(out.end(), cw.event_queue.begin(), cw.event_queue.end());
        return out;
    }
};

TEST(Taps, FreeAndPlayViewTaps) {
    PointerWorld p;
    const ScriptId floor = p.part({3, -0.5f, 0}, {4, 1, 4});  // within drag reach
    // Free view, the sky under the pointer: the point where the ray passes the player, the
    // normal back along the ray, no entity.
    p.cw.pointer.gesture_taps = {{0, 0, 0, 0}, {50, 50, 0, 1}};
    auto sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    auto tap = read_tap(sent[0]);
    ASSERT_TRUE(tap);
    EXPECT_FALSE(tap->entity);
    EXPECT_EQ(tap->point, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(tap->normal, (std::array<std::int16_t, 3>{0, 1000, 0}));
    EXPECT_EQ(tap->button, 1);
    EXPECT_TRUE(p.cw.pointer.gesture_taps.empty());

    // Play view: a tap on the floor names it at the hit point; on the sky nothing is sent.
    p.cw.pointer.camera.view.position = {3, 10, 0};
    p.cw.pointer.play_taps = {{50, 50, 0, 0}};
    sent = p.frame(false);
    ASSERT_EQ(sent.size(), 1u);
    tap = read_tap(sent[0]);
    EXPECT_EQ(tap->entity, floor);
    EXPECT_EQ(tap->point, (std::array<std::int32_t, 3>{3000, 0, 0}));
    EXPECT_EQ(tap->normal, (std::array<std::int16_t, 3>{0, 1000, 0}));
    p.cw.pointer.camera.view.position = {-50, 10, -50};
    p.cw.pointer.play_taps = {{50, 50, 0, 0}};
    EXPECT_TRUE(p.frame(false).empty());
    // A draggable under the tap is the drag's, not a tap.
    p.cw.pointer.camera.view.position = {3, 10, 0};
    p.set(floor, "Draggable", {S("crate")});
    p.cw.pointer.play_taps = {{50, 50, 0, 0}};
    EXPECT_TRUE(p.frame(false).empty());
    // Without a camera nothing is sent.
    p.cw.pointer.camera.view.projection = 2;
    p.cw.pointer.gesture_taps = {{50, 50, 0, 0}};
    EXPECT_TRUE(p.frame(true).empty());
}

TEST(Drags, UpdatesPacedByMovementAndTargets) {
    PointerWorld p;
    const ScriptId crate = p.part({0, 0.5f, 0}, {1, 1, 1});
    p.set(crate, "Draggable", {S("crate")});
    const ScriptId bin = p.part({3, -0.5f, 0}, {2, 1, 2});
    p.set(bin, "DropTarget", {L({})});
    DragState& d = p.cw.pointer.drag;
    auto start = [&] {
        d = DragState{};
        d.sent = 0;
        d.entity = crate;
        d.pointer_x = 50;
        d.pointer_y = 50;
        d.lifted = 0;  // free view: held at the crate's depth
        d.phase = 255;
    };
    start();
    // A drag that never moves sends at once, then nothing while the target stays the same.
    auto sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    auto drag = read_drag(sent[0]);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->dragged, crate);
    EXPECT_FALSE(drag->drop_target);
    EXPECT_EQ(drag->point, (std::array<std::int32_t, 3>{0, 500, 0}));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.frame(true).empty());
    // Over the bin: sent at once.
    d.pointer_x = 65;  // the ray passes 3 m over, through the bin
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(read_drag(sent[0])->drop_target, bin);
    // Moving within the bin's reach: at most every third frame at 30 Hz.
    int sends = 0;
    for (int i = 0; i < 9; ++i) {
        d.pointer_x = 65 + (i % 2 == 0 ? 1.0f : -1.0f);
        sends += static_cast<int>(p.frame(true).size());
    }
    EXPECT_EQ(sends, 3);
    // Released: the release code with the points; then no drag.
    d.phase = 7;
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(read_drag(sent[0])->phase, 7);
    EXPECT_EQ(d.sent, 2u);
    EXPECT_TRUE(p.frame(true).empty());

    // A drag cancelled before any update sends nothing; one cancelled later sends phase 2.
    start();
    d.phase = 2;
    EXPECT_TRUE(p.frame(true).empty());
    start();
    p.frame(true);
    d.lifted = 1;  // a play-view drag seen in free view is cancelled
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(read_drag(sent[0])->phase, 2);
    EXPECT_FALSE(read_drag(sent[0])->point);
}

TEST(Building, TurnsSelectionsAndPutAway) {
    PointerWorld p;
    p.part({0, -0.5f, 0}, {40, 1, 40});  // the ground, top at y = 0
    p.hold("wall");
    const std::uint32_t rotate = 0b01, remove = 0b10;
    // Four presses of "rotate" with 4 steps come back to 0.
    for (int i = 1; i <= 4; ++i) {
        p.frame(false, rotate);
        EXPECT_EQ(p.cw.build.rotate_step, i % 4);
        p.frame(false, 0);
    }
    p.frame(false, rotate);
    EXPECT_EQ(p.cw.build.rotate_step, 1);
    p.hold("door");  // another placeable: back to 0
    p.frame(false);
    EXPECT_EQ(p.cw.build.rotate_step, 0);
    EXPECT_EQ(p.cw.build.held_placeable, "door");

    // Two own pieces and another player's under the camera (straight down from x).
    auto piece = [&](float x, ScriptId owner) {
        const ScriptId id = p.part({x, 0.5f, 0}, {1, 1, 1});
        p.set(id, "Placed", {S("wall"), Ent(owner)});
        return id;
    };
    const ScriptId mine = piece(0, p.player), also_mine = piece(3, p.player),
                   theirs = piece(-3, 999);
    auto tap_at = [&](float x, std::uint8_t held = 0, std::uint8_t button = 0) {
        p.cw.pointer.gesture_taps.push_back({50 + x * 5, 50, held, button});  // 10 m up: 5 px/m
    };
    tap_at(0);
    EXPECT_TRUE(p.frame(true).empty());
    EXPECT_EQ(p.cw.build.selection, mine);
    tap_at(0);
    p.frame(true);
    EXPECT_FALSE(p.cw.build.selection);  // tapped again: let go
    tap_at(0);
    tap_at(3);
    p.frame(true);
    EXPECT_EQ(p.cw.build.selection, also_mine);
    // "remove" removes the selected piece.
    auto sent = p.frame(true, remove);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, static_cast<std::int32_t>(PressKind::BuildExtra));
    EXPECT_FALSE(p.cw.build.selection);
    // Another player's piece is a placement on that spot.
    tap_at(-2.8f);
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    auto place = read_place(sent[0]);
    EXPECT_EQ(place->moving, 0);
    // The ray passes through the pieces to the ground; the 1 m door snaps to the 1 m grid.
    EXPECT_EQ(place->point, (std::array<std::int32_t, 3>{-2500, 500, -500}));
    EXPECT_EQ(place->orientation, (std::array<std::uint8_t, 3>{1, 0, 0}));
    // A held tap waits for the next primary press; a cancel tap clears it.
    tap_at(8, 1);
    EXPECT_TRUE(p.frame(true).empty());
    EXPECT_TRUE(p.cw.build.pending_ray);
    tap_at(8, 0, 5);
    EXPECT_TRUE(p.frame(true).empty());
    EXPECT_FALSE(p.cw.build.pending_ray);
    tap_at(8.2f, 1);
    p.frame(true);
    sent = p.frame(true, 0, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(read_place(sent[0])->point, (std::array<std::int32_t, 3>{8500, 500, -500}));
    // Moving the selected piece: the next placement names it.
    tap_at(0);
    tap_at(8);
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(read_place(sent[0])->moving, 1);
    EXPECT_EQ(read_place(sent[0])->piece, mine);
    EXPECT_FALSE(p.cw.build.selection);
    // A cancel tap with nothing pending puts the piece away once; later taps are ignored.
    tap_at(8, 0, 5);
    tap_at(8, 0, 5);
    tap_at(0);
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, static_cast<std::int32_t>(PressKind::Equip));
    ASSERT_TRUE(p.cw.build.put_away);
    EXPECT_EQ(p.cw.build.put_away->seq, 40u);
    EXPECT_FALSE(p.cw.build.selection);
    // Until the server takes it, free building is off and taps are plain taps.
    tap_at(0);
    sent = p.frame(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, static_cast<std::int32_t>(PressKind::Tap));
    settle_put_away(p.cw, 39);
    EXPECT_TRUE(p.cw.build.put_away);
    settle_put_away(p.cw, 40);
    EXPECT_FALSE(p.cw.build.put_away);
    // Play view: no selection; the primary press places the ghost where the player aims.
    tap_at(0);
    p.frame(true);
    p.frame(false, 0, 0);
    EXPECT_FALSE(p.cw.build.selection);
    PlayerRecord* record = player_record_of(p.cw.world, p.player);
    ASSERT_TRUE(record);
    record->input.pitch = -0.6f;  // looking down at the ground ahead
    sent = p.frame(false, 0, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(read_place(sent[0])->point[1], 500);
    (void)theirs;
}

}  // namespace
}  // namespace morva::client
