/*
 * Tests how a session answers requests: who may send them, what the answers carry, and when
 * console output is passed on. Requests go in through the fixture's send or op, and the returned
 * update, made of an answer, lines and a restart flag, is compared with what is expected, often
 * along with the session's state. Admission comes first: a connection that hasn't said Hello with
 * the right token is turned away, while the worker, sent as nullopt, needs none.
 */
#include "dravo/dravo-studio/session/requests/requests.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/session/console.h"
#include "dravo/dravo-studio/tests/session_fixture.h"
#include "lib/json/reader.h"

namespace dravo::studio {
namespace {

using namespace testing;

// A session just opened counts as saved at version 0, with doc, saved_doc and scripts_copy in
// step.
TEST_F(SessionTest, OpensFromThePackage) {
    EXPECT_EQ(session_.doc.entities.size(), 3u);
    EXPECT_EQ(session_.live_index.size(), 3u);
    EXPECT_EQ(session_.version, 0u);
    EXPECT_EQ(session_.saved_doc, session_.doc);
    EXPECT_EQ(session_.scripts_copy, session_.doc.scripts);
    EXPECT_EQ(session_.state, SaveState::saved());
    EXPECT_TRUE(session_.edit_context.kinds.contains("Wired"));
    ASSERT_TRUE(session_.edit_context.images);
}

TEST_F(SessionTest, Admission) {
    const StudioUpdate first = send(alice, request::Hello{"secret"});
    // A second Hello gets the same grant and adds no second entry to editors.
    const StudioUpdate second = send(alice, request::Hello{"secret"});
    EXPECT_EQ(session_.editors, std::vector<net::ConnId>{alice});
    EXPECT_EQ(as<answer::Granted>(first), as<answer::Granted>(second));
    auto doc = json::parse(as<answer::Granted>(first).doc);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->as_object()->size(), 6u);

    const StudioUpdate wrong = send(bob, request::Hello{"secreT"});
    EXPECT_EQ(as<answer::Denied>(wrong).reason, "wrong studio token");
    // A token that merely begins with the right one is denied as well. Comparing index checks just
    // the kind of answer, not its reason.
    EXPECT_EQ(send(bob, request::Hello{"secret-and-more"}).answer.index(), wrong.answer.index());
    EXPECT_EQ(session_.editors, std::vector<net::ConnId>{alice});
    // A later wrong token does not remove an editor; five of them are too many.
    for (int i = 0; i < 4; ++i) send(alice, request::Hello{"no"});
    EXPECT_TRUE(is_editor(session_, alice));
    EXPECT_FALSE(too_many_wrong_tokens(session_, alice));
    // With the four from the loop this makes five wrong tokens. The two good Hellos don't count.
    send(alice, request::Hello{""});
    EXPECT_TRUE(too_many_wrong_tokens(session_, alice));
    // Removal clears the count of wrong tokens along with the editor.
    remove_editor(session_, alice);
    EXPECT_FALSE(is_editor(session_, alice));
    EXPECT_FALSE(too_many_wrong_tokens(session_, alice));

    // The worker is granted whatever its token and becomes no editor.
    EXPECT_TRUE(
        std::holds_alternative<answer::Granted>(send(std::nullopt, request::Hello{"x"}).answer));
    EXPECT_TRUE(session_.editors.empty());
}

TEST_F(SessionTest, NotTheEditor) {
    const StudioUpdate undo = send(bob, request::Undo{7});
    // The rejection carries the sequence number of the Undo; requests without one get 0. The outer
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(as<answer::Rejected>(undo), (answer::Rejected{7, "not the editor"}));
    EXPECT_EQ(as<answer::Rejected>(send(bob, request::Reset{})),
              (answer::Rejected{0, "not the editor"}));
    EXPECT_EQ(as<answer::Rejected>(send(bob, request::ScriptErrors{})),
              (answer::Rejected{0, "not the editor"}));
    EXPECT_TRUE(undo.lines.empty());
    EXPECT_FALSE(undo.restart);
}

TEST_F(SessionTest, BadOps) {
    // Alice is admitted so that the rejections concern the text of the ops and not their sender.
    admit(alice);
    // This op has its own reader, hence the different prefix. Column 27 is the closing brace,
    // where the missing layout is noticed.
    const StudioUpdate layout_gate = op(R"({"op":"place_stock_layout"})", 4);
    EXPECT_EQ(as<answer::Rejected>(layout_gate).seq, 4u);
    EXPECT_EQ(rejection(layout_gate),
              "bad place_stock_layout: missing field `layout` at line 1 column 27");
    EXPECT_EQ(rejection(op(R"({"op":"spawn"})")),
              "bad op: unknown variant `spawn`, expected one of `add_entity`, `remove_entity`, "
              "`set_field`, `add_component`, `remove_component`, `rename`, `set_folder`, "
              "`set_block_setting`, `pin_block`, `unpin_block`, `set_script`, `set_manifest`, "
              "`set_tables`, `set_map` at line 1 column 13");
    EXPECT_EQ(rejection(op("[1,")), "bad op: EOF while parsing a value at line 1 column 3");
    EXPECT_EQ(session_.version, 0u);
}

TEST_F(SessionTest, ResetAndTheRoomsKinds) {
    admit(alice);
    const StudioUpdate reset = send(alice, request::Reset{});
    EXPECT_EQ(reset.lines, std::vector<std::string>{"studio: reset"});
    // The same line goes out twice, in the update's lines and in the console answer.
    EXPECT_EQ(as<answer::Console>(reset).lines, std::vector<std::string>{"studio: reset"});
    EXPECT_TRUE(reset.restart);
    struct Case {
        net::StudioRequest request;
        net::StudioAnswer answer;
    };
    // Requests this session can't serve get a fixed answer of a fitting type: connecting and
    // disconnecting share ConnectFailed, and the three image requests share ImageFailed.
    const Case cases[] = {
        {request::Agent{"{}"}, answer::Console{{"studio: no AI agent on this server"}}},
        {request::Publish{"n"}, answer::PublishFailed{{"only a hosted studio publishes"}}},
        {request::Revert{"c"}, answer::Console{{"studio: this server keeps no checkpoints"}}},
        {request::ConnectAi{}, answer::ConnectFailed{"only a hosted studio connects your own AI"}},
        {request::DisconnectAi{},
         answer::ConnectFailed{"only a hosted studio connects your own AI"}},
        {request::RefreshImages{}, answer::ImageFailed{"this server doesn't keep images"}},
        {request::RenameImage{"images/a.png", "b"},
         answer::ImageFailed{"this server doesn't keep images"}},
        {request::RemoveImage{"images/a.png"},
         answer::ImageFailed{"this server doesn't keep images"}},
        {request::ScriptErrors{}, answer::ScriptErrors{}},
        {request::PublishImpact{}, answer::PublishImpact{false, 0, {}}},
        {request::TestBattle{"t"}, answer::Console{{"studio: only a game server starts battles"}}},
    };
    for (const Case& c : cases) {
        const StudioUpdate update = send(std::nullopt, c.request);
        EXPECT_EQ(update.answer, c.answer) << c.request.index();
        EXPECT_TRUE(update.lines.empty());
        EXPECT_FALSE(update.restart);
    }
}

TEST_F(SessionTest, ConsoleWindow) {
    const std::vector<std::string> many(120, "line");
    // With no editors nothing is forwarded or counted.
    EXPECT_FALSE(forward_console_lines(session_, many, now_));
    // If lines were counted now, the first editor to join would be told of drops from before
    // anyone listened.
    EXPECT_EQ(session_.console_dropped, 0u);
    admit(alice);
    auto first = forward_console_lines(session_, many, now_);
    ASSERT_TRUE(first);
    // A window lets 50 lines through, so 120 - 50 = 70 are dropped and counted.
    EXPECT_EQ(as<answer::Console>(*first).lines.size(), 50u);
    // One millisecond short of a second the window is still full, so these 120 are dropped too,
    // making 190.
    EXPECT_FALSE(forward_console_lines(session_, many, now_ + std::chrono::milliseconds(999)));
    // Once the second is over, even a call without new lines reports the drops.
    auto next = forward_console_lines(session_, {}, now_ + std::chrono::seconds(1));
    ASSERT_TRUE(next);
    EXPECT_EQ(as<answer::Console>(*next).lines,
              std::vector<std::string>{"(190 console lines dropped)"});
    auto quiet = forward_console_lines(session_, std::vector<std::string>{"a", "b"},
                                       now_ + std::chrono::seconds(3));
    ASSERT_TRUE(quiet);
    // No notice of drops this time, since reporting them cleared the count.
    EXPECT_EQ(as<answer::Console>(*quiet).lines, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace dravo::studio
