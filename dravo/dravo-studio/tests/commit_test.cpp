/*
 * Tests the commit path through requests sent to a fixture session with a running world. They
 * check the answer and console line of an edit, the choice between live patch and restart, and the
 * shared undo history with its limits. The refusal tests look at document, version and history
 * afterwards, since a refused step must not count as an edit. The last test covers the hand-over
 * of changed scripts.
 */
#include "dravo/dravo-studio/session/requests/commit.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/doc/op_json.h"
#include "dravo/dravo-studio/tests/session_fixture.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/world.h"

namespace dravo::studio {
namespace {

using namespace testing;

// The whole numbers 5 and 2 are deliberate: the answer must return them as 5.0 and 2.0, in the
// form the op was applied.
const std::string move_crate =
    R"({"op":"set_field","id":"crate","component":"Transform","field":"position","value":[5,0.5,2]})";

// Gives distinct edits of one field, so each call with a new level makes its own history step.
std::string level_op(int level) {
    return R"({"op":"set_field","id":"floor","component":"Transform","field":"yaw","value":)" +
           std::to_string(level) + "}";
}

TEST_F(SessionTest, AppliedAndItsLine) {
    admit(alice);
    const StudioUpdate update = op(move_crate, 7);
    const auto& applied = as<answer::Applied>(update);
    EXPECT_EQ(applied.seq, 7u);
    EXPECT_EQ(applied.version, 1u);
    EXPECT_EQ(
        applied.ops,
        std::vector<std::string>{
            R"({"op":"set_field","id":"crate","component":"Transform","field":"position","value":[5.0,0.5,2.0]})"});
    EXPECT_EQ(update.lines, std::vector<std::string>{"studio: set crate Transform.position"});
    EXPECT_FALSE(update.restart);
    EXPECT_EQ(session_.state, SaveState::saving());
    // The fixture's clock stands still between the request and this check, so the deadline is
    // exactly 300 ms after it.
    EXPECT_EQ(session_.deadline, now_ + std::chrono::milliseconds(300));
    // The running world shows the new position.
    const auto transform = morva::world::component_by_name(world().registry, "Transform");
    // Goes through `live_index` to the live entity, which shows that the world changed and not
    // just the document.
    const auto values =
        morva::world::get_component(world(), session_.live_index.at("crate"), *transform);
    EXPECT_EQ(values->at(0), morva::schema::Value::vec3(5, 0.5f, 2));
    // The same op without a `value` resets the field and counts as an edit of its own, hence
    // version 2.
    const StudioUpdate reset =
        op(R"({"op":"set_field","id":"crate","component":"Transform","field":"position"})", 8);
    EXPECT_EQ(reset.lines, std::vector<std::string>{"studio: reset crate Transform.position"});
    EXPECT_EQ(as<answer::Applied>(reset).version, 2u);
    // A value out of its range is stored clamped, without a word.
    const StudioUpdate clamped = op(
        R"({"op":"add_component","id":"crate","component":"Light","values":{"intensity":50}})", 9);
    EXPECT_EQ(clamped.lines, std::vector<std::string>{"studio: add Light to crate"});
    // The answer carries what was stored, not what was sent: intensity 50 became 8.0, and `at` was
    // filled in with position 2.
    EXPECT_EQ(
        as<answer::Applied>(clamped).ops,
        std::vector<std::string>{
            R"({"op":"add_component","id":"crate","component":"Light","values":{"intensity":8.0},"at":2})"});
    const StudioUpdate setting =
        op(R"({"op":"set_block_setting","block":"health","setting":"max","value":-5})", 10);
    EXPECT_EQ(setting.lines, std::vector<std::string>{"studio: set health.max"});
    // Clamping also works from below: -5 is stored as 1.0.
    EXPECT_EQ(as<answer::Applied>(setting).ops,
              std::vector<std::string>{
                  R"({"op":"set_block_setting","block":"health","setting":"max","value":1.0})"});
}

TEST_F(SessionTest, Descriptions) {
    // Pairs an op with its exact text. The ops are only described, never applied, so their ids
    // needn't exist in the fixture's document.
    struct Case {
        StudioOp op;
        const char* text;
    };
    // The optional members matter here: a missing folder, source or map switches the wording. The
    // tables are given as b, a and described as "a, b", because the text follows the container's
    // key order.
    const Case cases[] = {
        {op::AddEntity{{"a", std::nullopt, {}}, std::nullopt}, "add a"},
        {op::RemoveEntity{"a"}, "remove a"},
        {op::AddComponent{"a", "C", DataValue(), std::nullopt}, "add C to a"},
        {op::RemoveComponent{"a", "C"}, "remove C from a"},
        {op::Rename{"a", "b"}, "rename a to b"},
        {op::SetFolder{"a", "f"}, "move a to folder f"},
        {op::SetFolder{"a", std::nullopt}, "move a out of its folder"},
        {op::SetBlockSetting{"b", "s", std::nullopt}, "set b.s"},
        {op::PinBlock{{"b", DataValue(), 1}, std::nullopt}, "pin b"},
        {op::UnpinBlock{"b"}, "unpin b"},
        {op::SetScript{"server/a.luau", "x"}, "script server/a.luau"},
        {op::SetScript{"server/a.luau", std::nullopt}, "delete script server/a.luau"},
        {op::SetManifest{"name", DataValue("n")}, "set manifest name"},
        {op::SetTables{{{"b", std::nullopt}, {"a", std::nullopt}}}, "set tables a, b"},
        {op::SetMap{"m", DataValue()}, "map m"},
        {op::SetMap{"m", std::nullopt}, "delete map m"},
    };
    for (const Case& c : cases) EXPECT_EQ(op_description(c.op), c.text);
}

TEST_F(SessionTest, RestartsAndPatches) {
    admit(alice);
    const StudioUpdate setting =
        op(R"({"op":"set_block_setting","block":"health","setting":"max","value":50})");
    EXPECT_TRUE(std::holds_alternative<answer::Applied>(setting.answer)) << rejection(setting);
    // A block setting is of a restart kind and has no live patch, so the commit must ask for the
    // restart.
    EXPECT_TRUE(setting.restart);
    const StudioUpdate map = op(R"({"op":"set_map","id":"arena","map":{"size":[2,2]}})");
    EXPECT_FALSE(map.restart);
    // Setting a map is delivered as a patch instead, which explains the missing restart above.
    ASSERT_EQ(session_.map_patches.size(), 1u);
    EXPECT_EQ(session_.map_patches[0].id, "arena");
    const StudioUpdate gone = op(R"({"op":"set_map","id":"arena"})");
    EXPECT_TRUE(gone.restart);
    // Still the one patch from setting the map: deleting it queued nothing and asked for a
    // restart.
    EXPECT_EQ(session_.map_patches.size(), 1u);
    EXPECT_EQ(gone.lines, std::vector<std::string>{"studio: delete map arena"});
}

TEST_F(SessionTest, TheWorldRefusesAnOp) {
    admit(alice);
    const StudioDoc before = session_.doc;
    const StudioUpdate refused =
        op(R"({"op":"add_component","id":"crate","component":"Player","values":{}})", 3);
    EXPECT_EQ(as<answer::Rejected>(refused).seq, 3u);
    EXPECT_EQ(rejection(refused), "Player is the server's: only a joined player wears it");
    EXPECT_EQ(session_.doc, before);
    EXPECT_EQ(session_.version, 0u);
    // An entry here would let a later undo reverse an edit that never took place.
    EXPECT_TRUE(session_.history.undo.empty());
}

TEST_F(SessionTest, UndoAndRedo) {
    admit(alice);
    admit(bob);
    // One edit more than the history keeps. The levels run from 0 to 200, and the 200 undos below
    // take back 200 down to 1, leaving yaw at 0.
    for (int i = 0; i < 201; ++i)
        ASSERT_TRUE(std::holds_alternative<answer::Applied>(op(level_op(i)).answer));
    EXPECT_EQ(session_.version, 201u);
    for (int i = 0; i < 200; ++i) {
        // Odd steps come from alice and even ones from bob, though alice made all the edits: the
        // history belongs to the session and not to an editor.
        const StudioUpdate undo =
            send(i % 2 ? alice : bob, request::Undo{static_cast<std::uint32_t>(i)});
        ASSERT_TRUE(std::holds_alternative<answer::Applied>(undo.answer)) << i << rejection(undo);
        ASSERT_TRUE(undo.lines.at(0).starts_with("studio: undo: set floor Transform.yaw"))
            << undo.lines[0];
    }
    // The step for level 0 was dropped when the 201st edit was recorded, so it can't be undone.
    EXPECT_EQ(as<answer::Rejected>(send(alice, request::Undo{9})),
              (answer::Rejected{9, "nothing to undo"}));
    const StudioDoc undone = session_.doc;
    const std::uint32_t version = session_.version;
    ASSERT_TRUE(std::holds_alternative<answer::Applied>(send(alice, request::Redo{1}).answer));
    ASSERT_TRUE(std::holds_alternative<answer::Applied>(send(alice, request::Undo{2}).answer));
    EXPECT_EQ(session_.doc, undone);
    // Undo and redo raise the version like any commit. The document is back where it was, yet the
    // number goes from 401 to 403.
    EXPECT_EQ(session_.version, version + 2);
    // A new edit empties the redo side, although the undone steps were still waiting there.
    op(move_crate);
    EXPECT_EQ(rejection(send(alice, request::Redo{3})), "nothing to redo");
}

TEST_F(SessionTest, AnUndoThatNoLongerApplies) {
    admit(alice);
    // Lies beneath the entry that is going to fail, so the last check has something to undo.
    op(level_op(3));
    // Undoing this means removing entity "n", which can't succeed once "n" is gone. The new entity
    // stands last in the list, so `pop_back` below takes exactly this one.
    op(R"({"op":"add_entity","entity":{"id":"n","components":{}}})");
    // The entity leaves the document behind the history's back.
    session_.doc.entities.pop_back();
    const StudioUpdate undo = send(alice, request::Undo{5});
    EXPECT_EQ(as<answer::Rejected>(undo),
              (answer::Rejected{5, "undo no longer applies: n: no entity \"n\""}));
    // The refused step isn't offered as a redo either.
    EXPECT_TRUE(session_.history.redo.empty());
    // Succeeds because the failed entry has left the stack, which brings the yaw edit to the top.
    EXPECT_TRUE(std::holds_alternative<answer::Applied>(send(alice, request::Undo{6}).answer));
}

TEST_F(SessionTest, AnUndoTheWorldRefuses) {
    admit(alice);
    // An entry whose inverse the world refuses (the engine keeps Player to itself).
    session_.history.undo.push_back(morva::studio::HistoryEntry{
        op::RemoveComponent{"crate", "Player"},
        op::AddComponent{"crate", "Player", DataValue(DataMap{}), std::nullopt}});
    const StudioDoc before = session_.doc;
    const StudioUpdate undo = send(alice, request::Undo{4});
    EXPECT_EQ(rejection(undo),
              "undo no longer applies: Player is the server's: only a joined player wears it");
    EXPECT_EQ(session_.doc, before);
    EXPECT_EQ(session_.version, 0u);
    // The entry is gone from both stacks, even though the refusal came from the world and not from
    // the document.
    EXPECT_TRUE(session_.history.undo.empty());
    EXPECT_TRUE(session_.history.redo.empty());
}

TEST_F(SessionTest, ChangedScripts) {
    admit(alice);
    // Admitting an editor sets no script, so there is nothing to take yet.
    EXPECT_FALSE(take_changed_scripts(session_));
    // The raw string needs the delimiter `j`, because the script text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    op(R"j({"op":"set_script","path":"client/hud.luau","source":"print(2)"})j");
    auto scripts = take_changed_scripts(session_);
    ASSERT_TRUE(scripts);
    // One script was set and two come back: the list holds all scripts of the document, with the
    // unchanged "main" after "hud" in key order.
    ASSERT_EQ(scripts->size(), 2u);
    EXPECT_EQ((*scripts)[0], (package::Script{package::Side::Client, "hud", "print(2)"}));
    EXPECT_EQ((*scripts)[1].path, "main");
    // The call above cleared the flag, so the same change isn't handed over twice.
    EXPECT_FALSE(take_changed_scripts(session_));
}

}  // namespace
}  // namespace dravo::studio
