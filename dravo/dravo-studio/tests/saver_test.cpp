/*
 * Checks when the saver writes a session's edits to its game folder, what it writes and which
 * states it tells. Apart from the last test, each one admits alice, sends ops, and passes explicit
 * instants to the saver, so no test sleeps. An op changes only the document in memory; tick_saver
 * or save_now later carries it to disk, and the tests then compare the files, the told states and
 * saved_doc. The last test calls the script file functions directly on the fixture folder.
 */
#include "dravo/dravo-studio/saver/saver.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/saver/script_files.h"
#include "dravo/dravo-studio/tests/session_fixture.h"

namespace dravo::studio {
namespace {

using namespace testing;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

std::string crate_at(int x) {
    return R"({"op":"set_field","id":"crate","component":"Transform","field":"position","value":[)" +
           std::to_string(x) + ",0.5,2]}";
}

// Both lists grow over all ticks of a test, so a state told twice appears twice, and a tick that
// returns no update adds nothing.
class SaverTest : public SessionTest {
  protected:
    // Runs the room tick's saver step at `at` and keeps the states told.
    void tick(Instant at) {
        if (auto update = tick_saver(session_, at)) {
            told_.push_back(std::get<answer::Save>(update->answer).state);
            lines_.insert(lines_.end(), update->lines.begin(), update->lines.end());
        }
    }
    std::vector<std::string> told_;
    std::vector<std::string> lines_;
};

TEST_F(SaverTest, ABurstIsSavedOnce) {
    admit(alice);
    const fs::file_time_type manifest_time = fs::last_write_time(folder_.path() / "tovlen.toml");
    const std::string manifest = read_text(folder_.path() / "tovlen.toml");
    // The ops fall at 0, 100, ... 900 ms and now_ ends at 1000 ms. Each op puts the deadline 300
    // ms after itself, so the last one is due at 1200 ms, which is now_ + 200; a tick at now_ +
    // 199 must still write nothing.
    for (int i = 0; i < 10; ++i) {
        op(crate_at(i));
        tick(now_);
        now_ += milliseconds(100);
    }
    // The last commit was 100 ms ago: not due until 300 ms after it.
    tick(now_ + milliseconds(199));
    EXPECT_EQ(told_, std::vector<std::string>{"saving"});
    EXPECT_EQ(read_text(folder_.path() / "scene.json").find("[9, 0.5, 2]"), std::string::npos);
    tick(now_ + milliseconds(200));
    EXPECT_EQ(told_, (std::vector<std::string>{"saving", "saved"}));
    EXPECT_NE(read_text(folder_.path() / "scene.json").find("\"position\": [9, 0.5, 2]"),
              std::string::npos);
    // A move writes no manifest, script or map.
    EXPECT_EQ(read_text(folder_.path() / "tovlen.toml"), manifest);
    EXPECT_EQ(fs::last_write_time(folder_.path() / "tovlen.toml"), manifest_time);
    EXPECT_FALSE(fs::exists(folder_.path() / "maps"));
    EXPECT_EQ(session_.saved_doc, session_.doc);
    EXPECT_EQ(session_.state, SaveState::saved());
    EXPECT_FALSE(session_.deadline);
}

TEST_F(SaverTest, ScriptsMapsAndTheName) {
    admit(alice);
    op(R"j({"op":"set_script","path":"client/hud.luau","source":"print(3)"})j");
    op(R"({"op":"set_map","id":"arena","map":{"size":[2,2]}})");
    op(R"({"op":"set_manifest","field":"name","value":"Renamed"})");
    // The op below has no source, which deletes the script. Its file is removed beforehand, so the
    // saver must cope with deleting a file that is already gone.
    fs::remove(folder_.path() / "server/main.luau");
    op(R"({"op":"set_script","path":"server/main.luau"})");
    tick(now_);
    tick(now_ + milliseconds(300));
    EXPECT_EQ(told_, (std::vector<std::string>{"saving", "saved"}));
    EXPECT_EQ(read_text(folder_.path() / "client/hud.luau"), "print(3)");
    EXPECT_FALSE(fs::exists(folder_.path() / ".client-hud.luau.tmp"));
    EXPECT_FALSE(fs::exists(folder_.path() / "server/main.luau"));
    EXPECT_NE(read_text(folder_.path() / "maps/arena.json").find("\"size\""), std::string::npos);
    EXPECT_NE(read_text(folder_.path() / "tovlen.toml").find("name = \"Renamed\""),
              std::string::npos);
    // The folder reads back as the document.
    auto loaded = package::load_package_folder(folder_.path(), session_.load_options);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->package.manifest.name, "Renamed");
    op(R"({"op":"set_map","id":"arena"})");
    // The op was committed at now_, so its save is due at now_ + 300. One later tick is enough to
    // carry it out.
    tick(now_ + milliseconds(600));
    EXPECT_FALSE(fs::exists(folder_.path() / "maps/arena.json"));
}

TEST_F(SaverTest, AFailingSaveIsRetriedAndToldOnce) {
    admit(alice);
    // A directory standing where the script file belongs makes the write fail until it is removed
    // again near the end.
    fs::create_directories(folder_.path() / "client/bad.luau");
    op(R"({"op":"set_script","path":"client/bad.luau","source":"x"})");
    tick(now_ + milliseconds(300));
    // This first tick is already at the deadline, so the save is tried at once and its failure is
    // the only state told, with no "saving" before it.
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_TRUE(told_[0].starts_with("not saved: client/bad.luau: ")) << told_[0];
    EXPECT_EQ(lines_, std::vector<std::string>{"studio: " + told_[0]});
    // A failed attempt moves the deadline one second on: 300 + 1000 = 1300 ms here, and 1300 +
    // 1000 = 2300 ms after the failed retry.
    EXPECT_EQ(session_.deadline, now_ + milliseconds(1300));
    EXPECT_NE(session_.saved_doc, session_.doc);
    // The retry a second later fails the same way and tells nothing new.
    tick(now_ + milliseconds(1299));
    tick(now_ + milliseconds(1300));
    EXPECT_EQ(told_.size(), 1u);
    EXPECT_EQ(session_.deadline, now_ + milliseconds(2300));
    fs::remove_all(folder_.path() / "client/bad.luau");
    tick(now_ + milliseconds(2300));
    EXPECT_EQ(told_.back(), "saved");
    EXPECT_EQ(read_text(folder_.path() / "client/bad.luau"), "x");
}

TEST_F(SaverTest, SaveNow) {
    admit(alice);
    // Nothing waits: the scene is written and nothing is told.
    fs::remove(folder_.path() / "scene.json");
    EXPECT_FALSE(save_now(session_, now_));
    EXPECT_TRUE(fs::exists(folder_.path() / "scene.json"));
    op(crate_at(4));
    tick(now_);
    // The edit is due only at now_ + 300, but save_now writes it at now_ and tells the result.
    auto update = save_now(session_, now_);
    ASSERT_TRUE(update);
    EXPECT_EQ(std::get<answer::Save>(update->answer).state, "saved");
    EXPECT_EQ(session_.saved_doc, session_.doc);
}

TEST_F(SaverTest, ScriptFilesNeverGoThroughALink) {
    // The slash becomes a hyphen, and the name gains a leading dot and a .tmp ending; the
    // temporary file sits in the game folder itself, not in server/.
    EXPECT_EQ(script_temp_path("/g", "server/ui-hud.luau"), fs::path("/g/.server-ui-hud.luau.tmp"));
    fs::create_directories(folder_.path() / "elsewhere");
    // This call throws if client exists, so the fixture game must come without a client folder.
    fs::create_directory_symlink(folder_.path() / "elsewhere", folder_.path() / "client");
    auto written = write_script_file(folder_.path(), "client/a.luau", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), "client/a.luau: client is a link");
    EXPECT_FALSE(fs::exists(folder_.path() / "elsewhere/a.luau"));
    // A missing file alone would count as deleted, so the false result here comes from the link.
    EXPECT_FALSE(delete_script_file(folder_.path(), "client/a.luau"));
    auto other = write_script_file(folder_.path(), "tests/a.luau", "x");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().message(), "tests/a.luau: not a script of server/, client/ or shared/");
    EXPECT_FALSE(write_script_file(folder_.path(), "server/a/b.luau", "x"));
    // A script already gone counts as deleted.
    EXPECT_TRUE(delete_script_file(folder_.path(), "server/gone.luau"));
}

}  // namespace
}  // namespace dravo::studio
