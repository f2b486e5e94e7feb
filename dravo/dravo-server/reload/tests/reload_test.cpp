/*
 * These tests stand in for the folder watch's timer: they write files into a temporary game folder
 * and call `check_reload` once per poll, so each step is fixed and nothing waits on a clock. Most
 * build a `Room` from the folder, connect clients, change a file, then look at the return value,
 * the lines in the room's feed, the bundle digest and the messages each client took. A change
 * needs two calls, one that loads it and one that finds the folder unchanged and applies it. The
 * `ReloadGame` tests mostly call `reload_game` themselves, and the `LiveScriptErrors` tests run
 * plain list functions without a room.
 */
#include "dravo/dravo-server/reload/reload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-server/tests/studio_fixture.h"
#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-blocks/blocks/commerce/live/commerce_flows.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

namespace fs = std::filesystem;
using testing::connect_client;
using testing::GameFolder;
using testing::lines_starting;
using testing::make_room;
using testing::write_file;

const char* const tiny_manifest =
    "name = \"Tiny\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";

// A file of the source tree, whole.
std::string read_source_file(const std::string& relative) {
    // Binary mode keeps the bytes of a sound file as they are on platforms that translate line
    // ends. A file that cannot be opened gives an empty string rather than an error.
    std::ifstream in(fs::path(TOVLEN_SOURCE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ScanGameFiles, SkipsLinksAndTopLevelToolFoldersAndSortsByComponent) {
    GameFolder folder;
    const fs::path root = folder.path();
    // The tool folders are skipped at the top level only and by exact case, which is why
    // `server/tests/kept.luau` and `Tests/kept.txt` are in the list as counterparts of
    // `tests/t.luau`.
    for (const char* path : {"server/main.luau", "a.txt", "a/b.txt", "tests/t.luau",
                             "types/x.d.luau", "runs/r.json", ".git/HEAD", ".vscode/s.json",
                             "node_modules/m.js", "server/tests/kept.luau", "Tests/kept.txt"}) {
        write_file(root / path, "x");
    }
    // One link to a file and one to a folder: following the second would list `main.luau` twice,
    // once under `linked_dir`.
    fs::create_symlink(root / "a.txt", root / "link.txt");
    fs::create_directory_symlink(root / "server", root / "linked_dir");

    std::vector<std::string> seen;
    for (const FileStamp& stamp : scan_game_files(root)) {
        // `generic_string` gives forward slashes on every platform, so the list below holds
        // everywhere.
        seen.push_back(fs::relative(stamp.path, root).generic_string());
        EXPECT_EQ(stamp.size, fs::file_size(stamp.path));
    }
    // Order goes by path component: `a` is shorter than `a.txt`, so `a/b.txt` comes first, while
    // comparing whole strings would put `a.txt` first because '.' sorts before '/'. Capital
    // letters sort before small ones. `scene.json` and `tovlen.toml` come from `GameFolder`, not
    // from the loop above.
    const std::vector<std::string> expected = {
        "Tests/kept.txt",         "a/b.txt",    "a.txt", "scene.json", "server/main.luau",
        "server/tests/kept.luau", "tovlen.toml"};
    EXPECT_EQ(seen, expected);
}

TEST(CheckReload, AScriptSavedOnceReloadsOnTheNextStillPollAndOnlyOnce) {
    GameFolder folder;
    write_file(folder.path() / "server/main.luau", "local x = 1\n");
    Room room = make_room(folder);
    auto player = connect_client(room, true);
    const auto digest = room.host.bundle_digest;

    EXPECT_FALSE(check_reload(room));  // nothing changed
    write_file(folder.path() / "server/main.luau", "local x = 2\n");
    EXPECT_FALSE(check_reload(room));  // the change is seen and loaded
    // The load is only pending at this point, so the client must not have heard of it.
    EXPECT_TRUE(player.take().empty());
    EXPECT_TRUE(check_reload(room));  // still, same load: applied
    // Applying the change also makes it the package to compare with, so the next poll over the
    // same files has nothing to do.
    EXPECT_FALSE(check_reload(room));
    EXPECT_EQ(lines_starting(room, "reloaded scripts ("), 1u);
    EXPECT_NE(room.host.bundle_digest, digest);

    // The player stays and gets Reload with the new digest, then the whole bundle.
    EXPECT_TRUE(room.sessions.contains(player.reg.conn));
    const auto messages = player.take();
    ASSERT_GE(messages.size(), 2u);
    const auto& reload = std::get<net::server_dto::Reload>(messages[0].kind);
    EXPECT_EQ(reload.bundle_digest, room.host.bundle_digest);
    EXPECT_EQ(reload.bundle_len, room.host.bundle.size());
    std::vector<std::uint8_t> bundle;
    // Message 0 is the `Reload`, so the chunks start at 1. Each offset must equal the bytes
    // gathered so far, which rules out gaps, overlaps and chunks out of order.
    for (std::size_t i = 1; i < messages.size(); ++i) {
        const auto& chunk = std::get<net::server_msg::BundleChunk>(messages[i].kind);
        EXPECT_EQ(chunk.offset, bundle.size());
        bundle.insert(bundle.end(), chunk.data.begin(), chunk.data.end());
    }
    EXPECT_EQ(bundle, room.host.bundle);
    EXPECT_FALSE(player.close_reason());
}

// Each write lands between two polls, so the loads of x = 2, 3 and 4 replace one another as the
// pending one. Only the fourth poll sees the same files as the poll before it and applies x = 4.
// All versions have the same length, so file size alone could not reveal the change.
TEST(CheckReload, AFileWrittenOverSeveralPollsWaitsForTwoStillPolls) {
    GameFolder folder;
    write_file(folder.path() / "server/main.luau", "local x = 1\n");
    Room room = make_room(folder);
    write_file(folder.path() / "server/main.luau", "local x = 2\n");
    EXPECT_FALSE(check_reload(room));
    write_file(folder.path() / "server/main.luau", "local x = 3\n");
    EXPECT_FALSE(check_reload(room));
    write_file(folder.path() / "server/main.luau", "local x = 4\n");
    EXPECT_FALSE(check_reload(room));
    EXPECT_EQ(lines_starting(room, "reloaded scripts"), 0u);
    EXPECT_TRUE(check_reload(room));
    EXPECT_EQ(room.host.package.scripts.at(0).source, "local x = 4\n");
}

TEST(CheckReload, FilesThePackageDoesNotReadChangeNothing) {
    GameFolder folder;
    Room room = make_room(folder);
    // The feed's length is taken before any write, so the last check catches every kind of printed
    // line, not just reload messages.
    const std::size_t lines = room.feed.ring.size();
    write_file(folder.path() / "README.md", "notes");
    write_file(folder.path() / "tests/a.luau", "x");  // not even scanned
    // `README.md` does lie in the scanned part of the folder, so its stamp changes, but the loaded
    // package equals the last one. Three polls leave room for the change to be seen, to hold still
    // and to be applied by mistake.
    for (int poll = 0; poll < 3; ++poll) EXPECT_FALSE(check_reload(room));
    write_file(folder.path() / "tests/a.luau", "y");
    EXPECT_FALSE(check_reload(room));
    // A load that equals the known package must not stay waiting, or a later poll could apply it.
    EXPECT_FALSE(room.reload.pending);
    EXPECT_EQ(room.feed.ring.size(), lines);
}

TEST(CheckReload, ABrokenManifestPrintsItsProblemsOncePerChange) {
    GameFolder folder;
    Room room = make_room(folder);
    const fs::path manifest = folder.path() / "tovlen.toml";
    // The first poll after a write can only load, so it must return false; the second one's answer
    // is the result of the change.
    const auto poll_twice = [&] {
        EXPECT_FALSE(check_reload(room));
        return check_reload(room);
    };
    write_file(manifest, "name = \n");
    EXPECT_FALSE(poll_twice());
    // One broken manifest may give several lines, so the count is kept as a unit instead of being
    // fixed at one.
    const std::size_t errors = lines_starting(room, "error: ");
    EXPECT_GE(errors, 1u);
    // The same broken file saved again prints nothing new.
    write_file(manifest, "name = \n");
    EXPECT_FALSE(poll_twice());
    EXPECT_EQ(lines_starting(room, "error: "), errors);
    // Fixed (to a different game) and broken the same way again: the lines come back.
    write_file(manifest, "name = \"Tiny fixed\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n");
    // The fixed manifest carries a new name because a return to the known game would count as no
    // change and give false. This success must also clear the remembered lines, or the next
    // failure would be taken for a repeat and print nothing.
    EXPECT_TRUE(poll_twice());
    write_file(manifest, "name = \n");
    EXPECT_FALSE(poll_twice());
    EXPECT_EQ(lines_starting(room, "error: "), 2 * errors);
}

TEST(CheckReload, AScriptThatDoesNotCompileKeepsTheOldScriptsAndTellsNoClient) {
    GameFolder folder;
    write_file(folder.path() / "server/main.luau", "local x = 1\n");
    Room room = make_room(folder);
    auto player = connect_client(room, true);
    const auto digest = room.host.bundle_digest;
    write_file(folder.path() / "server/main.luau", "local = \n");
    EXPECT_FALSE(check_reload(room));
    // True although the new script never runs: the folder itself loads, and its package is taken
    // as seen. The compile failure shows only in the feed line and the live error, and the host
    // keeps its old package and digest.
    EXPECT_TRUE(check_reload(room));
    EXPECT_EQ(lines_starting(room, "reload failed, old scripts kept: "), 1u);
    EXPECT_EQ(room.host.bundle_digest, digest);
    EXPECT_EQ(room.host.package.scripts.at(0).source, "local x = 1\n");
    EXPECT_TRUE(player.take().empty());
    ASSERT_EQ(room.live_script_errors.size(), 1u);
    EXPECT_EQ(room.live_script_errors[0].script, "server/main.luau");
    // Fixing the script clears its live error.
    write_file(folder.path() / "server/main.luau", "local x = 5\n");
    EXPECT_FALSE(check_reload(room));
    EXPECT_TRUE(check_reload(room));
    EXPECT_TRUE(room.live_script_errors.empty());
}

// A new script that does not load leaves a live error; deleting the script forgets it, though
// the scripts that are left are the ones already running.
TEST(CheckReload, ADeletedScriptsLiveErrorIsForgotten) {
    GameFolder folder;
    write_file(folder.path() / "server/main.luau", "local x = 1\n");
    Room room = make_room(folder);
    write_file(folder.path() / "server/extra.luau", "local = \n");
    EXPECT_FALSE(check_reload(room));
    EXPECT_TRUE(check_reload(room));
    ASSERT_EQ(room.live_script_errors.size(), 1u);
    EXPECT_EQ(room.live_script_errors[0].script, "server/extra.luau");
    // Lowered by hand, since the failed script has already changed the list; the last check then
    // proves that the deletion raised the flag.
    room.live_errors_changed = false;
    fs::remove(folder.path() / "server/extra.luau");
    EXPECT_FALSE(check_reload(room));
    // The result is left unchecked, because this test is about the error list and not about
    // whether a deletion counts as an applied change.
    check_reload(room);
    EXPECT_TRUE(room.live_script_errors.empty());
    EXPECT_TRUE(room.live_errors_changed);
}

TEST(CheckReload, ManifestAndImageChangesRebuildAndKickEveryoneWithReloading) {
    struct Case {
        const char* name;
        const char* path;
        std::string text;
    };
    // None of the cases touches a script, so a scripts-only reload cannot carry them and the world
    // has to be rebuilt.
    const Case cases[] = {
        {"manifest", "tovlen.toml",
         "name = \"Tiny\"\nengine_api = 1\ntick_hz = 20\nmax_players = 4\n"},
        {"image only", "images/box.png", testing::png_bytes(7)},
        {"sound only", "sounds/beep.ogg",
         read_source_file("apps/cli/commands/local/starters/obby/sounds/adventure.ogg")},
    };
    // Each case gets its own folder and room, so the count of "restarted" lines starts from zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        Room room = make_room(folder);
        auto player = connect_client(room, true);
        auto watcher = connect_client(room, false);
        const auto digest = room.host.bundle_digest;
        write_file(folder.path() / c.path, c.text);
        EXPECT_FALSE(check_reload(room));
        EXPECT_TRUE(check_reload(room));
        EXPECT_NE(room.host.bundle_digest, digest);
        // The line must name the digest of the new world, so it is built from the host as it
        // stands after the reload.
        EXPECT_EQ(
            lines_starting(room, "restarted (" + game::short_digest(room.host.bundle_digest) + ")"),
            1u);
        // The kick is the one message a player gets: no `Reload` and no chunk of the new bundle
        // comes before it.
        const auto messages = player.take();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(std::get<net::server_msg::Kick>(messages[0].kind).reason, "reloading");
        EXPECT_EQ(player.close_reason(), "reloading");
        EXPECT_FALSE(room.sessions.contains(player.reg.conn));
        // A connection that has not joined stays.
        EXPECT_TRUE(room.sessions.contains(watcher.reg.conn));
    }
}

TEST(ReloadGame, AWorldThatFailsToBuildKeepsTheOldOneAndItsPlayers) {
    GameFolder folder;
    Room room = make_room(folder);
    auto player = connect_client(room, true);
    const auto digest = room.host.bundle_digest;
    // A scene component no block or script defines loads but does not build.
    write_file(folder.path() / "scene.json",
               R"({ "entities": [ { "id": "a", "components": { "NoSuchKind": {} } } ] })");
    EXPECT_FALSE(check_reload(room));
    check_reload(room);
    EXPECT_EQ(room.host.bundle_digest, digest);
    EXPECT_TRUE(room.sessions.contains(player.reg.conn));
    // The new world has to be built before anyone is kicked. With the order turned round, the
    // player would already have lost the session when the build failed.
    EXPECT_TRUE(player.take().empty());
    EXPECT_GE(lines_starting(room, "error: "), 1u);
    EXPECT_EQ(lines_starting(room, "restarted"), 0u);
}

TEST(ReloadGame, PlayingEditorsComeBackWhereTheyStoodUnlessReset) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "kept places");
        GameFolder folder;
        Room room = make_room(folder);
        auto editor = connect_client(room, true);
        auto other = connect_client(room, true);
        // Only the first connection is listed as a studio editor. The second is an ordinary
        // player, there to show that the rebuild still kicks everyone else.
        room.studio = StudioSession{.editors = {editor.reg.conn}};
        const auto kind = morva::world::component_by_name(room.host.world.registry, "Transform");
        ASSERT_TRUE(kind);
        const std::uint32_t entity = room.sessions.at(editor.reg.conn).player->entity;
        // The component's values are read whole, the first one (the position) is replaced, and all
        // are written back, since `SetComponent` takes the full list.
        auto values = morva::world::get_component(room.host.world, entity, *kind);
        ASSERT_TRUE(values);
        (*values)[0] = morva::schema::Value::vec3(5, 2, 7);
        ASSERT_TRUE(morva::world::apply_world_op(
            room.host.world, morva::world::op::SetComponent{entity, *kind, *values}));

        // The same game again: the digest does not change, so no bundle is sent.
        reload_game(room, room.host.package, reset);
        EXPECT_EQ(other.close_reason(), "reloading");
        const auto messages = editor.take();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(std::get<net::server_msg::Studio>(messages[0].kind).answer,
                  net::StudioAnswer{net::studio_answer::Rebuilding{}});
        EXPECT_TRUE(std::holds_alternative<net::server_dto::Welcome>(messages[1].kind));
        for (const auto& message : messages) {
            EXPECT_FALSE(std::holds_alternative<net::server_msg::BundleChunk>(message.kind));
        }
        EXPECT_FALSE(editor.close_reason());
        // The connection is the same, but its player belongs to the new world, so the entity is
        // read again and the earlier number is not reused.
        const auto& player = room.sessions.at(editor.reg.conn).player;
        ASSERT_TRUE(player);
        const auto placed = morva::world::get_component(room.host.world, player->entity, *kind);
        ASSERT_TRUE(placed);
        const auto* position = (*placed)[0].as_vec3();
        ASSERT_TRUE(position);
        // One check serves both passes: the position must be (5, 2, 7) when places are kept and
        // must differ from it after a reset.
        EXPECT_EQ(position->x == 5 && position->y == 2 && position->z == 7, !reset);
    }
}

// A room built with a lane of its thread's places its script state in that lane's windows, and
// so does every rebuild of its world.
TEST(ReloadGame, TheRoomAndEachRebuildPlaceTheirStatesInTheRoomsLane) {
    GameFolder folder;
    // The room keeps a bare pointer to this lane, so the lane is declared first and is destroyed
    // after the room.
    auto lane = luau::HeapLane::take(0);
    ASSERT_TRUE(lane) << lane.error().to_string();
    auto built = room_new(folder.load(), folder.path(), 1, std::nullopt, false, true, &*lane);
    ASSERT_TRUE(built);
    Room room = std::move(*built);
    EXPECT_EQ(room.heap_lane, &*lane);
    // Lane 0's windows: 128 of 64 GiB from 32 TiB.
    const auto in_lane = [&] {
        // A fresh table serves as a probe: its address shows where the script state's heap lies.
        // The pop leaves the Lua stack as it was.
        lua_State* lua = luau::raw_state(*room.host.scripts.lua);
        lua_newtable(lua);
        const auto at = reinterpret_cast<std::uintptr_t>(lua_topointer(lua, -1));
        lua_pop(lua, 1);
        // 1 << 45 is 32 TiB and 128 << 36 is 8 TiB, so the address must lie from 32 TiB up to, but
        // not including, 40 TiB.
        const std::uintptr_t begin = std::uintptr_t{1} << 45;
        return at >= begin && at < begin + (std::uintptr_t{128} << 36);
    };
    EXPECT_TRUE(in_lane());
    // The old world runs until the new one is built, so the lane holds two states for a while. The
    // second round does this again from a world that is itself a rebuild.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        reload_game(room, room.host.package, false);
        EXPECT_TRUE(in_lane()) << "rebuild " << rebuild;
    }
}

// A receipt honoured before a rebuild of the world is not honoured again after it.
TEST(ReloadGame, HonouredReceiptsOutliveTheRebuild) {
    GameFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before `make_room` loads the folder.
    std::ofstream(folder.path() / "tovlen.toml", std::ios::app)
        << "[blocks.commerce]\nversion = \"1\"\n[blocks.commerce.settings]\n"
           "products = [\"gems\"]\nprices = [5]\n";
    Room room = make_room(folder);
    auto buyer = connect_client(room, true);
    const std::uint32_t before = room.sessions.at(buyer.reg.conn).player->entity;
    using morva::blocks::PurchaseOutcome;
    ASSERT_EQ(morva::blocks::complete_purchase(room.host.world, before, "gems", "r1"),
              PurchaseOutcome::Granted);
    reload_game(room, room.host.package, false);
    // The rebuild kicked the first buyer, so a new client joins and its entity is looked up in the
    // new world.
    auto again = connect_client(room, true);
    const std::uint32_t after = room.sessions.at(again.reg.conn).player->entity;
    EXPECT_EQ(morva::blocks::complete_purchase(room.host.world, after, "gems", "r1"),
              PurchaseOutcome::AlreadyHeld);
    // A new receipt for the same product is granted, so the refusal above comes from the receipt
    // and not from the product.
    EXPECT_EQ(morva::blocks::complete_purchase(room.host.world, after, "gems", "r2"),
              PurchaseOutcome::Granted);
}

TEST(LiveScriptErrors, ChangedScriptPaths) {
    using package::Script;
    using package::Side;
    const std::vector<Script> before = {{Side::Server, "main", "a"}, {Side::Shared, "util", "u"}};
    const std::vector<Script> after = {
        {Side::Server, "main", "b"}, {Side::Shared, "util", "u"}, {Side::Client, "hud", "h"}};
    // `main` changed its source, `hud` is new and `util` is equal, so two paths come back, sorted
    // and in the form side/name.luau.
    EXPECT_EQ(changed_script_paths(before, after),
              (std::vector<std::string>{"client/hud.luau", "server/main.luau"}));
    EXPECT_TRUE(changed_script_paths(after, after).empty());
}

TEST(LiveScriptErrors, ErrorsOfMissingScriptsAreForgotten) {
    using package::Script;
    using package::Side;
    const std::vector<Script> scripts = {{Side::Server, "main", "a"}, {Side::Shared, "util", "u"}};
    std::vector<LiveScriptError> errors = {{"server/main.luau", "m"},
                                           {"server/gone.luau", "g"},
                                           {"shared/util.luau", "u"},
                                           {"client/hud.luau", "h"},
                                           {"@std/chat", "s"}};
    // The errors of `server/gone.luau` and `client/hud.luau` go, as no such script is listed.
    // `@std/chat` is not listed either, yet its error stays. The result says whether anything was
    // removed, so the second call returns false.
    EXPECT_TRUE(forget_errors_of_missing_scripts(errors, scripts));
    EXPECT_EQ(live_script_error_texts(errors), (std::vector<std::string>{"m", "u", "s"}));
    EXPECT_FALSE(forget_errors_of_missing_scripts(errors, scripts));
}

TEST(LiveScriptErrors, AFullListKeepsItsFirstErrors) {
    std::vector<LiveScriptError> errors;
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(note_live_script_error(errors, "server/main.luau", "e" + std::to_string(i)));
    }
    // The list is full at 16, so a new error is turned away instead of pushing out `e0`; the first
    // errors are usually the cause of the rest.
    EXPECT_FALSE(note_live_script_error(errors, "server/main.luau", "e16"));
    EXPECT_FALSE(note_live_script_error(errors, "server/main.luau", "e3"));
    ASSERT_EQ(errors.size(), 16u);
    EXPECT_EQ(errors.front().message, "e0");
    EXPECT_EQ(errors.back().message, "e15");
    // A short list shows the repeat rule by itself: here the second call fails because the entry
    // is already there, not for lack of room.
    std::vector<LiveScriptError> repeated;
    EXPECT_TRUE(note_live_script_error(repeated, "a", "same"));
    EXPECT_FALSE(note_live_script_error(repeated, "a", "same"));
    EXPECT_TRUE(note_live_script_error(repeated, "b", "same too"));
}

}  // namespace
}  // namespace dravo::server
