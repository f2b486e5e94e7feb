/*
 * Exercises the panel book, which holds each player's current panels next to the copy last sent
 * and works out what to send at each step. Shows and element sets alter the current copy, a step
 * sends a whole show or a list of changes and moves the sent copy forward, and client events are
 * judged against that sent copy. The order of calls therefore matters: a panel has to be stepped,
 * or handed out as player state, before events on it are accepted. Refused calls are compared with
 * a copy of the book taken beforehand, since they must leave it untouched. A randomized run at the
 * end holds the changes sent against a full comparison of both copies.
 */
#include "morva/morva-gameui/panel_book.h"

#include <gtest/gtest.h>

#include <random>

#include "morva/morva-gameui/client_ui.h"
#include "morva/morva-gameui/panel_check.h"
#include "morva/morva-gameui/panel_ops.h"
#include "morva/morva-gameui/tests/fixtures.h"

namespace morva::gameui {
namespace {

using namespace testing;
namespace ev = net::panel_event;

constexpr std::uint32_t alice = 4;

// The title sits at path {0} and the button at {1}. Only the label varies, so two of these panels
// differ in one element at most.
PanelSpec hud_panel(std::string label = "Go") {
    return panel("hud", column({text("title", "Hi"), button("go", std::move(label))}));
}

// What a step sent: "show hud", "change hud <n changes>", "remove hud", one per message.
std::vector<std::string> sent(PanelBook& book, std::uint32_t tick) {
    // The player is dropped from the result, so this suits steps where one player has something to
    // send. A message that isn't a panel message makes std::get throw and fails the test.
    std::vector<std::string> out;
    for (const auto& [player, message] : step_panel_book(book, tick)) {
        const auto& op = std::get<ui::kind::Panel>(message).op;
        if (const auto* show = std::get_if<ui::panel_op::Show>(&op)) {
            out.push_back("show " + show->id);
        } else if (const auto* change = std::get_if<ui::panel_op::Change>(&op)) {
            out.push_back("change " + change->id + " " + std::to_string(change->changes.size()));
        } else {
            out.push_back("remove " + std::get<ui::panel_op::Remove>(op).id);
        }
    }
    return out;
}

using Sends = std::vector<std::string>;

TEST(PanelBook, Steps) {
    // The step is the least number of ticks between two sends of a panel. The server sends ten
    // times a second (30 / 3, 10 / 1) and the client book thirty times (60 / 2, 30 / 1). A tick
    // rate of 0 still gives a step of 1.
    EXPECT_EQ(new_server_panel_book(30).step, 3u);
    EXPECT_EQ(new_server_panel_book(10).step, 1u);
    EXPECT_EQ(new_server_panel_book(0).step, 1u);
    EXPECT_EQ(new_client_panel_book(60).step, 2u);
    EXPECT_EQ(new_client_panel_book(30).step, 1u);
    EXPECT_EQ(new_client_panel_book(0).tick_rate, 1u);
}

TEST(PanelBook, PacedSendsMergeChanges) {
    PanelBook book = new_server_panel_book(30);
    ASSERT_TRUE(show_panel(book, alice, hud_panel()));
    EXPECT_EQ(sent(book, 100), Sends{"show hud"});
    ASSERT_TRUE(show_panel(book, alice, hud_panel("A")));
    // The step is 3, so after the send at tick 100 the ticks 101 and 102 hold everything back and
    // 103 is the next that may send. Label "A" is overwritten while it waits and never goes out.
    EXPECT_EQ(sent(book, 101), Sends{});
    ASSERT_TRUE(show_panel(book, alice, hud_panel("B")));
    EXPECT_EQ(sent(book, 102), Sends{});
    auto changes = step_panel_book(book, 103);
    ASSERT_EQ(changes.size(), 1u);
    const auto& change =
        std::get<ui::panel_op::Change>(std::get<ui::kind::Panel>(changes[0].second).op);
    ASSERT_EQ(change.changes.size(), 1u);
    const auto& node = std::get<ui::panel_change::Node>(change.changes[0]);
    // A path lists child indexes from the root down, so {1} is the root's second child, the
    // button.
    EXPECT_EQ(node.path, ElementPath{1});
    EXPECT_EQ(std::get<ui::element::Button>(node.node.element).label, "B");
    // The same panel again: no difference, nothing sent.
    ASSERT_TRUE(show_panel(book, alice, hud_panel("B")));
    EXPECT_EQ(sent(book, 110), Sends{});
    // The step clears the dirty mark even though the comparison found nothing. The send time stays
    // at 103, because only a real message moves it.
    EXPECT_FALSE(book.players[alice].panels[0].dirty);
    EXPECT_EQ(book.players[alice].panels[0].last_send, 103u);
}

TEST(PanelBook, ShowVersusChange) {
    // At rate 10 the step is 1, so each of the ticks below may send.
    PanelBook book = new_server_panel_book(10);
    ASSERT_TRUE(show_panel(book, alice, hud_panel()));
    EXPECT_EQ(sent(book, 1), Sends{"show hud"});
    PanelSpec titled = hud_panel();
    // The title belongs to the panel and not to an element, so no element change can carry it and
    // the whole panel is shown again.
    titled.title = "New";
    ASSERT_TRUE(show_panel(book, alice, titled));
    EXPECT_EQ(sent(book, 2), Sends{"show hud"});
    // Two children with other ids swap places: one child list for their parent.
    PanelSpec swapped = titled;
    std::swap(swapped.root.children[0], swapped.root.children[1]);
    ASSERT_TRUE(show_panel(book, alice, swapped));
    auto out = step_panel_book(book, 3);
    ASSERT_EQ(out.size(), 1u);
    const auto& change =
        std::get<ui::panel_op::Change>(std::get<ui::kind::Panel>(out[0].second).op);
    ASSERT_EQ(change.changes.size(), 1u);
    // An empty path is the root itself, the parent of the swapped pair.
    EXPECT_EQ(std::get<ui::panel_change::Children>(change.changes[0]).path, ElementPath{});
}

TEST(PanelBook, ChangeAppliedByTheClientEqualsTheShow) {
    PanelBook book = new_server_panel_book(10);
    // Root with two children: "row", which holds slot "a" and text "n", and the text "foot".
    PanelSpec first = panel(
        "inv", column({column({slot("a", "item", {}), text("n", "1")}, "row"), text("foot", "x")}));
    ASSERT_TRUE(show_panel(book, alice, first));
    ClientUi client;
    // The client needs the show first, since the later change only patches the copy it already
    // holds.
    for (auto& [player, message] : step_panel_book(book, 1))
        client_apply_ui_message(client, message);
    PanelSpec second = first;
    // Four edits that become three changes. The new text "2" and the added button both lie in the
    // row, and the row's new child list carries them together.
    second.root.w = 300;
    std::get<ui::element::Text>(second.root.children[0].children[1].element).text = "2";
    second.root.children[0].children.push_back(button("buy"));
    std::get<ui::element::Text>(second.root.children[1].element).text = "y";
    ASSERT_TRUE(show_panel(book, alice, second));
    auto out = step_panel_book(book, 2);
    ASSERT_EQ(out.size(), 1u);
    const auto& change =
        std::get<ui::panel_op::Change>(std::get<ui::kind::Panel>(out[0].second).op);
    // Pre-order: the root's own fields, the row's new child list, then the footer.
    ASSERT_EQ(change.changes.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<ui::panel_change::Node>(change.changes[0]));
    EXPECT_TRUE(std::holds_alternative<ui::panel_change::Children>(change.changes[1]));
    EXPECT_EQ(std::get<ui::panel_change::Node>(change.changes[2]).path, ElementPath{1});
    client_apply_ui_message(client, out[0].second);
    ASSERT_EQ(client.panels.size(), 1u);
    EXPECT_EQ(client.panels[0].spec, second);
    // The sent copy has moved on as well. Were it to stay behind, the next step would compare with
    // a panel the client no longer has.
    EXPECT_EQ(*book.players[alice].panels[0].sent, second);
}

TEST(PanelBook, ShowSetAndRemoveRefusals) {
    PanelBook book = new_server_panel_book(30);
    // Fills the book to its limit with p0 to p7.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(show_panel(book, alice, panel("p" + std::to_string(i), column({}))));
    PanelBook before = book;
    auto ninth = show_panel(book, alice, panel("p8", column({})));
    ASSERT_FALSE(ninth);
    EXPECT_EQ(ninth.error().message(), "8 panels are already shown");
    // "p0" is already in the book, so this would replace it and the limit of eight doesn't apply.
    // The refusal comes from the panel's own check.
    auto bad = show_panel(book, alice, panel("p0", column({button("")})));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "a button needs an id");
    EXPECT_EQ(book, before);

    EXPECT_EQ(remove_panel(book, alice, "p0"), std::nullopt);  // never sent: no message
    // There is room for this panel only because "p0" was just removed.
    ASSERT_TRUE(show_panel(book, alice, hud_panel()));
    before = book;
    auto a = set_panel_element(book, alice, "nope", "go", button("x"), std::nullopt);
    EXPECT_EQ(a.error().message(), "no panel \"nope\"");
    auto b = set_panel_element(book, alice, "hud", "missing", button("x"), std::nullopt);
    EXPECT_EQ(b.error().message(), "panel \"hud\" has no element \"missing\"");
    // Giving a child list at all is what gets refused here, as a text can't hold children.
    auto c =
        set_panel_element(book, alice, "hud", "title", text("", ""), std::vector{text("", "")});
    EXPECT_EQ(c.error().message(),
              "only rows, columns, grids and stacks have children (\"title\")");
    auto d = set_panel_element(book, alice, "hud", "go", node("", ui::element::Bar{1, 0, "", 0}),
                               std::nullopt);
    EXPECT_EQ(d.error().message(), "a bar or ring needs a value and a max above 0");
    EXPECT_EQ(book, before);

    // The id in the new fields is not used. The element keeps the id it was found by, so "go"
    // still finds it afterwards.
    ASSERT_TRUE(
        set_panel_element(book, alice, "hud", "go", button("ignored", "New"), std::nullopt));
    const PanelElement* go = find_panel_element(book, alice, "hud", "go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(std::get<ui::element::Button>(go->element).label, "New");
    // An empty id matches nothing, so an element without an id, such as this panel's root, can't
    // be set.
    auto e = set_panel_element(book, alice, "hud", "", column({}), std::nullopt);
    EXPECT_EQ(e.error().message(), "panel \"hud\" has no element \"\"");
}

TEST(PanelBook, EventsAreCheckedAgainstTheSentCopy) {
    PanelBook book = new_server_panel_book(30);
    // Slot "a" drags "item", takes "item" and may go into the world. Slot "b" drags the same but
    // takes only "gem", and "c" has no drag group, so it can take a drop but not start one.
    auto bag = panel("bag", column({slot("a", "item", {"item"}, true), slot("b", "item", {"gem"}),
                                    slot("c", "", {"item"}), text("t", "x"), button("go")}));
    auto chest = panel("chest", column({slot("a", "", {"item"})}), 1);
    // Runs one event and returns its outcome as text. A refused event must leave the book as it
    // was, down to the ticks counted for the rate limit.
    const auto event = [&](std::string_view panel_id, PanelEvent e, std::uint32_t tick = 1) {
        const PanelBook before = book;
        auto r = check_panel_event(book, alice, panel_id, e, tick);
        if (r) return std::string("accepted");
        EXPECT_EQ(book, before);
        return r.error().message();
    };
    EXPECT_EQ(event("bag", ev::Press{"go"}), "no panel is shown");
    ASSERT_TRUE(show_panel(book, alice, bag));
    ASSERT_TRUE(show_panel(book, alice, chest));
    // Both panels are in the book but no step has run, so the client can't have seen them yet and
    // the event is refused.
    EXPECT_EQ(event("bag", ev::Press{"go"}), "no panel \"bag\"");
    step_panel_book(book, 0);
    // Disabled in the book but not yet sent: the client's copy decides.
    ASSERT_TRUE(set_panel_element(book, alice, "bag", "go",
                                  node("", ui::element::Button{"Go", "", 0, true, std::nullopt}),
                                  std::nullopt));
    // A drop names the dragged slot, the target slot and the target's panel. Slot "a" onto "a" is
    // therefore refused within "bag" but accepted into "chest", where "a" is another slot with the
    // same id.
    const std::vector<std::tuple<std::string, PanelEvent, std::string>> cases = {
        {"bag", ev::Press{"go"}, "accepted"},
        {"bag", ev::Press{"t"}, "\"t\" can't be pressed"},
        {"bag", ev::Press{"zz"}, "panel \"bag\" has no element \"zz\""},
        {"bag", ev::Drop{"a", "a", "bag"}, "a slot can't be dropped on itself"},
        {"bag", ev::Drop{"a", "a", "chest"}, "accepted"},
        {"bag", ev::Drop{"c", "a", "chest"}, "slot \"c\" can't be dragged"},
        {"bag", ev::Drop{"t", "a", "chest"}, "\"t\" is not a slot"},
        {"bag", ev::Drop{"a", "b", "bag"}, "slot \"b\" doesn't take \"item\""},
        {"bag", ev::Drop{"a", "a", "box"}, "no panel \"box\""},
        {"bag", ev::DropWorld{"a", {}, std::nullopt}, "accepted"},
        {"bag", ev::DropWorld{"b", {}, std::nullopt}, "slot \"b\" can't go into the world"},
        {"chest", ev::Close{}, "panel \"chest\" can't be closed"},
        {"none", ev::Close{}, "no panel \"none\""},
    };
    for (const auto& [panel_id, e, expected] : cases) EXPECT_EQ(event(panel_id, e), expected);
    EXPECT_EQ(event("bag", ev::Close{}), "accepted");
    // Accepting the close took "bag" out of the book, so only "chest" is left and a later press
    // finds no panel.
    EXPECT_EQ(book.players[alice].panels.size(), 1u);
    EXPECT_EQ(event("bag", ev::Press{"go"}), "no panel \"bag\"");
}

TEST(PanelBook, EventRate) {
    PanelBook book = new_server_panel_book(30);
    auto p = panel("p", column({button("go"), slot("s", "", {})}));
    ASSERT_TRUE(show_panel(book, alice, p));
    step_panel_book(book, 0);
    // Three presses were accepted a second ago; they leave the window at tick 130.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(check_panel_event(book, alice, "p", ev::Press{"go"}, 100));
    // These bring the count to 3 + 17 = 20, the most allowed within 30 ticks. Pressing a slot is
    // as valid as pressing a button.
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(check_panel_event(book, alice, "p", ev::Press{"s"}, 110));
    // At tick 129 the presses from tick 100 are 29 ticks old and still count, so all 20 places are
    // taken.
    auto over = check_panel_event(book, alice, "p", ev::Press{"go"}, 129);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(), "over 20 panel events a second");
    // The refused press was not recorded. Otherwise a client that kept pressing would keep itself
    // locked out.
    EXPECT_EQ(book.players[alice].event_ticks.size(), 20u);
    EXPECT_TRUE(check_panel_event(book, alice, "p", ev::Press{"go"}, 130));
    // The three from tick 100 have left the window: 17 from tick 110 and the new one make 18.
    EXPECT_EQ(book.players[alice].event_ticks.size(), 18u);
    // A close never counts against the rate.
    PanelSpec sheet = panel("sheet", column({}), 5);
    ASSERT_TRUE(show_panel(book, alice, sheet));
    step_panel_book(book, 131);
    // 18 + 2 fills the window again, so one more press at this tick would be refused while the
    // close still gets through.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(check_panel_event(book, alice, "p", ev::Press{"go"}, 131));
    EXPECT_TRUE(check_panel_event(book, alice, "sheet", ev::Close{}, 131));
}

TEST(PanelBook, RemoveStateTakeAllAndForget) {
    PanelBook book = new_server_panel_book(30);
    ASSERT_TRUE(show_panel(book, alice, hud_panel()));
    ASSERT_TRUE(show_panel(book, 9, hud_panel()));
    step_panel_book(book, 0);
    ASSERT_TRUE(show_panel(book, alice, panel("late", column({}))));
    ASSERT_TRUE(show_panel(book, alice, hud_panel("Changed")));
    // Gives every panel of the player as a whole show, including "late", which no step has sent,
    // and the label still waiting to go out.
    const auto state = panel_state_for_player(book, alice);
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(std::get<ui::panel_op::Show>(std::get<ui::kind::Panel>(state[0]).op),
              hud_panel("Changed"));
    // Handing out the state counts as sending it, so the caller has to deliver these messages: the
    // step at tick 50 finds nothing left to send. The send time stays at that of the first step.
    EXPECT_FALSE(book.players[alice].panels[0].dirty);
    EXPECT_EQ(book.players[alice].panels[0].last_send, 0u);
    EXPECT_EQ(sent(book, 50), Sends{});
    EXPECT_EQ(remove_panel(book, alice, "hud"),
              UiMessage(ui::kind::Panel{ui::panel_op::Remove{"hud"}}));
    EXPECT_EQ(remove_panel(book, alice, "hud"), std::nullopt);
    // One remove for each panel left: "late" for player 4 and "hud" for player 9, in order of
    // player id. "late" gets a message because the state above counted as its send.
    const auto removed = take_all_panels(book);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].first, alice);
    EXPECT_EQ(removed[1].first, 9u);
    EXPECT_TRUE(book.players.empty());
    ASSERT_TRUE(show_panel(book, alice, hud_panel()));
    forget_panel_player(book, alice);
    EXPECT_TRUE(book.players.empty());
}

TEST(PanelBook, AChangeOfOwnFieldsIsJudgedAsTheWholePanelWouldBe) {
    // One element's new own fields: the book's quick check gives what the whole panel's check
    // gives for the patched panel, and a refusal leaves the book as it was.
    using el_kind = ui::ElementKind;
    const auto wide = [](PanelElement e, float w) {
        e.w = w;
        return e;
    };
    // A mix of fields that pass and fields that break a rule. Some depend on more than the fields
    // themselves: "row" can't become a text because it has a child, and whether the key "w" is
    // allowed depends on the panel's place.
    const std::vector<std::pair<std::string, PanelElement>> changes = {
        {"go", button("", "New")},
        {"go", button("", std::string(300, 'x'))},
        {"go", node("", ui::element::Bar{1, 0, "", 0})},
        {"go", node("", ui::element::Button{"Go", "", 0, false, U'w'})},
        {"go", node("", ui::element::Button{"Go", "", 0, false, U'q'})},
        {"row", node("", ui::element::Text{"not a container", 1, 1, 0})},
        {"row", node("", ui::element::Grid{13, 1})},
        {"row", column({})},
        {"row", node("", ui::element::Grid{4, 100})},
        {"title", node("", el_kind(ui::element::Space{}))},
        {"title", wide(text("", "Hi"), 2001)},
        {"row", wide(column({}), 2000)},
    };
    for (std::uint8_t place : {std::uint8_t{0}, std::uint8_t{6}}) {
        const PanelSpec shown =
            panel("hud", column({text("title", "Hi"), column({button("go")}, "row")}), place);
        for (const auto& [id, fields] : changes) {
            SCOPED_TRACE(id + " at place " + std::to_string(place));
            PanelBook book = new_server_panel_book(30);
            ASSERT_TRUE(show_panel(book, alice, shown));
            PanelSpec patched = shown;
            PanelElement* at = element_at(patched.root, *find_element_path(patched.root, id));
            // Builds the expected element by hand: all fields are new, but the id and the children
            // stay those of the element being replaced.
            PanelElement replaced = fields;
            replaced.id = at->id;
            replaced.children = at->children;
            *at = replaced;
            // The full check of the patched panel is the yardstick. Both the verdict and the
            // wording of the quick check have to agree with it.
            const std::optional<std::string> whole = check_panel(patched);
            const PanelBook before = book;
            auto set = set_panel_element(book, alice, "hud", id, fields, std::nullopt);
            if (whole) {
                ASSERT_FALSE(set);
                EXPECT_EQ(set.error().message(), *whole);
                EXPECT_EQ(book, before);
            } else {
                ASSERT_TRUE(set) << set.error().message();
                EXPECT_EQ(*find_panel_element(book, alice, "hud", id), replaced);
            }
        }
    }
}

// Gathers the ids in pre-order and leaves out elements without one, since those can't be set.
void collect_ids(const PanelElement& e, std::vector<std::string>& ids) {
    if (!e.id.empty()) ids.push_back(e.id);
    for (const auto& child : e.children) collect_ids(child, ids);
}

void sets_against_whole_comparison(unsigned seed) {
    // Random sets of own fields and child lists, now and then a new show, each step's changes
    // against the comparison of the whole copy the client holds with the current panel.
    std::mt19937 random(seed);
    // Gives 0 to n - 1. n must be above 0, or n - 1 wraps round to the largest value.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int fresh = 0;
    // Makes zero to three buttons. The counter never goes back, so a new id can't clash with one
    // still in the panel and have the set refused.
    const auto fresh_buttons = [&] {
        std::vector<PanelElement> list;
        for (std::size_t i = pick(4); i > 0; --i)
            list.push_back(button("n" + std::to_string(++fresh)));
        return list;
    };
    const PanelSpec first = panel(
        "bag", column({text("title", "Bag"),
                       column({button("a"), button("b"), column({button("c")}, "deep")}, "row"),
                       column({button("d")}, "other")}));
    PanelBook book = new_client_panel_book(30);
    ASSERT_TRUE(show_panel(book, alice, first));
    std::uint32_t tick = 0;
    (void)step_panel_book(book, tick);
    int changes_seen = 0;
    for (int round = 0; round < 400; ++round) {
        PanelEntry& entry = book.players[alice].panels[0];
        // Out of ten picks three are steps, one is a show and six are sets. About two sets fall
        // between steps, so changes pile up and have to be merged.
        const std::size_t action = pick(10);
        if (action < 3) {
            // Both copies are taken before the step, which overwrites the sent one. Reading it
            // needs an earlier send, which the step before the loop provides.
            const PanelSpec sent = *entry.sent;
            const PanelSpec current = entry.current;
            const auto out = step_panel_book(book, ++tick);
            const auto expected = diff_panel_elements(sent.root, current.root);
            if (expected.empty()) {
                EXPECT_TRUE(out.empty());
            } else {
                ASSERT_EQ(out.size(), 1u) << "round " << round;
                const auto& op = std::get<ui::kind::Panel>(out[0].second).op;
                // The title and place never change here, so a difference always goes out as a
                // change and never as a new show.
                EXPECT_EQ(std::get<ui::panel_op::Change>(op).changes, expected)
                    << "round " << round;
                ++changes_seen;
            }
            EXPECT_EQ(book.players[alice].panels[0].sent->root, current.root);
        } else if (action == 3) {
            // Odd rounds go back to the first panel, which restores elements lost to new child
            // lists. Even rounds show the current panel again, which makes no difference.
            ASSERT_TRUE(show_panel(book, alice, round % 2 ? first : entry.current));
        } else {
            std::vector<std::string> ids;
            collect_ids(entry.current.root, ids);
            // The list is never empty: "title", "row" and "other" are children of the root, and
            // the root has no id, so no set can replace its child list.
            const std::string id = ids[pick(ids.size())];
            const PanelElement& target = *find_element(entry.current.root, id);
            if (std::holds_alternative<el::Column>(target.element) ||
                std::holds_alternative<el::Row>(target.element)) {
                PanelElement fields =
                    pick(2) ? column({}) : node("", el::Row{static_cast<float>(pick(8)), 1, false});
                std::optional<std::vector<PanelElement>> children;
                // An empty list clears the children, while no list at all keeps them. Both cases
                // come up.
                if (pick(2)) children = fresh_buttons();
                ASSERT_TRUE(set_panel_element(book, alice, "bag", id, fields, children));
            } else {
                // With only three texts to choose from, a set often repeats the present value or
                // returns to the one already sent, which leads to steps with nothing to send.
                PanelElement fields = std::holds_alternative<el::Text>(target.element)
                                          ? text("", "t" + std::to_string(pick(3)))
                                          : button("", "l" + std::to_string(pick(3)));
                ASSERT_TRUE(set_panel_element(book, alice, "bag", id, fields, std::nullopt));
            }
        }
    }
    // Guards against a run that passes because hardly any step had something to compare. About 120
    // of the 400 rounds are steps.
    EXPECT_GT(changes_seen, 50);
}

TEST(PanelBook, ChangesOfSetElementsEqualTheWholeComparison) {
    // Fixed seeds, so a failing run can be repeated with the same standard library.
    for (unsigned seed : {7u, 8u, 9u, 10u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sets_against_whole_comparison(seed);
    }
}

}  // namespace
}  // namespace morva::gameui
