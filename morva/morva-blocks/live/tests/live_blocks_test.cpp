#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/blocks/stock3d/stock3d_block.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/host_hooks.h"
#include "morva/morva-blocks/tests/declaration_text.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks {
namespace {

using testing::declaration_text;
using testing::declarations_text;
using testing::read_golden;

void expect_golden(const std::string& got, const std::string& name) {
    if (std::getenv("TOVLEN_UPDATE_GOLDEN")) {
        std::ofstream(std::string(TOVLEN_SOURCE_DIR) + "/morva/morva-blocks/tests/" + name,
                      std::ios::binary)
            << got;
    }
    std::string want = read_golden(name);
    EXPECT_EQ(got, want) << name;
}

BlockDescriptor bound(BlockDescriptor d) {
    bind_declarations(std::span<BlockDescriptor>(&d, 1), block_behaviours());
    return d;
}

// The declarations as the program binds them, field by field and slot by slot ("bound" or
// "absent"). TOVLEN_UPDATE_GOLDEN=1 rewrites the files.
TEST(LiveBlocks, BoundDeclarationsMatchGolden) {
    expect_golden(declarations_text(bound_core_blocks()), "core_blocks.golden");
    BlockDescriptor completed = declare_stock3d_block();
    complete_stock3d_block(completed);
    expect_golden(declaration_text(bound(declare_stock3d_block())) +
                      declaration_text(bound(std::move(completed))) +
                      declaration_text(bound(declare_vehicles_block())),
                  "catalog_blocks.golden");
    expect_golden(declarations_text(bound_catalog()), "full_list.golden");
}

// Every name the program's binders register is declared by its block or kit.
TEST(LiveBlocks, EveryBehaviourHasADeclaration) {
    std::vector<BlockDescriptor> all = catalog_with_builtin_kits(live_kits());
    EXPECT_EQ(unknown_behaviours(all, live_kits(), block_behaviours()), std::vector<std::string>{});
}

// A scratch block and kit whose binder names what no declaration has.
TEST(LiveBlocks, UnknownNamesAreRefusedWithTheirNames) {
    BlockDescriptor scratch;
    scratch.name = "scratch";
    scratch.functions.push_back(BlockFunction{std::nullopt, "ping", {}, {}, {}});
    scratch.systems.push_back(BlockSystem{"tick", {}, 0});
    scratch.components.push_back(BlockComponent{"Scratch", {}, false, std::nullopt});
    GenreKit kit;
    kit.name = "scratch_kit";
    kit.script_functions.push_back(KitScriptFunction{"Camera", "zoom", "", {}, 0});

    BlockBehaviours table;
    BlockBinder b(table, "scratch");
    b.native("ping", [](world::World&, ValueList) { return BlockCallResult{}; });
    b.native("pong", [](world::World&, ValueList) { return BlockCallResult{}; });
    b.view("peng", [](world::World&, std::span<const Value>) { return BlockCallResult{}; });
    b.system("tick", [](world::World&) {});
    b.system("tock", [](world::World&) {});
    b.kind_ops("Scrap", KindOps{});
    b.mirror("Scratch", {}, {});
    BlockBinder other(table, "nowhere");
    other.system("tick", [](world::World&) {});
    BlockBinder k(table, "scratch_kit");
    k.kit().script_natives.emplace_back("Camera.zoom", NativeFn{});
    k.kit().script_natives.emplace_back("Camera.spin", NativeFn{});
    BlockBinder kit_on_block(table, "scratch");
    kit_on_block.kit();
    // A service has one block: a second offer is refused by the names of both.
    b.service(SaveService{});
    other.service(SaveService{});
    k.service(BoardService{});
    // A bot query is asked by its name alone: a second block registering the name is refused.
    using Peek = int (*)(int);
    b.bot_query<Peek>(
        "peek", +[](int x) { return x + 1; });
    other.bot_query<Peek>(
        "peek", +[](int x) { return x + 2; });

    const std::vector<BlockDescriptor> declarations{scratch};
    const std::vector<GenreKit> kits{kit};
    EXPECT_EQ(unknown_behaviours(declarations, kits, table),
              (std::vector<std::string>{
                  "scratch: kit behaviour of a block that is no kit",
                  "scratch: native pong",
                  "scratch: view peng",
                  "scratch: system tock",
                  "scratch: kind operations of Scrap",
                  "scratch: mirror rule of Scratch",
                  "nowhere: no block or kit has this name",
                  "scratch_kit: script function Camera.spin",
                  "nowhere: saves service, offered by scratch already",
                  "nowhere: bot query peek, registered by scratch already",
              }));
    // The first registration answers.
    const Peek* peek = table.bot_query<Peek>("peek");
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ((*peek)(0), 1);
}

// A block the catalog does not have: its native, system and hook reach the world through the
// road, and a declared function without a behaviour stays without a native.
TEST(LiveBlocks, AScratchBlockBindsThroughTheRoad) {
    BlockDescriptor scratch;
    scratch.name = "scratch";
    scratch.functions.push_back(BlockFunction{FieldType::integer(0, 100), "count", {}, {}, {}});
    scratch.functions.push_back(BlockFunction{std::nullopt, "later", {}, {}, {}});
    scratch.systems.push_back(BlockSystem{"tick", {}, 0});

    struct Seen {
        int ticks = 0;
        std::vector<ScriptId> destroyed;
    };
    auto seen = std::make_shared<Seen>();
    BlockBehaviours table;
    BlockBinder b(table, "scratch");
    b.native("count", [seen](world::World&, ValueList) -> BlockCallResult {
        return Value::integer(seen->ticks);
    });
    b.system("tick", [seen](world::World&) { ++seen->ticks; });
    b.hook(Hook::entity_destroyed,
           [seen](world::World&, ScriptId id) { seen->destroyed.push_back(id); });

    std::vector<BlockDescriptor> declarations = bound_core_blocks();
    declarations.push_back(scratch);
    bind_declarations(declarations, table);
    std::vector<BlockConfig> configs;
    for (BlockDescriptor& d : declarations) configs.push_back(default_block_config(d));
    auto made = world::new_world({}, std::move(configs), physics::new_physics_world());
    ASSERT_TRUE(made) << made.error().to_string();
    world::World& w = *made;

    world::run_block_systems(w, 0);
    world::run_block_systems(w, 0);
    auto answer = world::call_block_function(w, "scratch", "count", {});
    ASSERT_TRUE(answer) << answer.error();
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE(schema::values_equal(**answer, Value::integer(2)));

    auto later = world::call_block_function(w, "scratch", "later", {});
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error(), "scratch.later has no native");

    ScriptId id = *world::allocate_script_id(w);
    ASSERT_TRUE(world::spawn_with_id(w, id));
    ASSERT_TRUE(world::destroy_entity(w, id));
    EXPECT_EQ(seen->destroyed, std::vector<ScriptId>{id});
}

// The vehicles block's driving buttons come from the world's own vehicles entry.
TEST(LiveBlocks, TheVehicleButtonsHookReadsTheWorldsEntry) {
    world::World w = world::vehicle::testing::manifest_world();
    const BlockConfig* vehicles = world::block_entry(w, "vehicles");
    ASSERT_NE(vehicles, nullptr);
    ASSERT_TRUE(vehicles->descriptor.add_actions);
    std::vector<dravo::package::ActionDef> actions;
    vehicles->descriptor.add_actions(w, actions);
    std::vector<std::string> ids;
    for (const auto& a : actions) ids.push_back(a.id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "drift"), ids.end());
}

// The game host's hooks of the program's blocks: each engine menu's reply has one block that
// claims it, the replies of the scripts, kits and share card none; every service is offered.
TEST(LiveBlocks, EachEngineMenuReplyHasOneOwningBlock) {
    namespace reply = dravo::net::ui_reply;
    const auto menu = [](std::int32_t number) { return static_cast<std::uint32_t>(number); };
    const std::vector<std::pair<dravo::net::UiReply, int>> cases = {
        {reply::MenuPick{0, "3", "drop", 1}, 1},        // the bag
        {reply::MenuPick{0, "3", "use", 1}, 0},         // the bag, no drop
        {reply::MenuPick{menu(-1), "2", "", 1}, 1},     // the map
        {reply::MenuPick{menu(-1), "far", "", 1}, 0},   // the map, no place
        {reply::MenuPick{menu(-2), "next", "", 1}, 1},  // the tutorial card
        {reply::MenuPick{menu(-3), "wave", "", 1}, 1},  // the emote wheel
        {reply::MenuPick{menu(-4), "egg", "buy", 1}, 1},
        {reply::MenuClose{menu(-4)}, 1},
        {reply::MenuPick{menu(-5), "share", "", 1}, 0},
        {reply::MenuPick{9, "sword", "", 1}, 0},
        {reply::MenuClose{9}, 0},
        {reply::Panel{"p", dravo::net::panel_event::Close{}}, 0},
    };
    const HostHooks& host = block_behaviours().host;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [sent, owners] = cases[i];
        const auto claimed = std::count_if(host.ui_replies.begin(), host.ui_replies.end(),
                                           [&](const UiReplyHook& h) { return h.claims(sent); });
        EXPECT_EQ(claimed, owners) << "case " << i;
    }
    EXPECT_TRUE(host.save.snapshot_player && host.save.take_notices);
    EXPECT_TRUE(host.commerce.complete_purchase && host.commerce.confirm_purchase);
    EXPECT_TRUE(host.trading.take_trades);
    EXPECT_TRUE(host.boards.drain_queue && host.boards.requeue);
}

}  // namespace
}  // namespace morva::blocks
