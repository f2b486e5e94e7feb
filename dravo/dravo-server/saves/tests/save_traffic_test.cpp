#include "dravo/dravo-server/saves/save_traffic.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <fstream>
#include <sstream>

#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-game/save_storage.h"
#include "dravo/dravo-game/save_writer.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/tests/tick_fixture.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::TickRoom;

// A room on the save block's fixture with a writer into `saves/` of its folder and save block
// calls that record what the room hands them.
struct SavingRoom {
    SavingRoom() {
        game::LocalSaves local{f.folder.path() / "saves"};
        f.room.saves =
            game::RoomSaves{local, game::start_save_writer(io.get_executor(), local), {}, 0, true};
        auto& save = f.room.host.hooks.save;
        save.set_pending = [this](auto&, morva::world::PlayerKey player, bool pending) {
            calls.push_back(fmt::format("pending {} {}", player, pending));
        };
        save.apply_player = [this](auto&, morva::world::PlayerKey player,
                                   const morva::saves::PlayerSave& save,
                                   std::optional<std::uint64_t> at, std::uint64_t now) {
            calls.push_back(fmt::format("apply {} keys={} at={} now={}", player, save.keys.size(),
                                        at ? std::to_string(*at) : "none", now));
        };
        save.take_leaving = [this](auto&) { return std::exchange(leaving, {}); };
        save.snapshot_player = [](auto&, morva::world::ScriptId) {
            return std::optional<morva::saves::PlayerSave>();
        };
        save.snapshot_world = [](auto&) { return std::optional(morva::saves::WorldSave{}); };
        save.take_notices = [this](auto&) { return std::exchange(notices, {}); };
    }

    void answer(morva::world::PlayerKey player, game::SaveKey key,
                std::optional<std::string> document, std::optional<std::string> error = {}) {
        f.room.saves->fetched->push_back(
            {std::move(key), player, std::move(document), std::move(error)});
    }

    // Runs the writer until the file exists (or a second has passed); its text.
    std::string written(const std::filesystem::path& path) {
        for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i) io.run_for(10ms);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    boost::asio::io_context io;
    TickRoom f{"saving"};
    std::vector<std::string> calls;
    std::vector<std::pair<morva::world::PlayerKey, morva::saves::PlayerSave>> leaving;
    std::vector<std::string> notices;
};

TEST(TickSaves, FetchedSavesLoadOnlyForTheSameIdentity) {
    SavingRoom s;
    const game::SaveKey ann{std::nullopt, "Ann"};
    s.f.room.saves->player_keys = {{1, ann}, {2, {7, "Bo"}}};
    s.answer(9, ann, std::string(R"({"v":1})"));             // nobody of that id
    s.answer(2, {8, "Bo"}, std::string(R"({"v":1})"));       // another account
    s.answer(1, ann, std::nullopt, "the disk is on fire");   // failed fetch
    s.answer(1, ann, std::nullopt);                          // no save yet
    s.answer(1, ann, std::string(R"({"v":1,"keys":[1]})"));  // keys not an object
    s.answer(1, ann, std::string(R"({"v":1,"keys":{"a":{"i":3}},"at":-4})"));
    s.answer(1, ann, std::string(R"({"v":1,"at":12.0})"));  // a fraction: no time
    s.answer(2, {7, "Bo"}, std::string(R"({"v":1,"at":12})"));
    ::testing::internal::CaptureStderr();
    tick_saves(s.f.room, 500);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.calls, (std::vector<std::string>{
                           "pending 1 false",
                           "apply 1 keys=0 at=none now=500",
                           "pending 1 false",
                           "apply 1 keys=1 at=none now=500",
                           "apply 1 keys=0 at=none now=500",
                           "apply 2 keys=0 at=12 now=500",
                       }));
    EXPECT_EQ(err,
              "error: loading Ann's data: the disk is on fire\n"
              "error: loading Ann's data: keys is not an object\n");
    EXPECT_TRUE(s.f.room.saves->fetched->empty());
}

TEST(TickSaves, LeavingSavesAreWrittenUnderTheirIdentityOnce) {
    SavingRoom s;
    s.f.room.saves->player_keys = {{1, {std::nullopt, "Ann"}}};
    morva::saves::PlayerSave save;
    save.keys = {{"coins", morva::schema::Value::integer(5)}};
    s.leaving = {{1, save}, {4, save}};  // player 4 has no save name: dropped
    tick_saves(s.f.room, 1234);
    EXPECT_TRUE(s.f.room.saves->player_keys.empty());
    const std::string text = s.written(s.f.folder.path() / "saves/players/Ann.json");
    EXPECT_NE(text.find(R"("at":1234)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("coins":{"i":5})"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(s.f.folder.path() / "saves/world.json"));
}

TEST(TickSaves, AutosaveByThePeriodAndErrorLinesFirst) {
    SavingRoom s;
    morva::world::World& world = s.f.room.host.world;
    auto save = std::find_if(world.blocks.begin(), world.blocks.end(),
                             [](const auto& config) { return config.descriptor.name == "save"; });
    ASSERT_NE(save, world.blocks.end());
    ASSERT_FALSE(save->settings.empty());
    ASSERT_EQ(*save->settings.front().as_int(), 120);
    world.tick = 120 * 30 - 1;
    ::testing::internal::CaptureStderr();
    tick_saves(s.f.room, 1);
    world.tick += 1;  // 120 s of ticks since the last save at 0
    tick_saves(s.f.room, 1);
    tick_saves(s.f.room, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "autosaved\n");
    EXPECT_EQ(s.f.room.saves->last_save_tick, 3600u);

    // Two more periods: a player's load error comes before the autosave lines.
    s.f.room.saves->player_keys = {{3, {std::nullopt, "Cy"}}};
    s.answer(3, {std::nullopt, "Cy"}, std::string("not json"));
    ::testing::internal::CaptureStderr();
    world.tick += 120 * 30;
    tick_saves(s.f.room, 1);
    world.tick += 120 * 30;
    tick_saves(s.f.room, 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("error: loading Cy's data: not JSON")) << err;
    EXPECT_TRUE(err.ends_with("\nautosaved\nautosaved\n")) << err;
}

// A world save the save block holds back (its restore was incomplete) is said at every
// autosave and at the stop, which then claims no "saved"; the players are still written.
TEST(TickSaves, AHeldBackWorldSaveIsSaidAtEveryRound) {
    SavingRoom s;
    auto& save = s.f.room.host.hooks.save;
    const std::string held = "error: the world save was not written: held back";
    save.snapshot_world = [&](auto&) {
        s.notices.push_back(held);
        return std::optional<morva::saves::WorldSave>();
    };
    auto ann = game::join_player(s.f.room.host, {"Ann", ""});
    ASSERT_TRUE(ann);
    s.f.room.saves->player_keys = {{ann->first, {std::nullopt, "Ann"}}};
    save.snapshot_player = [](auto&, morva::world::ScriptId) {
        return std::optional(morva::saves::PlayerSave{});
    };
    s.f.room.host.world.tick = 1000000;  // the save block's period has long passed
    ::testing::internal::CaptureStderr();
    tick_saves(s.f.room, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), held + "\n");

    ::testing::internal::CaptureStderr();
    bool saved = true;
    boost::asio::co_spawn(
        s.io,
        [&]() -> boost::asio::awaitable<void> {
            saved = co_await game::save_all(&*s.f.room.saves, s.f.room.host, s.f.room.feed);
            s.io.stop();
        },
        boost::asio::detached);
    s.io.restart();
    s.io.run_for(5s);
    EXPECT_FALSE(saved);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), held + "\n");
    EXPECT_TRUE(std::filesystem::exists(s.f.folder.path() / "saves/players/Ann.json"));
    EXPECT_FALSE(std::filesystem::exists(s.f.folder.path() / "saves/world.json"));
}

TEST(TickSaves, ARebuildQueuesTheFinalSaveOfEveryPlayerItTakesOut) {
    SavingRoom s;
    auto ann = game::join_player(s.f.room.host, {"Ann", ""});
    ASSERT_TRUE(ann);
    s.f.room.saves->player_keys = {{ann->first, {std::nullopt, "Ann"}},
                                   {77, {std::nullopt, "Gone"}}};
    morva::saves::PlayerSave left;
    left.keys = {{"left", morva::schema::Value::boolean(true)}};
    s.leaving = {{77, left}};
    s.f.room.host.hooks.save.snapshot_player = [](auto&, morva::world::ScriptId) {
        morva::saves::PlayerSave save;
        save.keys = {{"still", morva::schema::Value::boolean(true)}};
        return std::optional(save);
    };
    queue_final_saves(s.f.room);
    EXPECT_TRUE(s.f.room.saves->player_keys.empty());
    EXPECT_NE(s.written(s.f.folder.path() / "saves/players/Ann.json").find("still"),
              std::string::npos);
    EXPECT_NE(s.written(s.f.folder.path() / "saves/players/Gone.json").find("left"),
              std::string::npos);
}

TEST(TickSaves, AFolderRebuildSavesThePlayersOfTheOldWorldFirst) {
    SavingRoom s;
    auto ann = game::join_player(s.f.room.host, {"Ann", ""});
    ASSERT_TRUE(ann);
    s.f.room.saves->player_keys = {{ann->first, {std::nullopt, "Ann"}}};
    s.f.room.host.hooks.save.snapshot_player = [](auto&, morva::world::ScriptId) {
        morva::saves::PlayerSave save;
        save.keys = {{"before", morva::schema::Value::boolean(true)}};
        return std::optional(save);
    };
    s.f.room.fill_bots.push_back({9, 9, 0});
    s.f.room.last_bot_join = 3;
    std::ofstream(s.f.folder.path() / "scene.json") << R"({ "entities": [ { "id": "a" } ] })";
    ::testing::internal::CaptureStderr();
    // The first poll sees the change; the next, with the folder still, rebuilds.
    EXPECT_FALSE(check_reload(s.f.room));
    ASSERT_TRUE(check_reload(s.f.room));
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(s.written(s.f.folder.path() / "saves/players/Ann.json").find("before"),
              std::string::npos);
    EXPECT_TRUE(s.f.room.fill_bots.empty());
    EXPECT_FALSE(s.f.room.last_bot_join);
}

}  // namespace
}  // namespace dravo::server
