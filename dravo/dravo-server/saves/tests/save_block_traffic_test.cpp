// The room's save traffic over the real save block and a real writer in a temporary folder:
// admission marks a save pending and loads it, a failed fetch and a leave while pending write
// nothing, a saved value comes back on the next visit, a room with nowhere to keep saves
// starts everyone as new, fill bots are loaded as new, and a rebuild carries the world save.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <fstream>
#include <sstream>

#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-game/save_storage.h"
#include "dravo/dravo-game/save_writer.h"
#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/saves/save_traffic.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using morva::schema::Value;
using testing::TickRoom;

struct BlockSavingRoom {
    explicit BlockSavingRoom(const std::string& fixture = "saving", bool saves = true)
        : f(fixture) {
        if (!saves) return;
        game::LocalSaves local{folder()};
        f.room.saves =
            game::RoomSaves{local, game::start_save_writer(io.get_executor(), local), {}, 0, true};
    }

    std::filesystem::path folder() const { return f.folder.path() / "saves"; }
    morva::world::World& world() { return f.room.host.world; }

    // Admits a player of that name on a new connection; its key and entity.
    std::pair<morva::world::PlayerKey, morva::world::ScriptId> admit(const std::string& name) {
        const net::ConnId conn = f.connect();
        JoinProfile profile;
        profile.name = name;
        admit_player(f.room, conn, profile, std::nullopt);
        const SessionPlayer& player = *f.room.sessions.at(conn).player;
        conns[player.player_id] = conn;
        return {player.player_id, player.entity};
    }

    void leave(morva::world::PlayerKey key) {
        const net::ConnId conn = conns.at(key);
        Session session = std::move(f.room.sessions.at(conn));
        f.room.sessions.erase(conn);
        remove_session(f.room, conn, std::move(session));
    }

    // Runs the writer until a fetch has come back (or a second has passed).
    void await_fetch() {
        for (int i = 0; i < 100 && f.room.saves->fetched->empty(); ++i) io.run_for(10ms);
    }

    std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The final save, with its printed lines.
    std::string stop() {
        ::testing::internal::CaptureStderr();
        boost::asio::co_spawn(
            io,
            [&]() -> boost::asio::awaitable<void> {
                co_await game::save_all(&*f.room.saves, f.room.host, f.room.feed);
                io.stop();
            },
            boost::asio::detached);
        io.restart();
        io.run_for(5s);
        return ::testing::internal::GetCapturedStderr();
    }

    boost::asio::io_context io;
    TickRoom f;
    std::map<morva::world::PlayerKey, net::ConnId> conns;
};

TEST(BlockSaveTraffic, AFailedFetchAndALeaveWhilePendingWriteNothing) {
    BlockSavingRoom s;
    const auto [ann, ann_entity] = s.admit("Ann");
    EXPECT_TRUE(morva::blocks::is_save_pending(s.world(), ann_entity));
    s.f.room.saves->fetched->push_back({{std::nullopt, "Ann"}, ann, std::nullopt, "the disk"});
    ::testing::internal::CaptureStderr();
    tick_saves(s.f.room, 100);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: loading Ann's data: the disk\n");
    EXPECT_FALSE(morva::blocks::is_save_pending(s.world(), ann_entity));
    EXPECT_FALSE(morva::blocks::is_save_loaded(s.world(), ann_entity));
    EXPECT_FALSE(morva::blocks::set_player_key(s.world(), ann_entity, "coins", Value::integer(1)));

    const auto [bo, bo_entity] = s.admit("Bo");
    EXPECT_TRUE(morva::blocks::is_save_pending(s.world(), bo_entity));
    ::testing::internal::CaptureStderr();
    s.leave(bo);
    s.leave(ann);
    tick_saves(s.f.room, 100);
    ::testing::internal::GetCapturedStderr();
    // The real answers come back late, for players who are gone: nothing is loaded or written.
    s.await_fetch();
    tick_saves(s.f.room, 100);
    EXPECT_EQ(s.stop(), "saved\n");
    EXPECT_TRUE(std::filesystem::exists(s.folder() / "world.json"));
    EXPECT_FALSE(std::filesystem::exists(s.folder() / "players"));
}

TEST(BlockSaveTraffic, ASavedValueComesBackOnTheNextVisit) {
    BlockSavingRoom s;
    morva::saves::PlayerSave kept;
    kept.keys = {{"visits", Value::integer(4)}};
    ASSERT_TRUE(
        game::atomic_write(s.folder() / "players/Ann.json",
                           morva::saves::encode_player_save(kept, 1000, "Ann's data").document));
    const auto [ann, entity] = s.admit("Ann");
    s.await_fetch();
    tick_saves(s.f.room, 1090);
    ASSERT_TRUE(morva::blocks::is_save_loaded(s.world(), entity));
    EXPECT_EQ(morva::blocks::player_key(s.world(), entity, "visits"), Value::integer(4));
    EXPECT_EQ(morva::blocks::save_store(s.world())->away.at(entity), 90);
    ASSERT_TRUE(morva::blocks::set_player_key(s.world(), entity, "visits", Value::integer(5)));

    ::testing::internal::CaptureStderr();
    s.leave(ann);
    tick_saves(s.f.room, 2000);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.stop(), "saved\n");
    auto loaded = morva::saves::parse_player_save(s.read(s.folder() / "players/Ann.json"));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->save.keys, (morva::saves::SavedKeys{{"visits", Value::integer(5)}}));
    EXPECT_EQ(loaded->at, 2000u);
}

TEST(BlockSaveTraffic, WithNowhereToKeepSavesEveryoneStartsNew) {
    BlockSavingRoom s("saving", false);
    const auto [ann, entity] = s.admit("Ann");
    EXPECT_TRUE(morva::blocks::is_save_loaded(s.world(), entity));
    EXPECT_TRUE(morva::blocks::set_player_key(s.world(), entity, "coins", Value::integer(1)));
    ::testing::internal::CaptureStderr();
    s.leave(ann);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(morva::blocks::save_store(s.world())->leaving.size(), 1u);
    tick_saves(s.f.room, 1);
    EXPECT_TRUE(morva::blocks::save_store(s.world())->leaving.empty());
}

TEST(BlockSaveTraffic, FillBotsStartAsNewPlayers) {
    BlockSavingRoom s("saved_bots");
    s.f.room.bots_allowed = 4;
    s.admit("Ann");
    ::testing::internal::CaptureStderr();
    room_tick(s.f.room);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(s.f.room.fill_bots.size(), 1u);
    EXPECT_TRUE(morva::blocks::is_save_loaded(s.world(), s.f.room.fill_bots[0].entity));
    // A bot's final save has no save name to go under: it is dropped.
    EXPECT_FALSE(s.f.room.saves->player_keys.contains(s.f.room.fill_bots[0].player_id));
}

TEST(BlockSaveTraffic, ARebuildCarriesTheWorldSave) {
    BlockSavingRoom s;
    ASSERT_TRUE(morva::blocks::set_world_key(s.world(), "sky.day", Value::integer(4)));
    std::ofstream(s.f.folder.path() / "scene.json") << R"({ "entities": [ { "id": "a" } ] })";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(check_reload(s.f.room));
    ASSERT_TRUE(check_reload(s.f.room));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(morva::blocks::world_key(s.world(), "sky.day"), Value::integer(4));
    EXPECT_EQ(s.stop(), "saved\n");
    auto world = morva::saves::parse_world_save(s.read(s.folder() / "world.json"));
    ASSERT_TRUE(world) << world.error();
    EXPECT_EQ(world->keys, (morva::saves::SavedKeys{{"sky.day", Value::integer(4)}}));
}

}  // namespace
}  // namespace dravo::server
