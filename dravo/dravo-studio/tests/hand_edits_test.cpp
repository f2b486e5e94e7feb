/*
 * Checks what becomes of an open session when its package folder changes outside the studio. A
 * test alters the session, scene.json or a copied document, hands the disk's document to
 * patch_session_from_disk or reload_session_from_disk, and checks what the session holds
 * afterwards. A patch ends in one of three ways: nothing to do, an update, or a refusal text. The
 * folder has to be edited before folder_doc is called, because the functions under test take a
 * document that has already been read.
 */
#include "dravo/dravo-studio/session/hand_edits.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "dravo/dravo-studio/tests/session_fixture.h"
#include "morva/morva-world/entities/entities.h"

namespace dravo::studio {
namespace {

using namespace testing;
namespace fs = std::filesystem;

class HandEditTest : public SessionTest {
  protected:
    // A failed load is reported with EXPECT, since ASSERT can't be used in a function that returns
    // a value; the empty document then lets the test run on.
    StudioDoc folder_doc() {
        auto loaded = package::load_package_folder(folder_.path(), session_.load_options);
        EXPECT_TRUE(loaded) << loaded.error().to_string();
        return loaded ? doc_from_package(loaded->package) : StudioDoc{};
    }
    // Rewrites scene.json with one text replaced.
    void edit_scene(const std::string& from, const std::string& to) {
        std::string text = read_text(folder_.path() / "scene.json");
        const auto at = text.find(from);
        // ASSERT leaves only this helper, not the calling test, which goes on with the file
        // unchanged.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so a folder_doc call right
        // after it reads the complete text.
        std::ofstream(folder_.path() / "scene.json", std::ios::binary | std::ios::trunc) << text;
    }
    // Reads the live world and not the session's document, so a test can tell that a hand edit got
    // that far. The crate must be in live_index and have a Transform.
    morva::schema::ValueList crate_transform() {
        const auto kind = morva::world::component_by_name(world().registry, "Transform");
        return *morva::world::get_component(world(), session_.live_index.at("crate"), *kind);
    }
};

// The save makes the folder match the session, so the patch finds no difference and the undo step
// survives.
TEST_F(HandEditTest, TheStudiosOwnSaveIsNoHandEdit) {
    admit(alice);
    op(R"({"op":"set_field","id":"crate","component":"Transform","field":"position","value":[7,0.5,2]})");
    ASSERT_FALSE(save_now(session_, now_));
    EXPECT_TRUE(std::holds_alternative<NothingToPatch>(
        patch_session_from_disk(session_, folder_doc(), world())));
    EXPECT_EQ(session_.history.undo.size(), 1u);
}

TEST_F(HandEditTest, OneValueChangedByHand) {
    admit(alice);
    op(R"({"op":"set_script","path":"client/x.luau","source":"--"})");
    edit_scene("\"position\": [3, 0.5, 2]", "\"position\": [8, 0.5, 2]");
    auto result = patch_session_from_disk(session_, folder_doc(), world());
    ASSERT_TRUE(std::holds_alternative<StudioUpdate>(result));
    const StudioUpdate& update = std::get<StudioUpdate>(result);
    EXPECT_EQ(update.lines, std::vector<std::string>{"studio: hand edit, 1 changes"});
    // set_script took the version to 1, and the hand edit adds one more.
    EXPECT_EQ(std::get<answer::Granted>(update.answer).version, 2u);
    EXPECT_FALSE(update.restart);
    EXPECT_EQ(crate_transform().at(0), morva::schema::Value::vec3(8, 0.5f, 2));
    EXPECT_TRUE(session_.history.undo.empty());
    // The edit that still waits for the saver survives the hand edit.
    EXPECT_TRUE(session_.doc.scripts.contains("client/x.luau"));
    // saved_doc follows the disk, while doc also holds the unsaved script. The second patch still
    // finds nothing, so that script isn't taken for a difference made by hand.
    EXPECT_EQ(session_.saved_doc, folder_doc());
    EXPECT_TRUE(std::holds_alternative<NothingToPatch>(
        patch_session_from_disk(session_, folder_doc(), world())));
}

TEST_F(HandEditTest, ARefusedHandEditChangesNothing) {
    admit(alice);
    // A holder that refers to the crate arrives by hand first.
    edit_scene("{\"id\": \"spawn\"",
               "{\"id\": \"holder\", \"components\": {\"Lifted\": {\"by\": \"crate\"}}},\n    "
               "{\"id\": \"spawn\"");
    ASSERT_TRUE(std::holds_alternative<StudioUpdate>(
        patch_session_from_disk(session_, folder_doc(), world())));
    op(R"({"op":"set_field","id":"floor","component":"Transform","field":"yaw","value":1})");
    // The crate leaves by hand while the holder still names it.
    edit_scene("\"crate\", \"folder\"", "\"box\", \"folder\"");
    const StudioDoc before = session_.doc;
    auto result = patch_session_from_disk(session_, folder_doc(), world());
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result),
              "hand edit not applied: holder.Lifted.by: refers to \"crate\"");
    EXPECT_EQ(session_.doc, before);
    // The holder's arrival made version 1, and the yaw op made version 2 with one undo step. The
    // refusal neither adds to these nor clears them.
    EXPECT_EQ(session_.history.undo.size(), 1u);
    EXPECT_EQ(session_.version, 2u);
}

TEST_F(HandEditTest, AHandEditTheWorldRefusesAsksForARestart) {
    StudioDoc disk = session_.doc;
    const std::size_t crate = *find_entity(disk, "crate");
    StudioEntity changed = *disk.entities[crate];
    changed.components.push_back({"Player", DataValue(DataMap{})});
    disk.entities[crate] = changed;
    auto result = patch_session_from_disk(session_, disk, world());
    ASSERT_TRUE(std::holds_alternative<StudioUpdate>(result));
    const StudioUpdate& update = std::get<StudioUpdate>(result);
    ASSERT_EQ(update.lines.size(), 2u);
    EXPECT_EQ(
        update.lines[1],
        "studio: world kept its value: Player is the server's: only a joined player wears it");
    EXPECT_TRUE(update.restart);
    // The document follows the disk even where the world refuses, so the restart flag is what
    // tells the caller that the two differ.
    EXPECT_EQ(session_.doc, disk);
}

TEST_F(HandEditTest, Reload) {
    admit(alice);
    op(R"({"op":"set_field","id":"floor","component":"Transform","field":"yaw","value":1})");
    // Set by hand so that the check for saved() below proves the reload resets the state.
    session_.state = SaveState::not_saved("x");
    // The yaw op hasn't been saved, so this document lacks it. A reload drops such an edit, where
    // a patch keeps it.
    const StudioDoc disk = folder_doc();
    const StudioUpdate update = reload_session_from_disk(session_, disk, world());
    EXPECT_EQ(update.lines, std::vector<std::string>{
                                "studio: the package changed on disk; edit history cleared"});
    EXPECT_EQ(std::get<answer::Granted>(update.answer).version, 2u);
    EXPECT_EQ(session_.doc, disk);
    EXPECT_EQ(session_.saved_doc, disk);
    EXPECT_TRUE(session_.history.undo.empty());
    EXPECT_EQ(session_.state, SaveState::saved());
    EXPECT_FALSE(session_.deadline);
}

}  // namespace
}  // namespace dravo::studio
