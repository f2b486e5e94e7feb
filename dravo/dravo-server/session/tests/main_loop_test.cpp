/*
 * Checks the order in which the main loop serves its sources and what each way out of it does. The
 * loop tests fill the sources by hand and call the step function with chosen times, so that ticks
 * and polls fall due without waiting for them. The stop tests run the coroutines on a small
 * runtime of their own, against a fake platform where drafts are involved. The last one starts the
 * whole server in a child process, because a lost draft ends the process itself.
 */
#include "dravo/dravo-server/session/main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <csignal>
#include <fstream>

#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/session/server.h"
#include "dravo/dravo-server/stop/stop_test.h"
#include "dravo/dravo-server/tests/room_lane.h"
#include "dravo/dravo-server/tests/server_fixture.h"
#include "dravo/dravo-server/tick/tick.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::GameFolder;
using Clock = TickInterval::Clock;

// The room has seed 1, no studio token and no watching, and its script states lie in the tests'
// shared lane.
Room make_room(const GameFolder& folder) {
    auto room = room_new(folder.load(), folder.path(), 1, std::nullopt, false, true,
                         testing::room_test_lane());
    // A failed build is recorded as a test failure, and the empty Room below keeps the test from
    // dereferencing an error.
    EXPECT_TRUE(room);
    return room ? std::move(*room) : Room{};
}

TEST(TickInterval, FirstTickAtOnceAndMissedTicksSkipped) {
    // A fixed point instead of the real clock makes every deadline below exact.
    const auto start = Clock::time_point{} + 10s;
    TickInterval tick(100ms, start);
    EXPECT_TRUE(tick.due(start));
    tick.consume(start);
    EXPECT_EQ(tick.deadline(), start + 100ms);
    // A tick taken 350 ms late: the next falls on the next multiple of the period, no burst.
    tick.consume(start + 450ms);
    EXPECT_EQ(tick.deadline(), start + 500ms);
    // 1,000,000,000 / 30 is 33,333,333.3 ns, rounded to the nearest nanosecond; the reload test
    // expects 16,666,667 for 60 Hz, where the fraction rounds up.
    EXPECT_EQ(TickInterval::for_rate(30, start).period(), std::chrono::nanoseconds(33'333'333));
}

TEST(MainLoop, ATickAndEventsReadyTogetherRunTickFirstThenOneEventPerIteration) {
    GameFolder folder;
    Room room = make_room(folder);
    auto [sink, events] = net::make_event_channel();
    const auto now = Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    sources.events = std::move(events);
    // The three registrations wait in the channel until a step takes them, so they are ready
    // together with the first tick.
    for (int i = 0; i < 3; ++i) net::register_connection(sink, std::nullopt, false);

    LoopStep step = loop_step(room, sources, now);
    EXPECT_TRUE(step.handled);
    EXPECT_EQ(room.host.world.tick, 1u);
    EXPECT_TRUE(room.sessions.empty());
    // `now` stays the same, so no further tick falls due and each step is free for one event.
    // Connection ids count from 1 in order of registration, which is why `n` serves both as the
    // expected size and as the newest id.
    for (std::size_t n = 1; n <= 3; ++n) {
        step = loop_step(room, sources, now);
        EXPECT_TRUE(step.handled);
        EXPECT_EQ(room.sessions.size(), n);
        EXPECT_TRUE(room.sessions.contains(n));
    }
    EXPECT_EQ(room.host.world.tick, 1u);
    // With the channel empty and the next tick about 33 ms away, a step has nothing to do; this is
    // the result on which the server goes to wait on its timer.
    EXPECT_FALSE(loop_step(room, sources, now).handled);
    // The next tick falls due; closing every sender then stops the loop on its path.
    EXPECT_EQ(loop_step(room, sources, now + 40ms).handled, true);
    EXPECT_EQ(room.host.world.tick, 2u);
    net::report_closed(sink, 2, "bye");
    sink = {};
    ::testing::internal::CaptureStderr();
    // The closed report was queued before the last sender went, so it is still handled as an
    // ordinary event. The channel counts as closed once it is drained, which the step after this
    // one finds.
    EXPECT_FALSE(loop_step(room, sources, now + 40ms).stop);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(room.sessions.contains(2));
    EXPECT_EQ(loop_step(room, sources, now + 40ms).stop, StopPath::closed_events);
}

TEST(MainLoop, ATickNeverFollowsATickDirectlyAndMissedTicksCountFromItsEnd) {
    GameFolder folder;
    Room room = make_room(folder);
    auto [sink, events] = net::make_event_channel();
    const auto now = Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    sources.events = std::move(events);
    net::register_connection(sink, std::nullopt, false);
    net::register_connection(sink, std::nullopt, false);

    EXPECT_TRUE(loop_step(room, sources, now).ticked);
    // Ten seconds later (as after a tick that took that long) the tick is due again, but the
    // waiting event has its turn first; then the tick.
    const auto late = now + 10s;
    ASSERT_TRUE(sources.tick.due(late));
    LoopStep step = loop_step(room, sources, late);
    EXPECT_TRUE(step.handled);
    EXPECT_FALSE(step.ticked);
    EXPECT_EQ(room.sessions.size(), 1u);
    EXPECT_TRUE(loop_step(room, sources, late).ticked);
    EXPECT_EQ(room.host.world.tick, 2u);
    // The ticks missed meanwhile are skipped: the next one falls after the tick's end.
    EXPECT_GT(sources.tick.deadline(), late);
    // The loop takes a tick's real duration into account, so the bound shifts the real clock by
    // the same 10 s as `late`. The next deadline lies at most one period after the tick's end.
    EXPECT_LE(sources.tick.deadline(), Clock::now() + 10s + sources.tick.period());
    // The tick is no longer due at `late`, so the second registration gets its turn.
    EXPECT_EQ(loop_step(room, sources, late).ticked, false);
    EXPECT_EQ(room.sessions.size(), 2u);
}

TEST(MainLoop, HostControlBotCountsAndTheEndOfInput) {
    GameFolder folder;
    Room room = make_room(folder);
    auto [sink, events] = net::make_event_channel();
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const auto now = Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    // The first tick is used up here and the steps below all pass the same `now`, so a handled
    // step can come from the input alone.
    sources.tick.consume(now);
    sources.events = std::move(events);
    sources.stdin_reader = spawn_stdin_reader(pipe_fds[0]);
    // The first line ends in CR LF and the second in LF, as the parser takes both. A count of 0 is
    // a valid allowance, not a missing one.
    const std::string input = "{\"bots\": 3}\r\n{\"bots\": 0}\n";
    ASSERT_EQ(::write(pipe_fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    for (std::uint32_t expected : {3u, 0u}) {
        ::testing::internal::CaptureStderr();
        LoopStep step;
        // The reader runs on its own thread, so the step is repeated for up to 200 x 5 ms, about a
        // second. It stops at the first handled step: both counts may be queued by then, but each
        // step must take and print just one.
        for (int i = 0; i < 200 && !step.handled; ++i) {
            step = loop_step(room, sources, now);
            if (!step.handled) std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "fill bots allowed now: " + std::to_string(expected) + "\n");
        EXPECT_EQ(room.bots_allowed, expected);
    }
    ::close(pipe_fds[1]);
    ::testing::internal::CaptureStderr();
    LoopStep step;
    // Closing the write end makes the reader's next read return 0. Its thread then ends and drops
    // the closed sender, which the loop turns into this stop path.
    for (int i = 0; i < 200 && !step.stop; ++i) {
        step = loop_step(room, sources, now);
        if (!step.stop) std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(step.stop, StopPath::end_of_input);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "stopping: the host closed stdin\n");
    ::close(pipe_fds[0]);
}

// Rewrites a file with a modification time `later` ahead, as an edit some time after the scan.
void rewrite(const std::filesystem::path& path, const std::string& text,
             std::chrono::seconds later) {
    // The temporary stream is flushed and closed at the end of this statement. Were it still open,
    // its write could come after the time set below and undo it.
    std::ofstream(path) << text;
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + later);
}

TEST(MainLoop, ReloadTimerRebuildsTheTickOnANewRateAndPostsOneNotice) {
    GameFolder folder;
    Room room = make_room(folder);
    auto [sink, events] = net::make_event_channel();
    auto [notice_tx, notice_rx] = net::QueueReceiver<Unit>::make(1);
    const auto now = Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    // An hour-long tick, already consumed, stays out of the way, so each step goes to the reload
    // timer. It also makes the rebuilt tick easy to tell from the old one.
    sources.tick = TickInterval(1h, now);
    sources.tick.consume(now);
    sources.events = std::move(events);
    sources.reload = TickInterval(150ms, now);
    sources.reload_notice = std::move(notice_tx);

    // Nothing changed: no notice, same timer.
    EXPECT_TRUE(loop_step(room, sources, now).handled);
    EXPECT_EQ(notice_rx.size(), 0u);
    const auto deadline = sources.tick.deadline();

    rewrite(folder.path() / "tovlen.toml",
            "name = \"Tiny\"\nengine_api = 1\ntick_hz = 60\nmax_players = 4\n", 1s);
    // The first poll sees the change; the next one, with the folder still, applies it.
    EXPECT_TRUE(loop_step(room, sources, now + 150ms).handled);
    // The change is seen but not yet applied, so the old rate still holds.
    EXPECT_EQ(room.host.world.tick_hz, 30u);
    EXPECT_TRUE(loop_step(room, sources, now + 300ms).handled);
    EXPECT_EQ(room.host.world.tick_hz, 60u);
    EXPECT_EQ(sources.tick.period(), std::chrono::nanoseconds(16'666'667));
    // The old deadline lay an hour ahead; a tick that kept it would run at the new rate only after
    // that hour.
    EXPECT_NE(sources.tick.deadline(), deadline);
    // A second reload before the first notice is taken leaves one notice.
    rewrite(folder.path() / "tovlen.toml",
            "name = \"Tiny two\"\nengine_api = 1\ntick_hz = 60\nmax_players = 4\n", 2s);
    // The rebuilt 60 Hz tick would fall due before the polls at 450 and 600 ms and take their
    // steps, so it is moved past both.
    sources.tick.consume(now + 600ms);
    EXPECT_TRUE(loop_step(room, sources, now + 450ms).handled);
    EXPECT_TRUE(loop_step(room, sources, now + 600ms).handled);
    EXPECT_EQ(room.host.package.manifest.name, "Tiny two");
    EXPECT_EQ(notice_rx.size(), 1u);
}

TEST(MainLoop, InterruptIsTakenAfterTheTickAndBeforeEvents) {
    GameFolder folder;
    Room room = make_room(folder);
    auto [sink, events] = net::make_event_channel();
    const auto now = Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    sources.events = std::move(events);
    // Tick, interrupt and this connection are now all ready in the same step.
    net::register_connection(sink, std::nullopt, false);
    *sources.interrupted = true;
    EXPECT_FALSE(loop_step(room, sources, now).stop);  // the tick first
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loop_step(room, sources, now).stop, StopPath::interrupt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "stopping\n");
    // The registration is still waiting in the channel: the interrupt was taken ahead of it.
    EXPECT_TRUE(room.sessions.empty());
}

// Runs a stop path to its end on a runtime of its own.
bool stop(Room& room, StopPath path) {
    boost::asio::io_context io;
    auto done = boost::asio::co_spawn(io, run_stop_path(room, path), boost::asio::use_future);
    io.run();
    // The run above returns once the coroutine is done, so this does not block. True means that
    // the draft was lost.
    return done.get();
}

TEST(StopPaths, ConnectionsStillOpenAreAskedToCloseAndAwaitedUntilTheyEnd) {
    GameFolder folder;
    Room room = make_room(folder);
    auto [sink, events] = net::make_event_channel();
    const auto now = Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    sources.tick.consume(now);
    sources.events = std::move(events);
    auto first = net::register_connection(sink, std::nullopt, false);
    auto second = net::register_connection(sink, std::nullopt, false);
    // Steps run until both registrations have become sessions and the channel is empty.
    while (loop_step(room, sources, now).handled) {
    }
    ASSERT_EQ(room.sessions.size(), 2u);
    // The room already let the second one go (its close asked for): it is still open.
    room.sessions.erase(second.conn);

    boost::asio::io_context io;
    boost::asio::steady_timer timer(io);
    // Plays the part of the server's Waker: an event cancels the timer, so that the waiting
    // coroutine looks at the channel again. The cancel is posted so that it runs on the runtime.
    sources.events.set_notify([&] { boost::asio::post(io, [&] { timer.cancel(); }); });
    auto done =
        boost::asio::co_spawn(io, close_connections(room, sources, timer), boost::asio::use_future);
    // A short run carries the coroutine to its wait. It must not be finished, since both
    // connections are open, the one without a session included.
    io.run_for(20ms);
    EXPECT_NE(done.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(first.close.try_take()->reason, "server stopping");
    // One that registers now is closed at once.
    auto late = net::register_connection(sink, std::nullopt, false);
    io.run_for(20ms);
    EXPECT_EQ(late.close.try_take()->reason, "server stopping");
    ::testing::internal::CaptureStderr();
    // The late connection counts as well: with the first two gone the wait goes on, and its own
    // closed report below ends it.
    for (const net::ConnId conn : {first.conn, second.conn}) net::report_closed(sink, conn, "x");
    io.run_for(20ms);
    EXPECT_NE(done.wait_for(0s), std::future_status::ready);
    net::report_closed(sink, late.conn, "x");
    io.run_for(20ms);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(done.wait_for(0s), std::future_status::ready);
}

TEST(StopPaths, DraftsStepAndIdleLineByPath) {
    GameFolder folder;
    struct Case {
        StopPath path;
        bool draft_safe;
        bool asks_drafts;
        bool idle_line;
        bool lost;
    };
    // In the second row the platform refuses the draft: one request is made, the draft is lost,
    // and the idle line is printed all the same. The last row would be refused too, but closed
    // events ask for no draft, so none is lost.
    const Case cases[] = {
        {StopPath::stop_check, true, true, true, false},
        {StopPath::stop_check, false, true, true, true},
        {StopPath::end_of_input, false, true, false, true},
        {StopPath::interrupt, true, true, false, false},
        {StopPath::closed_events, false, false, false, false},
    };
    for (const Case& c : cases) {
        platform_api::testing::FakePlatform platform;
        if (!c.draft_safe) {
            platform.script(
                "PUT", "/api/studio/drafts/g",
                {.status = 500, .body = R"({"error":"down","message":"the store is down"})"});
        }
        // Room and platform are new for each case, so the request count starts at zero.
        Room room = make_room(folder);
        room.hosted = HostedState{};
        room.hosted->platform_link =
            new_hosted_studio({.platform = platform.base(),
                               .platform_token = platform.options().session_token,
                               .studio = HostedStudioOptions{.game = "g"}});
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(stop(room, c.path), c.lost);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // A refused draft also counts one request, so the step does not try again.
        EXPECT_EQ(platform.requests().size(), c.asks_drafts ? 1u : 0u);
        EXPECT_EQ(out, c.idle_line ? "host: {\"exit\":\"idle\"}\n" : "");
    }
    // Without hosted drafts the drafts step is safe.
    Room plain = make_room(folder);
    EXPECT_FALSE(stop(plain, StopPath::interrupt));
}

TEST(StopPaths, IdleStopCountsFromTheFirstEmptyCheck) {
    GameFolder folder;
    Room room = make_room(folder);
    // A room without hosted state has no idle limit to reach.
    EXPECT_FALSE(should_stop(room));
    room.hosted = HostedState{};
    room.hosted->idle_stop_secs = 30;
    const auto t0 = std::chrono::system_clock::now();
    // This first empty check starts the count at t0, so 29 s later the 30 s are not yet full.
    EXPECT_FALSE(should_stop(room, t0));
    EXPECT_FALSE(should_stop(room, t0 + 29s));
    room.sessions[1].player = SessionPlayer{};
    // At 31 s an empty room would stop; the player prevents it and clears the count.
    EXPECT_FALSE(should_stop(room, t0 + 31s));
    room.sessions.clear();
    // The count starts afresh at t0 + 32 s, so the stop comes at 32 + 30 = 62 s, not 30 s after
    // t0.
    EXPECT_FALSE(should_stop(room, t0 + 32s));
    EXPECT_TRUE(should_stop(room, t0 + 62s));
}

// Runs a host-controlled server whose standard input is already closed, with a draft keeper
// that answers `draft_safe`; ends the process with status 0 when the server thread returns.
void run_with_closed_stdin(const GameFolder& folder, bool draft_safe) {
    int pipe_fds[2];
    // Status 9 differs from the 0 and 3 the test expects, so a failed pipe cannot pass for either
    // outcome.
    if (::pipe(pipe_fds) != 0) std::_Exit(9);
    ::dup2(pipe_fds[0], 0);
    ::close(pipe_fds[1]);
    platform_api::testing::FakePlatform platform;
    if (!draft_safe)
        platform.script(
            "PUT", "/api/studio/drafts/g",
            {.status = 500, .body = R"({"error":"down","message":"the store is down"})"});
    ServerInputs inputs = testing::inputs_for(folder);
    inputs.options.hosted = HostOptions{};
    inputs.options.hosted->host_control = true;
    inputs.hosted = HostedState{};
    inputs.hosted->decode_ticket = [](std::span<const std::uint8_t>) {
        return std::expected<TicketClaims, TicketError>(std::unexpected(TicketError::Malformed));
    };
    inputs.hosted->platform_link =
        new_hosted_studio({.platform = platform.base(),
                           .platform_token = platform.options().session_token,
                           .studio = HostedStudioOptions{.game = "g"}});
    // Runs the server on this thread. With a lost draft it ends the process with status 3 from
    // inside, and the line below is not reached.
    run_server(std::move(inputs));
    // A start-up that fails also returns and exits with 0; the test notices because the expected
    // line on standard error is then missing.
    std::_Exit(0);
}

TEST(StopPaths, LostDraftUnderHostControlExitsWithThree) {
    GameFolder folder;
    // The statement runs in a child process, so replacing descriptor 0 and ending the process
    // leave the test program untouched. Both the exit status and the text on standard error must
    // match.
    EXPECT_EXIT(run_with_closed_stdin(folder, false), ::testing::ExitedWithCode(3),
                "stopping: the host closed stdin");
    // The same stop with a kept draft ends the server normally.
    EXPECT_EXIT(run_with_closed_stdin(folder, true), ::testing::ExitedWithCode(0),
                "stopping: the host closed stdin");
}

}  // namespace
}  // namespace dravo::server
