// The Interact and Device tables on the client's world.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/scene/client_ui.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::WorldFixture;

TEST(InteractDevice, PromptsAndDeviceTexts) {
    WorldFixture f(true, true);
    EXPECT_EQ(f.run("Interact.prompt(E1, 'Open chest') Interact.prompt(E2, 'Talk') "
                    "Interact.prompt(E1, 'Open') Interact.prompt(E9, 'Gone')"),
              "");
    using Prompts = std::vector<std::pair<morva::world::ScriptId, std::string>>;
    // A second prompt for an entity replaces the first and moves to the end, so entity 1 now comes
    // after 2.
    EXPECT_EQ(f.world.interaction_prompts, (Prompts{{2, "Talk"}, {1, "Open"}, {9, "Gone"}}));
    // A missing text and an empty one both take the entity's prompt away.
    EXPECT_EQ(f.run("Interact.prompt(E2) Interact.prompt(E9, '')"), "");
    EXPECT_EQ(f.world.interaction_prompts, (Prompts{{1, "Open"}}));
    EXPECT_EQ(f.run("Interact.prompt('x', 'a')"),
              "error: snippet:1: Interact.prompt: expected an entity, got string");
    // An unknown field of Device reads nil while the world is there.
    EXPECT_EQ(f.run("return Device.kind, Device.layout, Device.other"), "desktop | desktop | nil");
    auto& ui = morva::world::scene::client_ui(f.world);
    // Device keeps no copy of these: a change in the client's UI state shows at the next read.
    ui.device_kind = "touch";
    ui.device_layout = "phone_portrait";
    EXPECT_EQ(f.run("return Device.kind, Device.layout"), "touch | phone_portrait");
    // The world is checked before the field's name, so even a field that would read nil raises the
    // error.
    EXPECT_EQ(f.eval_outside("return Device.other"),
              "error: snippet:1: the world is only available while the host runs");
}

// Device and Interact are shared by every script: their tables and Device's metatable are
// out of any script's reach.
TEST(InteractDevice, NoScriptCanChangeThemForAnother) {
    WorldFixture f(true, true);
    // A script gets this string in place of the metatable, so it can't reach the functions behind
    // Device's fields.
    EXPECT_EQ(f.run("return getmetatable(Device)"), "locked");
    EXPECT_EQ(f.run("return pcall(setmetatable, Device, {})"),
              "false | cannot change a protected metatable");
    EXPECT_EQ(f.run("Device.kind = 'hacked'"), "error: snippet:1: attempt to modify a readonly table");
    EXPECT_EQ(f.run("Interact.prompt = print"), "error: snippet:1: attempt to modify a readonly table");
    // The refused write left no field behind that would hide the real value.
    EXPECT_EQ(f.run("return Device.kind"), "desktop");
}

TEST(InteractDevice, ClientOnly) {
    WorldFixture f;
    EXPECT_EQ(f.run("Interact.prompt(E1, 'a')"),
              "error: snippet:1: Interact.prompt is only available on the client");
    EXPECT_EQ(f.run("return Device.layout"),
              "error: snippet:1: Device.layout is only available on the client");
    // The side is checked before the name too: on the server an unknown field is an error that
    // names it, not nil.
    EXPECT_EQ(f.run("return Device.anything"),
              "error: snippet:1: Device.anything is only available on the client");
}

}  // namespace
}  // namespace dravo::script
