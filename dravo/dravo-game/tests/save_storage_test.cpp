/*
 * Checks the way of a save from a snapshot to a file or a hosted service and back. Jobs go into a
 * SaveQueue and are carried out in order by a writer on an io_context, so nothing is written until
 * that context runs, and flush() resumes once the earlier jobs are done. Failures do not throw:
 * they show up as lines on stderr, as counts in a shared SaveBatch or as the error of a
 * LoadedSave. save_all sits on top, collecting snapshots through the host's hooks and judging the
 * run by whether its writes succeeded.
 */
#include "dravo/dravo-game/save_storage.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <fstream>

#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-game/save_writer.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "lib/sys/files.h"

namespace dravo::game {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using morva::saves::PlayerSave;
using morva::saves::WorldSave;
using morva::schema::Value;

/// A fresh folder of its own under the system's temporary folder, removed afterwards.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp replaces the X characters in this buffer and creates the folder, so the pattern
        // has to be a writable string and two tests cannot get the same name.
        std::string pattern = (fs::temp_directory_path() / "tovlen-game-saves-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a file system failure; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::string file_text(const fs::path& path) { return sys::read_file(path).value(); }

/// Runs `task` on a fresh runtime with a save writer for `location` until all work is done.
template <class Task>
void with_writer(SaveLocation location, Task task) {
    asio::io_context io;
    SaveQueue queue = start_save_writer(io.get_executor(), std::move(location));
    // The queue is moved into the task, so this function keeps no handle to it while io.run()
    // waits for the work to run out. The task is often a lambda coroutine that reaches its
    // captures through the lambda object, which is the parameter here and so outlives the run.
    asio::co_spawn(io, task(std::move(queue)), asio::detached);
    io.run();
}

TEST(SaveStorage, FileNames) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Replacement goes by character, not by byte: the two-byte ë gives one underscore and 日本 gives
    // two, while each invalid byte gives one. The dots and slash of "../x" become "___x", so that
    // name cannot lead out of the folder. Different names can share a file, as "Ann Lee" and
    // "Ann.Lee" do.
    for (const Case& c :
         {Case{"Ann Lee!", "Ann_Lee_.json"}, Case{"Ann Lee", "Ann_Lee.json"},
          Case{"Ann.Lee", "Ann_Lee.json"}, Case{"", ".json"}, Case{"zoë-9", "zo_-9.json"},
          Case{"../x", "___x.json"}, Case{"日本", "__.json"}, Case{"\xff\xfe", "__.json"}}) {
        EXPECT_EQ(save_file_name(c.name), c.file) << c.name;
    }
}

TEST(SaveStorage, AtomicWritesCreateFoldersAndReplaceOldFiles) {
    TempFolder temp;
    // Neither saves nor players exists yet, so the first write has to create two levels of
    // folders.
    const fs::path target = temp.path / "saves" / "players" / "Ann.json";
    ASSERT_TRUE(atomic_write(target, "one").has_value());
    EXPECT_EQ(file_text(target), "one");
    // Leftovers of an interrupted write are written over.
    std::ofstream(sys::temp_path_for(target)) << "half";
    std::ofstream(temp.path / "saves" / "players" / "Ann.json.tmp") << "half";
    ASSERT_TRUE(atomic_write(target, "two").has_value());
    EXPECT_EQ(file_text(target), "two");

    // A file where the folder should be.
    std::ofstream(temp.path / "blocked") << "x";
    // The parent path is a regular file, so the write stops at creating the folder, and the error
    // names that folder rather than world.json.
    auto blocked = atomic_write(temp.path / "blocked" / "world.json", "{}");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().message(), "creating " + (temp.path / "blocked").string());

    // A missing file is a successful read with no content, which is how a player without a save
    // looks. A path that exists but cannot be read, such as the folder below, is an error instead,
    // so it cannot pass for a new player.
    EXPECT_EQ(read_save_file(temp.path / "missing.json").value(), std::nullopt);
    EXPECT_EQ(read_save_file(target).value(), "two");
    auto folder = read_save_file(temp.path);
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error().message(), "reading " + temp.path.string());
}

TEST(SaveStorage, Locations) {
    // With neither a hosted link nor a folder there is nowhere to save.
    EXPECT_FALSE(save_location(std::nullopt, std::nullopt).has_value());
    // This link has no session token, so the local folder is chosen; with the token "t" below, the
    // hosted service wins although a folder is given too.
    auto local = save_location(HostedSaveLink{"http://127.0.0.1:1", std::nullopt, "g"}, "/saves");
    ASSERT_TRUE(local && std::holds_alternative<LocalSaves>(*local));
    EXPECT_EQ(std::get<LocalSaves>(*local).folder, "/saves");
    auto hosted = save_location(HostedSaveLink{"http://127.0.0.1:1", "t", "g"}, "/saves");
    ASSERT_TRUE(hosted && std::holds_alternative<HostedSaves>(*hosted));
    EXPECT_EQ(std::get<HostedSaves>(*hosted).game, "g");
}

TEST(SaveWriter, WritesInOrderAndLoadsSeeEarlierWrites) {
    TempFolder temp;
    const LocalSaves local{temp.path / "saves"};
    std::vector<LoadedSave> loads;
    bool flushed = false;
    with_writer(local, [&](SaveQueue queue) -> asio::awaitable<void> {
        queue.write_player({std::nullopt, "Ann Lee"}, R"({"v":1,"n":1})");
        // Both names map to players/Ann_Lee.json, so this write replaces the one before. The load
        // queued next for "Ann Lee" must therefore see n = 2, which proves that it ran after both
        // writes.
        queue.write_player({std::nullopt, "Ann.Lee"}, R"({"v":1,"n":2})");
        queue.load_player({std::nullopt, "Ann Lee"}, 4, [&](LoadedSave s) { loads.push_back(s); });
        queue.load_player({std::nullopt, "Nobody"}, 5, [&](LoadedSave s) { loads.push_back(s); });
        queue.write_world(R"({"v":1})");
        // The checks below need the world write on disk, and it was queued after the loads; the
        // flush waits for it as well.
        co_await queue.flush();
        flushed = true;
    });
    EXPECT_TRUE(flushed);
    EXPECT_EQ(file_text(local.folder / "players" / "Ann_Lee.json"), R"({"v":1,"n":2})");
    EXPECT_EQ(file_text(local.folder / "world.json"), R"({"v":1})");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].player, 4u);
    EXPECT_EQ(loads[0].document, R"({"v":1,"n":2})");
    // No document and no error together mean that there is no save, as opposed to one that could
    // not be loaded.
    EXPECT_EQ(loads[1].document, std::nullopt);
    EXPECT_EQ(loads[1].error, std::nullopt);
}

TEST(SaveWriter, HostedSavesGoByAccountAndAKeyWithoutOneIsRefusedUnsent) {
    platform_api::testing::FakePlatform fake;
    auto location =
        save_location(HostedSaveLink{fake.base(), fake.options().session_token, "g"}, std::nullopt);
    ASSERT_TRUE(location);
    std::vector<LoadedSave> loads;
    auto batch = std::make_shared<SaveBatch>();
    ::testing::internal::CaptureStderr();
    with_writer(*location, [&](SaveQueue queue) -> asio::awaitable<void> {
        // The account id 42 makes up the hosted path, players/42; the name Ann does not appear in
        // it. Guest has no account id, so there is no path to send that save to.
        queue.write_player({42, "Ann"}, R"({"v":1})", batch);
        queue.write_player({std::nullopt, "Guest"}, R"({"v":1})", batch);
        queue.write_world(R"({"v":1,"keys":{}})", batch);
        queue.load_player({42, "Ann"}, 1, [&](LoadedSave s) { loads.push_back(s); });
        queue.load_player({std::nullopt, "Guest"}, 2, [&](LoadedSave s) { loads.push_back(s); });
        co_await queue.flush();
    });
    // The capture spans the whole run, because the refusal is printed while the writer is working
    // and not necessarily when the job is queued.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake.stored("/api/hosted/g/players/42"), R"({"v":1})");
    EXPECT_EQ(fake.stored("/api/hosted/g/world"), R"({"v":1,"keys":{}})");
    EXPECT_NE(err.find("error: saving Guest's data: Guest has no account to save under\n"),
              std::string::npos)
        << err;
    // The refused write still counts as one of the three, and it is the one failure. The two loads
    // carry no batch and are not counted.
    EXPECT_EQ(batch->writes, 3u);
    EXPECT_EQ(batch->failed, 1u);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].document, R"({"v":1})");
    EXPECT_EQ(loads[1].error, "Guest has no account to save under");
    // The refusal has to come before any request is made, so the name must not turn up in a single
    // target.
    for (const auto& request : fake.requests()) {
        EXPECT_EQ(request.target.find("Guest"), std::string::npos);
    }
}

TEST(SaveWriter, QueueingAfterTheWriterEndedIsReported) {
    std::optional<SaveQueue> queue;
    {
        asio::io_context io;
        queue = start_save_writer(io.get_executor(), LocalSaves{"/nonexistent"});
        // poll() runs what is ready and returns without waiting, so the writer gets to start.
        // Destroying the context then destroys the suspended writer, while the queue handle
        // outside the block lives on.
        io.poll();
    }  // the runtime goes, and the writer with it
    EXPECT_TRUE(queue->writer_ended());
    auto batch = std::make_shared<SaveBatch>();
    ::testing::internal::CaptureStderr();
    // With no writer left, queueing fails on the spot: it returns false, prints a line and, where
    // a batch is given, counts a failure there. Only the world write has a batch, hence the 1
    // below.
    EXPECT_FALSE(queue_save_write(*queue, {std::nullopt, "Ann"}, "{}"));
    EXPECT_FALSE(queue->write_world("{}", batch));
    std::optional<LoadedSave> load;
    // The callback is still called, straight away and with an error, so whoever waits for the load
    // gets an answer. Nothing is printed for it: the captured text holds just the two write
    // errors.
    queue->load_player({std::nullopt, "Ann"}, 3, [&](LoadedSave s) { load = s; });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "error: saving Ann's data: the save writer has stopped\n"
              "error: saving the world: the save writer has stopped\n");
    EXPECT_EQ(batch->failed, 1u);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->error, "the save writer has stopped");
}

TEST(SaveAll, SavedOnlyWhenEveryFinalWriteSucceeded) {
    using namespace dravo::game::testing;
    GameHost host = build_ok(small_package());
    auto ann = join_player_for_test(host, "Ann");
    host.hooks.save.snapshot_player = [](morva::world::World&, ScriptId) {
        return std::optional<PlayerSave>(PlayerSave{{{"coins", Value::integer(3)}}, {}});
    };
    // JSON has no NaN, so this key is left out with a message while the rest of the document is
    // still written. A left-out key does not make the run count as failed.
    host.hooks.save.snapshot_world = [](morva::world::World&) {
        return std::optional<WorldSave>(WorldSave{{{"best", Value::number(NAN)}}, {}});
    };
    // Cy left just before the stop: the save block still holds Cy's final save.
    const PlayerKey cy = 99;
    // The leaving player is not in the room any more, so this hook is the one source of that save.
    // With Ann and the world it makes three writes.
    host.hooks.save.take_leaving = [cy](morva::world::World&) {
        return std::vector<std::pair<PlayerKey, PlayerSave>>{
            {cy, PlayerSave{{{"gems", Value::integer(1)}}, {}}}};
    };
    TempFolder temp;
    for (bool blocked : {false, true}) {
        const fs::path folder = temp.path / (blocked ? "blocked" : "ok");
        if (blocked) std::ofstream(folder) << "a file where the folder should be";
        TestFeed feed;
        bool saved = false;
        ::testing::internal::CaptureStderr();
        {
            asio::io_context io;
            // The key table must also list Cy, who has left, or there would be no file name for
            // the final save.
            RoomSaves saves{
                LocalSaves{folder},
                start_save_writer(io.get_executor(), LocalSaves{folder}),
                {{ann, SaveKey{std::nullopt, "Ann"}}, {cy, SaveKey{std::nullopt, "Cy"}}},
                0,
                true};
            host_tick_for_test(host);
            asio::co_spawn(
                io,
                [&]() -> asio::awaitable<void> {
                    saved = co_await save_all(&saves, host, feed);
                    // The queue inside saves outlives the coroutine, so the writer may go on
                    // waiting for jobs; stopping the context ends run_for at once. The ten seconds
                    // only bound a run that hangs.
                    io.stop();
                },
                asio::detached);
            io.run_for(std::chrono::seconds(10));
            EXPECT_EQ(saves.last_save_tick, host.world.tick);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved, !blocked) << err;
        ASSERT_FALSE(feed.ring.empty());
        // The message about the left-out key comes from encoding, before a file is touched, so it
        // leads in the blocked round too.
        EXPECT_EQ(feed.ring.front(),
                  "error: saving the world: left out keys.best: not a finite number");
        if (blocked) {
            EXPECT_EQ(feed.ring.back(), "error: not everything was saved: 3 of 3 writes failed");
        } else {
            EXPECT_EQ(feed.ring.back(), "saved");
            // Just the start is compared, because the saved time after it differs from run to run.
            EXPECT_EQ(file_text(folder / "players" / "Ann.json").substr(0, 5), R"({"at")");
            EXPECT_NE(file_text(folder / "players" / "Cy.json").find("gems"), std::string::npos);
            EXPECT_EQ(file_text(folder / "world.json"), R"({"entities":[],"keys":{},"v":1})");
        }
    }
    // Without a saves record nothing happens and nothing is printed.
    TestFeed feed;
    asio::io_context io;
    asio::co_spawn(
        io, [&]() -> asio::awaitable<void> { EXPECT_TRUE(co_await save_all(nullptr, host, feed)); },
        asio::detached);
    io.run();
    EXPECT_TRUE(feed.ring.empty());
}

}  // namespace
}  // namespace dravo::game
