// The Panel table: panels shown through the panel book with their handles, element changes,
// removals, the paced sends of the step and the panel events that start handlers.

#include <gtest/gtest.h>

#include "dravo/dravo-script/host/inbound.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/ui/panel_spec.h"
#include "dravo/dravo-script/load/reload.h"
#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/tests/world_fixture.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/players/players.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::WorldFixture;
namespace ui = morva::gameui::ui;
namespace ev = net::panel_event;

// A world with Ana (entity 2) joined and a script running.
struct PanelFixture : WorldFixture {
    // One flag sets both of the base's arguments, so the default is a server world. Ana is entity
    // 2 on either side, which is why the snippets pass E2 as the player.
    explicit PanelFixture(bool client = false) : WorldFixture(client, client) {
        EXPECT_TRUE(morva::world::insert_player(world.players, 2, "Ana", false));
        host.scripts.push_back(LoadedScript{"main"});
        host.state->current_script = 0;
    }
    // Runs `source` and checks that it left the book, the handler records and the notices alone.
    std::string refused(const std::string& source) {
        // A full copy of the book, so that the comparison after the run also catches a change
        // inside a panel, such as a half-applied Panel.set, and not just a different number of
        // panels.
        const auto book = host.state->panel_book;
        const auto records = host.state->panel_handlers.size();
        const auto notices = host.state->ui_notices.size();
        std::string out = run(source);
        EXPECT_EQ(host.state->panel_book, book) << source;
        EXPECT_EQ(host.state->panel_handlers.size(), records) << source;
        EXPECT_EQ(host.state->ui_notices.size(), notices) << source;
        return out;
    }
    // Returns the panel as the book holds it now, whether or not a step has sent it. The reference
    // points into the book, so take it again after a run that changes panels. An unknown id
    // throws, as does a book without an entry for Ana.
    const morva::gameui::PanelSpec& current(std::string_view id) {
        for (const auto& entry : host.state->panel_book->players.at(2).panels) {
            if (entry.current.id == id) return entry.current;
        }
        throw std::runtime_error("no panel");
    }
};

// One element of each kind the tests act on: a slot that can be dragged into the world, a text
// with a width, and a button. Their order matters, since the text is read back as children[1].
constexpr const char* bag =
    "{id = 'bag', place = 'sheet', title = 'Bag', root = {type = 'column', children = {"
    "{type = 'slot', id = 'a', drag = 'item', accepts = {'item'}, world = true},"
    "{type = 'text', id = 't', text = 'Hi', w = 40},"
    "{type = 'button', id = 'go', label = 'Go'}}}}";

TEST(PanelTable, ShowSetRemove) {
    PanelFixture f;
    EXPECT_EQ(f.run(std::string("local h = Panel.show(E2, ") + bag +
                    ") return h.id, h.player == E2, type(h.onDropWorld.Connect)"),
              "bag | true | function");
    EXPECT_TRUE(f.host.state->ui_notices.empty());  // the step sends it
    const auto& shown = f.current("bag");
    // The place is stored as its position in the list top, bottom, left, right, center, sheet,
    // modal, counted from 0, so sheet is 5.
    EXPECT_EQ(shown.place, 5);
    // The spec doesn't mention closing, so this is the default.
    EXPECT_TRUE(shown.closable);
    ASSERT_EQ(shown.root.children.size(), 3u);
    // A set merges onto the element's fields; the id and the children of the changes stay out.
    EXPECT_EQ(f.run("Panel.set(E2, 'bag', 't', {text = 'Bye', id = 'x', tone = 'bad'})"), "");
    // The id is still t although the changes carried x, and the width of 40 from the first show is
    // kept.
    EXPECT_EQ(f.current("bag").root.children[1],
              (morva::gameui::PanelElement{
                  "t", ui::element::Text{"Bye", 1, 1, 4}, 40.0f, {}, 0, {}, {}}));
    // A text turned into a button keeps what the kinds share and takes the button's defaults.
    EXPECT_EQ(f.run("Panel.set(E2, {id = 'bag'}, 't', {type = 'button'})"), "");
    // The 4 and the width carry over from the text, but its words don't become the label, which
    // starts out empty.
    EXPECT_EQ(f.current("bag").root.children[1],
              (morva::gameui::PanelElement{
                  "t", ui::element::Button{"", "", 4, false, {}}, 40.0f, {}, 0, {}, {}}));
    // The root was given no id, yet the empty string doesn't find it: an element without an id
    // can't be addressed, so the root's children can't be swapped this way.
    EXPECT_EQ(f.run("Panel.set(E2, 'bag', '', {children = {{type = 'space'}}})"),
              "error: snippet:1: Panel.set: panel \"bag\" has no element \"\"");
    // The result tells whether there was a panel to remove, so a repeated or unknown id gives
    // false and no error.
    EXPECT_EQ(
        f.run("return Panel.remove(E2, 'bag'), Panel.remove(E2, 'bag'), Panel.remove(E2, 'never')"),
        "true | false | false");
    EXPECT_TRUE(f.host.state->ui_notices.empty());  // never sent, so no Remove
}

TEST(PanelTable, Refusals) {
    PanelFixture f;
    // The Panel.set cases below need a panel to act on.
    ASSERT_EQ(f.run(std::string("Panel.show(E2, ") + bag + ")"), "");
    // Types are matched by case, so Row is unknown, and a missing type leaves a gap in the
    // message. The string '3' is refused where a number is expected, without Lua's usual
    // conversion. Both limits are passed by one: 200 children and their root make 201 elements,
    // and a text inside 8 rows is 9 deep. A number given as an element's id is not refused as such
    // but looked up as the text "5".
    const std::vector<Case> cases = {
        {"Panel.show()", "error: snippet:1: Panel.show: pass the player first"},
        {"Panel.show(E2, 'hand')", "error: snippet:1: Panel.show: pass the panel's table"},
        {"Panel.show(E1, {})", "error: snippet:1: Panel.show: entity 1 is not a player"},
        {"Panel.show(E2, {root = {type = 'text'}})",
         "error: snippet:1: Panel.show: the panel needs an id"},
        {"Panel.show(E2, {id = 'p', place = 'up', root = {type = 'text'}})",
         "error: snippet:1: Panel.show: the panel place must be one of top, bottom, left, right, "
         "center, "
         "sheet, modal"},
        {"Panel.show(E2, {id = 'p'})",
         "error: snippet:1: Panel.show: the panel root must be a table"},
        {"Panel.show(E2, {id = 'p', root = {type = 'Row'}})",
         "error: snippet:1: Panel.show: a Row type must be row, column, grid, stack, space, text, "
         "image, bar, "
         "ring, button or slot"},
        {"Panel.show(E2, {id = 'p', root = {}})",
         "error: snippet:1: Panel.show: a  type must be row, column, grid, stack, space, text, "
         "image, bar, "
         "ring, button or slot"},
        {"Panel.show(E2, {id = 'p', root = {type = 'grid', columns = '3'}})",
         "error: snippet:1: Panel.show: a grid columns must be a number"},
        {"Panel.show(E2, {id = 'p', root = {type = 'button', id = 'b', key = 'ab'}})",
         "error: snippet:1: Panel.show: a button key must be one letter"},
        {"Panel.show(E2, {id = 'p', root = {type = 'image', at = {1}}})",
         "error: snippet:1: Panel.show: a image at must be {x, y}, each 0 to 1"},
        {"Panel.show(E2, {id = 'p', root = {type = 'row', children = {5}}})",
         "error: snippet:1: Panel.show: an element children must be a list of tables"},
        {"Panel.show(E2, {id = 'p', root = {type = 'row', children = 'x'}})",
         "error: snippet:1: Panel.show: an element children must be a list"},
        {"Panel.show(E2, {id = 'p', root = {type = 'text', size = 'large'}})",
         "error: snippet:1: Panel.show: a text size must be one of small, body, title"},
        {"Panel.show(E2, {id = 'p', root = {type = 'slot', id = 's', count = -1}})",
         "error: snippet:1: Panel.show: a slot count must be 0 or more"},
        {"Panel.show(E2, {id = 'p', root = {type = 'slot', id = 's', rarity = 2.5}})",
         "error: snippet:1: Panel.show: rarity must be common, uncommon, rare, epic or legendary"},
        {"Panel.show(E2, {id = 'p', root = {type = 'text', children = {{type = 'text'}}}})",
         "error: snippet:1: Panel.show: only rows, columns, grids and stacks have children (\"\")"},
        {"local k = {} for i = 1, 200 do k[i] = {type = 'space'} end "
         "Panel.show(E2, {id = 'p', root = {type = 'row', children = k}})",
         "error: snippet:1: Panel.show: a panel holds at most 200 elements"},
        {"local e = {type = 'text'} for i = 1, 8 do e = {type = 'row', children = {e}} end "
         "Panel.show(E2, {id = 'p', root = e})",
         "error: snippet:1: Panel.show: a panel nests at most 8 deep"},
        {"Panel.set(E2, 5, 't', {})",
         "error: snippet:1: Panel.set: pass the handle Panel.show returned, or its id"},
        {"Panel.set(E2, 'bag', {}, {})", "error: snippet:1: Panel.set: pass the element's id"},
        {"Panel.set(E2, 'bag', 't', 5)", "error: snippet:1: Panel.set: pass a table of changes"},
        {"Panel.set(E2, 'bag', 5, {})",
         "error: snippet:1: Panel.set: panel \"bag\" has no element \"5\""},
        {"Panel.set(E2, 'bag', 't', {grow = 11})",
         "error: snippet:1: Panel.set: grow of \"t\" must be a number from 0 to 10"},
        {"Panel.set(E2, 'bag', 'go', {type = 'text', children = {{type = 'text'}}})",
         "error: snippet:1: Panel.set: only rows, columns, grids and stacks have children "
         "(\"go\")"},
        {"Panel.remove(E2, 5)",
         "error: snippet:1: Panel.remove: pass the handle Panel.show returned, or its id"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.refused(c.source), c.expected) << c.source;
    // The same spec was accepted at the top of the test, so only the missing script can be the
    // reason for the refusal.
    f.host.state->current_script.reset();
    EXPECT_EQ(f.refused(std::string("Panel.show(E2, ") + bag + ")"),
              "error: snippet:1: Panel.show: needs a running script");
}

TEST(PanelTable, ClientFormTakesNoPlayer) {
    PanelFixture f(true);
    // On a client the first argument is the panel's table itself, so the entity is taken for the
    // spec and refused.
    EXPECT_EQ(f.run("Panel.show(E2, {id = 'p', root = {type = 'text'}})"),
              "error: snippet:1: Panel.show: pass the panel's table");
    EXPECT_EQ(
        f.run("local h = Panel.show({id = 'p', root = {type = 'text'}}) return h.id, h.player"),
        "p | nil");
    EXPECT_EQ(f.host.state->panel_book->step, 1u);  // a client's book at 30 ticks a second
    // The client's own panels are kept under the key 0, not under Ana's 2.
    EXPECT_TRUE(f.host.state->panel_book->players.contains(0));
}

TEST(PanelTable, StepSendsAndEventsStartHandlers) {
    PanelFixture f;
    // The handlers are connected in the same run that shows the panel, before any event can come
    // in.
    ASSERT_EQ(f.run(std::string("local h = Panel.show(E2, ") + bag +
                    ")\n"
                    "h.onPress:Connect(function(p, id) log('press', p == E2, id) end)\n"
                    "h.onDrop:Connect(function(p, a, b, c) log('drop', a, b, c) end)\n"
                    "h.onDropWorld:Connect(function(p, a, at, e) log('world', a, at.X, e) end)\n"
                    "h.onClose:Connect(function(p) log('close') end)"),
              "");
    // The handlers' lines still start with main below, so a handler runs under the script that
    // connected it and not under an index left over here.
    f.host.state->current_script.reset();
    // Showing only changes the book; this step turns the change into one notice for player 2.
    StepOutput out = step_scripts(f.host, f.world, {}, {});
    ASSERT_EQ(out.ui.size(), 1u);
    EXPECT_EQ(out.ui[0].first, 2u);
    EXPECT_EQ(std::get<ui::kind::Panel>(out.ui[0].second).op.index(), 0u);  // Show
    std::vector<InboundEvent> inbound;
    // Wraps a panel event as one sent by player 2. The events are handled in the order they are
    // added.
    const auto event = [&](std::string panel, net::PanelEvent e) {
        inbound.emplace_back(inbound::Ui{net::ui_reply::Panel{std::move(panel), std::move(e)}, 2});
    };
    event("bag", ev::Press{"go"});
    // This element is a text, so the press reaches no handler and leaves a log line instead.
    event("bag", ev::Press{"t"});
    // A slot dropped onto itself is passed over in silence: neither the handler nor a warning adds
    // a line below.
    event("bag", ev::Drop{"a", "a", "bag"});
    // Positions arrive in thousandths, so 1500 reads as 1.5 in the script.
    event("bag", ev::DropWorld{"a", {1500, 0, 0}, 3});
    event("bag", ev::DropWorld{"a", {0, 0, 0}, 77});  // no such entity: nil
    // Has to come last, because closing takes the panel out of the book and the events above need
    // it there.
    event("bag", ev::Close{});
    out = step_scripts(f.host, f.world, {}, std::move(inbound));
    // The dropped press is logged ahead of the valid one, although it came in second.
    EXPECT_EQ(out.log_lines,
              (std::vector<std::string>{"panel event dropped: entity 2: \"t\" can't be pressed",
                                        "main: press true go", "main: world a 1.5 entity 3",
                                        "main: world a 0 nil", "main: close"}));
    // Ana's entry stays in the book with no panels in it; at() would throw if the entry were gone
    // too.
    EXPECT_FALSE(f.host.state->panel_book->players.at(2).panels.size());
    // The close ended the handlers' record: a later Connect on the handle does nothing.
    EXPECT_FALSE(f.host.state->panel_handlers.contains({2, "bag"}));
}

TEST(PanelTable, AReloadClosesScriptMenusAndRemovesPanels) {
    PanelFixture f;
    // The script opens a menu and shows a panel for every player as it loads, so each load asks
    // for both again.
    const std::vector<package::Script> scripts = {
        {package::Side::Server, "main",
         "for _, p in Players.all() do Ui.open(p, {kind = 'confirm'}) "
         "Panel.show(p, {id = 'hud', place = 'top', root = {type = 'text'}}) end"}};
    ASSERT_FALSE(load_scripts(f.host, scripts, f.world));
    // This step must come before the reload: a panel that was never sent gets no Remove, and the
    // notices below would differ.
    StepOutput first = step_scripts(f.host, f.world, {}, {});
    ASSERT_EQ(first.ui.size(), 2u);
    EXPECT_EQ(first.ui[0].second.index(), 0u);  // Open
    // The scripts are the same as before, and the reload still runs them afresh.
    auto outcome = reload_scripts(f.host, scripts, f.world);
    ASSERT_TRUE(std::holds_alternative<reload::Reloaded>(outcome));
    StepOutput second = step_scripts(f.host, f.world, {}, {});
    // The old menu and panel go before the new ones come. In the other order the Remove for hud
    // would take away the new panel, which has the same id.
    ASSERT_EQ(second.ui.size(), 4u);
    EXPECT_EQ(second.ui[0], (UiNotice{2, ui::kind::Close{1}}));
    EXPECT_EQ(second.ui[1], (UiNotice{2, ui::kind::Panel{ui::panel_op::Remove{"hud"}}}));
    // The numbering goes on from 1 to 2 across the reload, so the new menu can't be mistaken for
    // the closed one.
    EXPECT_EQ(std::get<ui::kind::Open>(second.ui[2].second).menu.menu, 2u);
    EXPECT_EQ(std::get<ui::kind::Panel>(second.ui[3].second).op.index(), 0u);  // Show again
    // Only the new menu's handle is left; the old one was released with its menu.
    EXPECT_EQ(f.host.state->menu_handles.size(), 1u);
}

TEST(PanelTable, WrittenElementsReadBack) {
    PanelFixture f;
    ui::element::Slot slot;
    slot.rarity = 3;
    slot.key = U'q';
    slot.accepts = {"gem", "ore"};
    slot.drag = "item";
    // The elements cover what a round trip could lose: an empty id, sizes left unset, a letter
    // beyond ASCII, a negative ring value, and lists and positions. An unset field has to come
    // back unset, not as zero.
    const std::vector<morva::gameui::PanelElement> elements = {
        {"s", slot, std::nullopt, 12.5f, 1, std::array<float, 2>{0.25f, 1}, {}},
        {"", ui::element::Grid{4, 2, true}, 10.0f, {}, 0, {}, {}},
        {"t", ui::element::Text{"hé", 2, 3, 5}, {}, {}, 0, {}, {}},
        {"r", ui::element::Ring{-1, 5, "hp", 3}, {}, {}, 0, {}, {}},
    };
    for (const auto& element : elements) {
        // Two layers tell the failures apart: empty means the read was never reached, and an error
        // inside means the reader refused the table.
        std::optional<std::expected<morva::gameui::PanelElement, std::string>> back;
        // A Lua error raised inside comes back as a failed result instead of leaving the test. The
        // write leaves one table on the stack, which the read takes from the top and the pop
        // removes, so each round starts with the stack as it was.
        auto done = luau::protected_call(*f.host.lua, [&](lua_State* l) {
            write_panel_element(l, element);
            back = read_element_fields(l, -1);
            lua_pop(l, 1);
        });
        ASSERT_TRUE(done);
        // Both layers are checked before the value is used. The message is built only on failure,
        // when a filled result must hold an error.
        ASSERT_TRUE(back && *back) << (back ? back->error() : "");
        EXPECT_EQ(**back, element);
    }
}

}  // namespace
}  // namespace dravo::script
