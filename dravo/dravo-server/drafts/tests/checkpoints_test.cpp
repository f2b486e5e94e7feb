/*
 * Runs checkpoints through a whole hosted room: the bounded list and its labels, the rows editors
 * see, going back to a checkpoint, and the warning shown before publishing. Bundles held in memory
 * are answered within the call, while ones on the platform start a job that the test pumps until
 * the room's job slot is empty. A local test server plays the platform's download addresses.
 * Refusals are checked by comparing folder and game digest before and after.
 */
#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/drafts/checkpoint_impact.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-platform-api/testing/test_server.h"
#include "dravo/dravo-server/reload/folder_backup.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/tests/hosted_fixture.h"

namespace dravo::server {
namespace {

using testing::HostedRoom;
using testing::TestClient;
using testing::studio_answers;
using testing::write_file;
namespace answer = net::studio_answer;
namespace fs = std::filesystem;
using platform_api::testing::ScriptedAnswer;
using platform_api::testing::TestServer;

Checkpoint session_entry(std::string id, std::uint64_t size) {
    return Checkpoint{std::move(id), "l", CheckpointKind::Publish, 0, 0, size};
}

// One list is carried through the whole test, so each step depends on the entries left by the one
// before.
TEST(CheckpointList, LimitsRepeatsAndDroppedIds) {
    CheckpointList list;
    list.platform.push_back({"p", "earlier", CheckpointKind::Earlier, 0, 0, 0});
    std::vector<std::string> dropped;
    // Twenty entries of one byte stay far below the byte limit, so what the later push runs into
    // is the limit on the number of entries.
    for (int i = 0; i < 20; ++i) {
        dropped = add_to_checkpoint_list(list, session_entry(std::to_string(i), 1));
        EXPECT_TRUE(dropped.empty());
    }
    // The newest id again adds nothing.
    EXPECT_TRUE(add_to_checkpoint_list(list, session_entry("19", 1)).empty());
    EXPECT_EQ(list.session.size(), 20u);
    // The 21st drops the oldest.
    EXPECT_EQ(add_to_checkpoint_list(list, session_entry("20", 1)), std::vector<std::string>{"0"});
    EXPECT_EQ(list.session.front().id, "1");
    // A bundle past the byte limit stays while it is the newest, and drops all older ones; an
    // id the platform still lists is not reported.
    add_to_checkpoint_list(list, session_entry("p", 1));
    // Pushing "p" has just dropped "1", so the list holds "2" to "20" and "p". The big entry
    // pushes out all twenty, and 19 are reported because the platform list still has "p".
    dropped = add_to_checkpoint_list(list, session_entry("big", checkpoint_bytes_limit + 1));
    EXPECT_EQ(list.session.size(), 1u);
    EXPECT_EQ(dropped.size(), 19u);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), "p"), 0);
    // A revert checkpoint only while its target is listed, the target never reported.
    EXPECT_FALSE(add_revert_checkpoint(list, "gone", session_entry("r", 1)));
    // The new entry takes the total further over the byte limit, so "big" is evicted, yet the
    // result is empty: the caller still needs the target's bundle to go back to it.
    EXPECT_EQ(add_revert_checkpoint(list, "big", session_entry("r", 1)),
              std::vector<std::string>{});
    // The entry was built with kind Publish; adding it as a revert checkpoint overwrites that.
    EXPECT_EQ(list.session.back().kind, CheckpointKind::Revert);
}

TEST(CheckpointList, Labels) {
    const std::string long_text(70, 'x');
    // The text counts for Run and Earlier alone, and the number for Version alone. With 59 a's and
    // two accented letters the cut falls after the first accented letter: it counts characters, so
    // a letter of two UTF-8 bytes is not split.
    struct Case {
        CheckpointKind kind;
        std::uint32_t number;
        std::string text;
        std::string label;
    } const cases[] = {
        {CheckpointKind::Run, 0, "  add a door \n", "Before \u201cadd a door\u201d"},
        {CheckpointKind::Run, 0, long_text, "Before \u201c" + std::string(60, 'x') + "\u201d"},
        {CheckpointKind::Run, 0, std::string(59, 'a') + "\u00e9\u00e9",
         "Before \u201c" + std::string(59, 'a') + "\u00e9\u201d"},
        {CheckpointKind::Publish, 0, "x", "Before publishing"},
        {CheckpointKind::Revert, 0, "x", "Before going back"},
        {CheckpointKind::Earlier, 0, " as given ", " as given "},
        {CheckpointKind::Version, 7, "x", "Published v7"},
    };
    for (const Case& c : cases) EXPECT_EQ(checkpoint_label(c.kind, c.number, c.text), c.label);
}

TEST(Checkpoints, PlatformListRowsAndTheLiveVersion) {
    HostedRoom hosted;
    // Two versions carry number 3. The later one, v3b, becomes the live reference.
    install_platform_checkpoints(hosted.room, {{"e1", "http://x/e1", "Morning", 0, 0, 10},
                                               {"v2", "http://x/v2", "", 1, 2, 20},
                                               {"v3a", "http://x/v3a", "", 1, 3, 30},
                                               {"v3b", "http://x/v3b", "", 1, 3, 40}});
    const auto& live = hosted.room.checkpoints.live_ref;
    ASSERT_TRUE(live);
    EXPECT_EQ(live->digest, "v3b");
    auto bundle = bundle_current_game(hosted.room);
    ASSERT_TRUE(bundle);
    add_checkpoint(hosted.room, CheckpointKind::Publish, 0, "", bundle->digest, bundle->bytes);
    const auto answers = studio_answers(hosted.bob.take());
    // A single answer that already holds the new publish row means that installing the platform's
    // list sent nothing by itself.
    ASSERT_EQ(answers.size(), 1u);
    const auto& rows = std::get<answer::Checkpoints>(answers[0]).rows;
    std::vector<std::string> labels;
    for (const auto& row : rows) labels.push_back(row.kind + ":" + row.label);
    // Session rows come first, then the platform's in the order given. Versions arrive with an
    // empty label and get theirs from the number.
    EXPECT_EQ(labels, (std::vector<std::string>{"publish:Before publishing", "earlier:Morning",
                                                "version:Published v2", "version:Published v3",
                                                "version:Published v3"}));
    EXPECT_EQ(rows[1].at, 10);
}

// The bundle of the folder as it is now.
GameBundle current(HostedRoom& hosted) {
    auto bundle = bundle_current_game(hosted.room);
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void. On
    // failure the error is recorded and an empty bundle returned; error() is read just in that
    // case, as it must not be called on a result that holds a value.
    EXPECT_TRUE(bundle) << (bundle ? "" : bundle.error());
    return bundle ? *bundle : GameBundle{};
}

std::string read_text(const fs::path& path) {
    // Binary mode keeps line endings as they are on disk, so the text can be compared byte for
    // byte. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bundle is held in the room, so the whole revert happens inside start_revert and nothing is
// pumped.
TEST(Revert, ToASessionCheckpointReplacesTheFolderAndTheGame) {
    HostedRoom hosted;
    const fs::path root = hosted.folder.path();
    write_file(root / "server/main.luau", "local a = 1\n");
    const GameBundle saved = current(hosted);
    add_checkpoint(hosted.room, CheckpointKind::Run, 0, "try", saved.digest, saved.bytes);
    // An added file and a changed manifest: going back has to delete what the checkpoint lacks as
    // well as rewrite what differs.
    write_file(root / "server/extra.luau", "local b = 2\n");
    write_file(root / "tovlen.toml",
               "name = \"Changed\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n");
    auto player = testing::connect_client(hosted.room, true);
    // Empties both editors' queues, so that the answers counted below come from the revert alone.
    hosted.alice.take();
    hosted.bob.take();

    start_revert(hosted.room, hosted.alice.reg.conn, saved.digest);
    EXPECT_FALSE(fs::exists(root / "server/extra.luau"));
    EXPECT_EQ(current(hosted).digest, saved.digest);
    // The digest of the running game has to move together with the folder; if they differed, the
    // folder watch would have something to reload.
    EXPECT_EQ(package::digest_hex(hosted.room.host.bundle_digest), saved.digest);
    // Players are disconnected with this reason, while the editors stay connected and get answers
    // instead.
    EXPECT_EQ(player.close_reason(), "reloading");
    for (auto* editor : {&hosted.alice, &hosted.bob}) {
        const auto answers = studio_answers(editor->take());
        // The order matters: the restored document, then the note that the revert is done, then
        // the list with its new row.
        ASSERT_EQ(answers.size(), 3u);
        // The studio takes the restored folder whole.
        const auto& granted = std::get<answer::Granted>(answers[0]);
        // The document is JSON text, so the script's line break appears as a backslash and an n.
        EXPECT_NE(granted.doc.find("\"server/main.luau\":\"local a = 1\\n\""), std::string::npos)
            << granted.doc;
        EXPECT_EQ(granted.doc.find("extra"), std::string::npos);
        EXPECT_EQ(answers[1], net::StudioAnswer{answer::Reverted{saved.digest}});
        const auto& rows = std::get<answer::Checkpoints>(answers[2]).rows;
        ASSERT_EQ(rows.size(), 2u);
        // The state just before the revert was saved as a checkpoint of its own, which makes the
        // revert itself reversible.
        EXPECT_EQ(rows[0].label, "Before going back");
        EXPECT_EQ(rows[1].label, "Before \u201ctry\u201d");
    }
    // The folder watch takes the written folder as the running game: no second rebuild.
    EXPECT_FALSE(check_reload(hosted.room));
    EXPECT_FALSE(check_reload(hosted.room));
}

// Three refusals at three depths: an unknown id, bytes that are no bundle, and a readable bundle
// whose world can't be built. Each has to be found before the folder is touched.
TEST(Revert, RefusalsLeaveTheFolderAndTheGameAsTheyWere) {
    HostedRoom hosted;
    const fs::path root = hosted.folder.path();
    // A game whose server script fails while the world is built.
    write_file(root / "server/main.luau", "error(\"boom\")\n");
    // Bundling does not run the scripts, so a game that fails on start still gives a valid bundle.
    const GameBundle broken_game = current(hosted);
    write_file(root / "server/main.luau", "local ok = true\n");
    // The bytes are placed directly in the room's store and not listed, which is enough for
    // start_revert to find them.
    hosted.room.checkpoints.bytes[broken_game.digest] = broken_game.bytes;
    hosted.room.checkpoints.bytes["junk"] = {1, 2, 3};
    const auto before = back_up_game_files(root);
    const auto digest = hosted.room.host.bundle_digest;

    struct Case {
        std::string id;
        std::string reason;
    } const cases[] = {
        {"nope", "no checkpoint nope"},
        {"junk", "the checkpoint is broken: "},
        {broken_game.digest, "the checkpoint's game doesn't start"},
    };
    for (const Case& c : cases) {
        start_revert(hosted.room, hosted.alice.reg.conn, c.id);
        const auto answers = studio_answers(hosted.alice.take());
        // One answer means that no checkpoint list went out either: a refused revert adds no
        // "Before going back" row.
        ASSERT_EQ(answers.size(), 1u);
        const auto& lines = std::get<answer::Console>(answers[0]).lines;
        ASSERT_EQ(lines.size(), 1u);
        // The prefix alone is compared, since details of the error may follow it.
        EXPECT_TRUE(lines[0].starts_with("studio: not reverted: " + c.reason)) << lines[0];
        EXPECT_TRUE(hosted.bob.take().empty());
        EXPECT_EQ(back_up_game_files(root)->files, before->files);
        EXPECT_EQ(hosted.room.host.bundle_digest, digest);
    }
}

// The checkpoint is sound here and gets past the earlier checks, so the failure comes while its
// files are being written. The folder may be half replaced by then and has to be restored.
TEST(Revert, AFailedFolderWriteIsUndoneAndTheGameKept) {
    HostedRoom hosted;
    const fs::path root = hosted.folder.path();
    write_file(root / "server/main.luau", "local a = 1\n");
    const GameBundle saved = current(hosted);
    hosted.room.checkpoints.bytes[saved.digest] = saved.bytes;
    // The folder now: another name, and a folder where the checkpoint's script must go.
    write_file(root / "tovlen.toml",
               "name = \"Now\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n");
    fs::remove(root / "server/main.luau");
    // Makes main.luau a folder, so the checkpoint's file of that name can't be written there.
    write_file(root / "server/main.luau/inside.txt", "x");
    const auto before = back_up_game_files(root);
    ASSERT_TRUE(before);
    const auto digest = hosted.room.host.bundle_digest;

    start_revert(hosted.room, hosted.alice.reg.conn, saved.digest);
    const auto answers = studio_answers(hosted.alice.take());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(std::get<answer::Console>(answers[0])
                    .lines.at(0)
                    .starts_with("studio: not reverted: the folder wasn't replaced: "));
    // The whole backup is compared: the manifest must say "Now" again even if it was replaced
    // before the script failed.
    EXPECT_EQ(back_up_game_files(root)->files, before->files);
    EXPECT_EQ(hosted.room.host.bundle_digest, digest);
}

TEST(Revert, APlatformCheckpointIsFetchedAndChecked) {
    HostedRoom hosted;
    write_file(hosted.folder.path() / "server/main.luau", "local v = 1\n");
    const GameBundle stored = current(hosted);
    write_file(hosted.folder.path() / "server/main.luau", "local v = 2\n");
    // Three behaviours by path: no answer at all, a 404, and for any other path the stored bundle.
    TestServer server([&](const platform_api::testing::RecordedRequest& request) {
        if (request.path() == "/slow") return ScriptedAnswer{.silent = true};
        if (request.path() == "/gone") return ScriptedAnswer{.status = 404, .body = "no"};
        return ScriptedAnswer{.status = 200,
                              .content_type = "application/octet-stream",
                              .body = std::string(stored.bytes.begin(), stored.bytes.end())};
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    // An id that the served bundle does not hash to, though the download itself succeeds.
    const std::string wrong(64, 'a');
    install_platform_checkpoints(hosted.room, {{stored.digest, base + "/cp", "", 0, 0, 1},
                                               {wrong, base + "/cp", "", 0, 0, 2},
                                               {"slow", base + "/slow", "", 0, 0, 3},
                                               {"gone", base + "/gone", "", 0, 0, 4}});
    // The job slot empties when the fetch has ended, well or badly, so this wait fits both
    // outcomes.
    const auto revert = [&](const std::string& id) {
        start_revert(hosted.room, hosted.alice.reg.conn, id);
        EXPECT_TRUE(hosted.pump([&] { return !hosted.room.checkpoints.revert; }));
        return studio_answers(hosted.alice.take());
    };
    auto answers = revert(wrong);
    EXPECT_EQ(std::get<answer::Console>(answers.at(0)).lines.at(0),
              "studio: not reverted: the bundle at " + base + "/cp is " + stored.digest + ", not " +
                  wrong);
    answers = revert("gone");
    EXPECT_TRUE(std::get<answer::Console>(answers.at(0)).lines.at(0).find("404") !=
                std::string::npos);

    // The silent address keeps this job running, so the second call meets an occupied slot. Its
    // target is a good checkpoint, which leaves the running job as the reason for the refusal.
    start_revert(hosted.room, hosted.alice.reg.conn, "slow");
    start_revert(hosted.room, hosted.alice.reg.conn, stored.digest);
    EXPECT_EQ(studio_answers(hosted.alice.take()),
              std::vector<net::StudioAnswer>{
                  answer::Console{{"studio: not reverted: a revert is already running"}}});
    // Drops the job that waits for an answer that won't come; with the slot still taken, the next
    // revert would be refused too.
    hosted.room.checkpoints.revert.reset();

    answers = revert(stored.digest);
    // At least two, because the checkpoint list may follow the two answers checked here.
    ASSERT_GE(answers.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<answer::Granted>(answers[0]));
    EXPECT_EQ(answers[1], net::StudioAnswer{answer::Reverted{stored.digest}});
    EXPECT_EQ(read_text(hosted.folder.path() / "server/main.luau"), "local v = 1\n");
    // The platform's checkpoint is fetched again next time rather than held.
    EXPECT_FALSE(hosted.room.checkpoints.bytes.contains(stored.digest));
}

// The draft pins the rpg block with this save_version setting.
void pin_rpg(HostedRoom& hosted, package::DataValue save_version) {
    package::BlockPin pin;
    pin.name = "rpg";
    pin.settings = package::DataValue(package::DataMap{{"save_version", std::move(save_version)}});
    // Changes the document in memory and not the folder. The pin goes at the end, where a later
    // test changes it through blocks.back().
    hosted.room.studio->doc.blocks.push_back(std::move(pin));
}

answer::PublishImpact impact_answer(TestClient& editor) {
    // Taking the answers empties the queue, so each call sees what came since the last one. The
    // type is checked before std::get, which would throw on another kind of answer.
    const auto answers = studio_answers(editor.take());
    EXPECT_EQ(answers.size(), 1u);
    if (answers.size() != 1 || !std::holds_alternative<answer::PublishImpact>(answers[0])) return {};
    return std::get<answer::PublishImpact>(answers[0]);
}

TEST(PublishImpact, WithoutALiveVersionOrRpgTheAnswerComesAtOnce) {
    HostedRoom hosted;
    // No pin yet: the answer says there is no rpg block, with save version 0 and no lines.
    request_publish_impact(hosted.room, hosted.alice.reg.conn);
    EXPECT_EQ(impact_answer(hosted.alice), (answer::PublishImpact{false, 0, {}}));
    // A save_version of -3 (or a text) reads as 0; no live version gives no lines.
    pin_rpg(hosted, package::DataValue(-3.0));
    request_publish_impact(hosted.room, hosted.alice.reg.conn);
    EXPECT_EQ(impact_answer(hosted.alice), (answer::PublishImpact{true, 0, {}}));
    EXPECT_TRUE(studio_answers(hosted.bob.take()).empty());
    // With no live version known there is nothing to fetch, so the platform is not asked.
    EXPECT_TRUE(hosted.platform.requests().empty());
}

TEST(PublishImpact, TheLiveVersionIsFetchedOnceAndCompared) {
    HostedRoom hosted;
    // Bundled before the block is pinned, so the live game has no save version to compare with.
    const GameBundle live = current(hosted);
    int fetches = 0;
    TestServer server([&](const platform_api::testing::RecordedRequest& request) {
        ++fetches;
        if (request.path() == "/gone") return ScriptedAnswer{.status = 404, .body = "no"};
        return ScriptedAnswer{.status = 200,
                              .content_type = "application/octet-stream",
                              .body = std::string(live.bytes.begin(), live.bytes.end())};
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    // The fraction is cut off, not rounded: 2.9 reads as 2 in the answers below.
    pin_rpg(hosted, package::DataValue(2.9));
    const std::string changed = "Every player's adventure starts over (save_version changed).";

    // A failed fetch reaches the editor and keeps the address for the next request.
    hosted.room.checkpoints.live_ref = LiveRef{live.digest, base + "/gone"};
    request_publish_impact(hosted.room, hosted.alice.reg.conn);
    EXPECT_TRUE(hosted.pump([&] { return !hosted.room.checkpoints.impact; }));
    auto got = impact_answer(hosted.alice);
    EXPECT_TRUE(got.rpg);
    EXPECT_EQ(got.save_version, 2u);
    // A failed fetch still gives a full answer about the draft, with the problem as its one line.
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_TRUE(got.lines[0].starts_with("The live version couldn't be fetched: ")) << got.lines[0];
    EXPECT_NE(got.lines[0].find("404"), std::string::npos) << got.lines[0];
    ASSERT_TRUE(hosted.room.checkpoints.live_ref);

    // While the fetch runs a second editor hears it is still checking; the first gets the
    // comparison (the live game has no rpg block, so its save version is 0).
    hosted.room.checkpoints.live_ref->address = base + "/live";
    // Alice's request starts the fetch and gets its answer when that ends; Bob's finds the job
    // running and is answered at once.
    request_publish_impact(hosted.room, hosted.alice.reg.conn);
    request_publish_impact(hosted.room, hosted.bob.reg.conn);
    EXPECT_EQ(impact_answer(hosted.bob),
              (answer::PublishImpact{true, 2, {"Still checking the live version: ask again in a moment."}}));
    EXPECT_TRUE(hosted.pump([&] { return !hosted.room.checkpoints.impact; }));
    EXPECT_EQ(impact_answer(hosted.alice), (answer::PublishImpact{true, 2, {changed}}));
    // Once the bytes are held the reference is no longer needed and is cleared. After a failure it
    // has to stay, or a retry would have no address.
    EXPECT_FALSE(hosted.room.checkpoints.live_ref);
    ASSERT_TRUE(hosted.room.checkpoints.live_bytes);

    // Held now: answered at once, without the platform; the same save version compares clean.
    const int fetched = fetches;
    // A text reads as 0, and the live game without the block counts as 0 too, so no line warns of
    // a restart.
    hosted.room.studio->doc.blocks.back().settings =
        package::DataValue(package::DataMap{{"save_version", package::DataValue("text")}});
    request_publish_impact(hosted.room, hosted.bob.reg.conn);
    EXPECT_EQ(impact_answer(hosted.bob), (answer::PublishImpact{true, 0, {}}));
    // The count has not moved, so the held bytes served this request.
    EXPECT_EQ(fetches, fetched);

    // A held live version that does not read as a bundle.
    hosted.room.checkpoints.live_bytes = BundleBytes{1, 2, 3};
    request_publish_impact(hosted.room, hosted.bob.reg.conn);
    got = impact_answer(hosted.bob);
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_TRUE(got.lines[0].starts_with("The live version couldn't be read: ")) << got.lines[0];
}

}  // namespace
}  // namespace dravo::server
