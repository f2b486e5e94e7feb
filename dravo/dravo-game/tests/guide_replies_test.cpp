// The navigation and tutorial blocks through the game host's reply routes: a pick on the full
// map makes a place mark of the player's view the waypoint (and nothing else), and a Skip from
// the step card skips the running tutorial only when it names it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::schema::Value;
using morva::schema::ValueList;

// Builds a host from manifest text that turns on the navigation and tutorial blocks and defines
// one tutorial, intro, with a single step. The test below starts and skips the tutorial by that
// id, so the two must stay in step.
GameHost guided_host() {
    const std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.navigation]\nversion = \"1\"\n[blocks.tutorial]\nversion = \"1\"\n"
        "[[tutorial]]\nid = \"intro\"\n"
        "[[tutorial_steps]]\ntutorial = \"intro\"\ntext = \"Go\"\nuntil = \"script\"\n";
    return build_ok(package_with_manifest(text));
}

// Spawns an entity with a Transform and a Marker through a world op and returns its id. The
// component values are positional: the third Marker value, "Camp", is what the waypoint later
// reports as its label, and the fourth is the kind. Both component names must be registered, as
// the lookups are dereferenced directly.
ScriptId marker(GameHost& host, std::uint16_t kind) {
    auto& world = host.world;
    morva::world::op::Spawn spawn;
    spawn.components.emplace_back(*morva::world::component_by_name(world.registry, "Transform"),
                                  ValueList{Value::vec3(5, 0, 5)});
    spawn.components.emplace_back(
        *morva::world::component_by_name(world.registry, "Marker"),
        ValueList{Value::string("pin"), Value::color(1, 1, 1), Value::string("Camp"),
                  Value::enumeration(kind), Value::string("")});
    return **morva::world::apply_world_op(world, std::move(spawn));
}

// Engine menus have negative numbers but the reply carries an unsigned one, so the cast wraps: -1
// travels as 4294967295.
net::UiReply pick(std::int32_t menu, std::string id) {
    return net::UiReply{
        net::ui_reply::MenuPick{static_cast<std::uint32_t>(menu), std::move(id), "", 0}};
}

TEST(GuideReplies, MapPicksAndSkips) {
    GameHost host = guided_host();
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    const auto [key, ann] = *joined;
    // The two marks differ only in kind: a pick on kind 0 sets the waypoint, a pick on kind 1 does
    // not.
    const ScriptId camp = marker(host, 0);
    const ScriptId goal = marker(host, 1);
    // Three picks that must set nothing: a mark of the other kind, the player's own entity, which
    // is a real id but no mark, and text that is not a number.
    handle_ui_reply(host, key, pick(-1, std::to_string(goal)));
    handle_ui_reply(host, key, pick(-1, std::to_string(ann)));
    handle_ui_reply(host, key, pick(-1, "camp"));
    EXPECT_FALSE(morva::blocks::waypoint_of(host.world, ann));
    handle_ui_reply(host, key, pick(-1, std::to_string(camp)));
    const auto waypoint = morva::blocks::waypoint_of(host.world, ann);
    ASSERT_TRUE(waypoint);
    EXPECT_EQ(waypoint->label, "Camp");
    EXPECT_EQ(waypoint->target, camp);

    ASSERT_TRUE(morva::blocks::start_tutorial(host.world, ann, "intro"));
    // Menu -2 is the tutorial card. A pick that names another tutorial leaves the running one as
    // it was.
    handle_ui_reply(host, key, pick(-2, "other"));
    EXPECT_TRUE(morva::blocks::tutorial_state(host.world, ann));
    handle_ui_reply(host, key, pick(-2, "intro"));
    EXPECT_FALSE(morva::blocks::tutorial_state(host.world, ann));
    // A skip both clears the running state and records the tutorial as done.
    EXPECT_TRUE(morva::blocks::is_tutorial_done(host.world, ann, "intro"));
}

}  // namespace
}  // namespace dravo::game
