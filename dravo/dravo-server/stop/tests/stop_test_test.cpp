/*
 * Drives a room by hand and checks when the stop test turns true, which accounts count as active
 * and when the players line is printed. Time is never waited for: the wall clock is passed in, the
 * monotonic clock is replaced by a local variable, and game time comes from the tick counter.
 * Steps within a test build on each other, since the marks and last reported values stay in the
 * room between calls.
 */
#include "dravo/dravo-server/stop/stop_test.h"

#include <gtest/gtest.h>

#include "dravo/dravo-server/lines/hosted_players.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/tick/tick.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "lib/base/function_ref.h"
#include "morva/morva-world/players/player_mode.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::TickRoom;

// gtest allows one stdout capture at a time, so `work` must not call this function again.
std::string captured_stdout(base::FunctionRef<void()> work) {
    ::testing::internal::CaptureStdout();
    work();
    return ::testing::internal::GetCapturedStdout();
}

TEST(StopTest, LocalServersNeverStopAndPrintNoHostLines) {
    TickRoom f;
    const auto t0 = std::chrono::system_clock::now();
    EXPECT_EQ(captured_stdout([&] {
                  for (int i = 0; i < 40; ++i) room_tick(f.room);
                  hosted_tick(f.room);
                  // Without hosted state both rules are passed over, so even 1000 hours do not
                  // matter.
                  EXPECT_FALSE(should_stop(f.room, t0 + 1000h));
              }),
              "");
}

TEST(StopTest, EmptyRoomStopsAfterTheSetTimeWithoutInterruption) {
    TickRoom f;
    f.room.hosted = HostedState{};
    f.room.hosted->idle_stop_secs = 60;
    const auto t0 = std::chrono::system_clock::time_point{} + 1'000'000s;
    const net::ConnId ann = f.join("Ann");
    EXPECT_FALSE(should_stop(f.room, t0));
    f.room.sessions.erase(ann);
    f.spectate("cam");                           // watching without joining is empty
    EXPECT_FALSE(should_stop(f.room, t0 + 1s));  // the mark
    // The mark was set at second 1, so the room has been empty for 59 seconds, one short of the
    // limit.
    EXPECT_FALSE(should_stop(f.room, t0 + 60s));
    f.join("Bo");
    EXPECT_FALSE(should_stop(f.room, t0 + 61s));  // clears the mark
    // Takes the spectator away too; the next check sets a new mark at second 62.
    f.room.sessions.clear();
    EXPECT_FALSE(should_stop(f.room, t0 + 62s));
    EXPECT_FALSE(should_stop(f.room, t0 + 121s));
    // 122 - 62 = 60 reaches the limit, while the check a second earlier saw 59. The time before Bo
    // joined does not count.
    EXPECT_TRUE(should_stop(f.room, t0 + 122s));
    // Zero seconds stop at the first empty check; a clock before 1970 reads as 0.
    f.room.hosted->idle_stop_secs = 0;
    f.room.hosted->empty_since.reset();
    // -5 is raised to 0 and becomes the mark, so the room has been empty for 0 seconds, which
    // meets a limit of 0.
    EXPECT_TRUE(should_stop(f.room, std::chrono::system_clock::time_point{} - 5s));
}

TEST(StopTest, AHostedStudioStopsAfterItsIdleLimitWithoutEditorsOrEvents) {
    TickRoom f;
    auto now = f.room.started_at;
    // The lambda holds `now` by reference, so each `now +=` below moves the room's clock.
    f.room.clocks.monotonic = [&now] { return now; };
    f.room.hosted = HostedState{};
    f.room.hosted->idle_stop_secs = 0;  // the empty rule does not apply to a studio
    f.room.hosted->platform_link.emplace();
    HostedStudio& studio = *f.room.hosted->platform_link;
    studio.studio_idle_since = now;
    studio.studio_idle_limit = std::chrono::seconds(30);
    f.room.studio = StudioSession{.editors = {f.connect()}};
    now += 1h;
    // This call also moves the idle mark to the present, so the hour already gone does not count
    // once the editor leaves.
    EXPECT_FALSE(should_stop(f.room));  // an editor is connected
    f.room.studio->editors.clear();
    now += 29s;
    EXPECT_FALSE(should_stop(f.room));
    now += 20s;
    // 49 idle seconds would be past the limit of 30, but no test runs before the event moves the
    // mark. The next two tests then see 29 and 30 seconds.
    on_studio_event(f.room, StudioAsk{});  // studio activity
    now += 29s;
    EXPECT_FALSE(should_stop(f.room));
    now += 1s;
    EXPECT_TRUE(should_stop(f.room));
    // A limit of zero stops at the first test, editor or not.
    studio.studio_idle_limit = std::chrono::seconds(0);
    f.room.studio->editors.push_back(1);
    EXPECT_TRUE(should_stop(f.room));
}

TEST(StopTest, ActiveAccountsCountWholeSecondsUpTo120) {
    TickRoom f;  // 30 ticks a second
    ASSERT_EQ(f.room.host.world.tick_hz, 30u);
    f.room.host.world.tick = 10'000;
    struct Case {
        std::optional<std::int64_t> account;
        std::optional<std::uint32_t> last_active;
    };
    const std::vector<Case> cases = {
        {7, 10'000 - 3'629},  // 120.97 s: active
        {8, 10'000 - 3'630},  // 121 s: not
        {9, 20'000},          // ahead of the tick: active
        {{}, 10'000},         // a guest has no account
        {10, {}},             // never active
    };
    for (const Case& c : cases) {
        const net::ConnId conn = f.join("p", c.account);
        f.room.sessions[conn].player->last_active = c.last_active;
    }
    // The comparison covers order as well as content.
    EXPECT_EQ(active_accounts(f.room), (std::vector<std::int64_t>{7, 9}));
}

TEST(StopTest, PlayersLineOnceASecondOnlyWhenItChanged) {
    TickRoom f;
    f.room.hosted = HostedState{};
    const net::ConnId ann = f.join("Ann", 7);
    f.join("Bo", 8);
    f.spectate("cam");
    // Runs until the tick counter reaches `second` * 30, so 60 for second 2. The 30 is the
    // fixture's tick rate. With seconds rising by one, each call passes a single once-a-second
    // check.
    auto run_to_second = [&](std::uint32_t second) {
        return captured_stdout([&] {
            while (f.room.host.world.tick < second * 30) room_tick(f.room);
        });
    };
    // Nobody active yet: the first check matches the empty report.
    EXPECT_EQ(run_to_second(1), "");
    f.room.sessions[ann].player->last_active = f.room.host.world.tick;
    const std::string line =
        R"(host: {"players":{"accounts":[7,8],"active":[7],"count":2,"spectating":0}})"
        "\n";
    EXPECT_EQ(run_to_second(2), line);
    EXPECT_EQ(run_to_second(3), "");  // nothing changed
    // Ann stays joined, so `count` remains 2 while `spectating` rises to 1. The connection that
    // only watches, cam, is in neither number.
    morva::world::set_player_mode(f.room.host.world, f.room.sessions[ann].player->entity, true);
    EXPECT_EQ(run_to_second(4),
              R"(host: {"players":{"accounts":[7,8],"active":[7],"count":2,"spectating":1}})"
              "\n");
    // Called directly, hosted_tick prints without comparing, so the unchanged line appears again.
    EXPECT_EQ(captured_stdout([&] { hosted_tick(f.room); }),
              R"(host: {"players":{"accounts":[7,8],"active":[7],"count":2,"spectating":1}})"
              "\n");
    EXPECT_EQ(audience_sessions(f.room), (std::vector<net::ConnId>{1, 2, 3}));
}

}  // namespace
}  // namespace dravo::server
