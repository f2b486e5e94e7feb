// The Actions table: actions defined, shown and hidden on the client's own world.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/scene/client_ui.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::WorldFixture;
namespace scene = morva::world::scene;

// One world runs through the whole test, so later steps count on the actions defined earlier. An
// empty result from run means that the snippet raised no error and returned nothing.
TEST(ActionsTable, DefineShowQuickUse) {
    WorldFixture f(true, true);
    auto& ui = scene::client_ui(f.world);
    EXPECT_EQ(f.run("Actions.define({id = 'reload'})"), "");
    ASSERT_EQ(ui.script_actions.size(), 1u);
    // An id alone is enough: the other fields are those new_action gives.
    EXPECT_EQ(ui.script_actions[0], package::new_action("reload"));
    const std::vector<Case> refused = {
        {"Actions.define({label = 'x'})", "error: snippet:1: Actions.define: needs an id"},
        {"Actions.define({id = 'a', key = 'rr'})",
         "error: snippet:1: Actions.define: key must be one character"},
        {"Actions.define({id = 'a', key = ''})",
         "error: snippet:1: Actions.define: key must be one character"},
        {"Actions.define({id = 'dash', key = 'e'})",
         "error: snippet:1: Actions.define: dash: key must be a lowercase letter other than w, a, "
         "s, d, e, f "
         "and h"},
        {"Actions.define({id = 'interact', key = 'w'})",
         "error: snippet:1: Actions.define: interact: key must be a lowercase letter other than w, "
         "a, s, d "
         "and h"},
        {"Actions.define({id = 'dash', slot = 'off'})",
         "error: snippet:1: Actions.define: dash: only a built-in can be off; Actions.show hides a "
         "game "
         "action"},
        {"Actions.define({id = 'dash', slot = 'middle'})",
         "error: snippet:1: Actions.define: slot must be button, right, left_tap, right_tap or "
         "off"},
        {"Actions.define({id = 'move'})",
         "error: snippet:1: Actions.define: \"move\" is a built-in action"},
        {"Actions.define({id = 'Dash'})",
         "error: snippet:1: Actions.define: action id \"Dash\" must match [a-z_]{1,16}"},
        {"Actions.show('nope', true)", "error: snippet:1: Actions.show: no action \"nope\""},
    };
    for (const auto& c : refused) {
        // The list is copied before each snippet, because a refused call has to leave it exactly
        // as it was.
        const auto before = ui.script_actions;
        EXPECT_EQ(f.run(c.source), c.expected) << c.source;
        EXPECT_EQ(ui.script_actions, before) << c.source;
    }
    EXPECT_EQ(f.run("Actions.define({id = 'interact', key = 'e'}) Actions.define({id = 'jump', "
                    "slot = 'off'}) "
                    "Actions.define({id = 'dash', slot = 'left'})"),
              "");
    // Adds ga to gf. With reload and dash that makes eight game actions, so gz is the ninth and is
    // refused; interact and jump, defined above, do not count.
    for (int i = 0; i < 6; ++i)
        f.run("Actions.define({id = 'g" + std::string(1, char('a' + i)) + "'})");
    EXPECT_EQ(f.run("Actions.define({id = 'gz'})"),
              "error: snippet:1: Actions.define: at most 8 game actions");
    // At the limit, redefining reload and defining sprint still go through, so neither counts as a
    // further game action.
    EXPECT_EQ(f.run("Actions.define({id = 'reload', label = 'Reload', slot = 'right_tap'}) "
                    "Actions.define({id = 'sprint'})"),
              "");
    // Reload holds the right_tap slot at this point. Dash takes it over, and reload falls back to
    // button.
    EXPECT_EQ(f.run("Actions.define({id = 'dash', slot = 'right_tap'})"), "");
    auto slot_of = [&](std::string_view id) {
        for (const auto& a : ui.script_actions) {
            if (a.id == id) return a.slot;
        }
        // Off stands for an id that was not found, which matches neither expectation below.
        return package::ActionSlot::Off;
    };
    EXPECT_EQ(slot_of("reload"), package::ActionSlot::Button);
    EXPECT_EQ(slot_of("dash"), package::ActionSlot::RightTap);
    // A missing second argument is nil and so hides the action, and hiding dash twice leaves one
    // entry.
    EXPECT_EQ(f.run("Actions.show('jump', false) Actions.show('dash') Actions.show('dash')"), "");
    EXPECT_EQ(ui.hidden_actions, (std::vector<std::string>{"jump", "dash"}));
    // Lua takes 1 as true, so this shows dash again. The text 'on' below counts as true in the
    // same way.
    EXPECT_EQ(f.run("Actions.show('dash', 1)"), "");
    EXPECT_EQ(ui.hidden_actions, (std::vector<std::string>{"jump"}));
    EXPECT_EQ(f.run("Actions.quickUse(false)"), "");
    EXPECT_TRUE(ui.quick_use_off);
    EXPECT_EQ(f.run("Actions.quickUse('on')"), "");
    EXPECT_FALSE(ui.quick_use_off);
}

TEST(ActionsTable, ClientOnly) {
    WorldFixture f;
    for (const char* call :
         {"Actions.define({id = 'a'})", "Actions.show('a', true)", "Actions.quickUse(true)"}) {
        // Cuts the call at its bracket, so the first gives "Actions.define". No action 'a' exists
        // here, yet Actions.show reports the client rule: the side is checked before the id.
        std::string name(call, std::string_view(call).find('('));
        EXPECT_EQ(f.run(call), "error: snippet:1: " + name + " is only available on the client");
    }
}

}  // namespace
}  // namespace dravo::script
