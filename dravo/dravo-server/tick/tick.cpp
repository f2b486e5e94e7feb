/*
 * Runs a room's tick around a single game step: the clocks and fill bots are handled before it,
 * and its output is then handed from one consumer to the next. Script errors take a longer path,
 * where report_tick_lines records them in the room and raises a flag that send_live_errors lowers
 * near the end of the same tick. Two timings run side by side: CPU time per stage for whoever set
 * stage times on this thread, and elapsed time kept in the room for the metrics line.
 */
#include "dravo/dravo-server/tick/tick.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-server/commerce/platform_requests.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/lines/host_lines.h"
#include "dravo/dravo-server/mcp_thread/agent_run.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/saves/save_traffic.h"
#include "dravo/dravo-server/stop/stop_test.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-server/test_feed/hub_view.h"
#include "dravo/dravo-server/tick/fill_bots.h"
#include "dravo/dravo-server/tick/host_persona.h"
#include "dravo/dravo-server/tick/sends.h"
#include "lib/sys/cpu_clock.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::server {
namespace {

using Clock = std::chrono::steady_clock;

// Borrowed, not owned: the object must outlive the ticks that run while it is set. Being per
// thread, it leaves rooms ticking on other threads untimed.
thread_local TickStageTimes* stage_times = nullptr;

// Adds the thread's CPU time since the last mark to a stage, when stage times are set.
class StageMarks {
  public:
    // The pointer is copied once, so a change made during a tick counts from the next one.
    StageMarks() : times_(stage_times) {
        if (times_) last_ = sys::thread_cpu_time();
        if (times_ && times_->count) last_count_ = times_->count();
    }
    // Charges everything since the previous mark to this stage, so a call belongs right after the
    // stage's last step. With marks at 5 ms and then 7 ms, the stage gains 2 ms.
    void done(TickStage stage) {
        if (!times_) return;
        const auto now = sys::thread_cpu_time();
        times_->spent[static_cast<std::size_t>(stage)] += now - last_;
        last_ = now;
        if (times_->count) {
            const std::uint64_t count = times_->count();
            times_->counted[static_cast<std::size_t>(stage)] += count - last_count_;
            last_count_ = count;
        }
    }
    // Script time is already part of the Step stage, so adding it to the stage sum would count it
    // twice.
    void scripts(std::chrono::nanoseconds spent) {
        if (times_) times_->scripts += spent;
    }
    ~StageMarks() {
        if (times_) ++times_->ticks;
    }

  private:
    TickStageTimes* times_;
    std::chrono::nanoseconds last_{0};
    std::uint64_t last_count_ = 0;
};

}  // namespace

void set_tick_stage_times(TickStageTimes* times) { stage_times = times; }

void set_block_clocks(Room& room, std::int64_t now_unix) {
    // Only bound setters were kept when the host was built: a block without its behaviour yet
    // is skipped here, never warned about each tick.
    const std::array<morva::schema::Value, 1> args{morva::schema::Value::integer(now_unix)};
    for (const morva::world::BlockFunctionHandle setter : room.host.clock_setters) {
        auto answer = morva::world::call_block_function(room.host.world, setter, args);
        // A failed setter costs only a warning; the remaining setters still run.
        if (!answer) {
            const auto& block = room.host.world.blocks[setter.block].descriptor.name;
            std::fprintf(stderr, "warning: setting the %s clock: %s\n", block.c_str(),
                         answer.error().c_str());
        }
    }
}

void report_tick_lines(Room& room, const game::TickOutput& out) {
    const std::uint32_t tick = room.host.world.tick;
    for (const auto& problem : out.script_errors) {
        std::string text = "script error in " + game::format_script_error(problem);
        game::feed_print(room.feed, tick, text);
        // The feed is given the text first because this call moves it away. The flag is only ever
        // raised here, so a later error that changes nothing cannot hide an earlier one that did.
        if (note_live_script_error(room.live_script_errors, game::script_error_path(problem.script),
                                   std::move(text))) {
            room.live_errors_changed = true;
        }
    }
    for (const std::string& line : out.lines) {
        write_game_log_line(line);
        game::feed_push(room.feed, tick, line);
    }
}

void send_live_errors(Room& room) {
    // The flag is lowered before the studio check, so without a studio the change is simply
    // consumed. Editors get the texts of the room's kept errors, not just those of this tick.
    if (!room.live_errors_changed) return;
    room.live_errors_changed = false;
    if (!room.studio) return;
    const net::ServerMessage message{net::ServerMessage::Studio{
        net::studio_answer::ScriptErrors{live_script_error_texts(room.live_script_errors)}}};
    for (const net::ConnId editor : room.studio->editors) {
        send_to_session(room, editor, message, true);
    }
}

void room_tick(Room& room) {
    StageMarks marks;
    const Clock::time_point start = room.clocks.monotonic();
    // Read once, so the block clocks and the saves work with the same second.
    const std::int64_t now_unix = room_wall_secs(room);
    set_block_clocks(room, now_unix);
    fill_bots_step(room);
    drive_fill_bots(room);
    marks.done(TickStage::Clocks);
    game::TickOutput out = game::host_tick(room.host);
    marks.done(TickStage::Step);
    marks.scripts(out.script_time);
    keep_fill_bot_ui(room, out);
    // Measured from the start of the tick, so this figure also covers the block clocks and fill
    // bots, unlike the Step stage.
    room.tick_times.step.push_back(micros(room.clocks.monotonic() - start));
    room.tick_times.script.push_back(micros(out.script_time));
    report_tick_lines(room, out);
    host_persona_step(room, out);
    tick_saves(room, static_cast<std::uint64_t>(now_unix));
    serve_platform_requests(room, room.host.world.tick);
    marks.done(TickStage::Lines);
    route_outputs(room, out);
    // Nothing reads the step's events past here: their lists go back for the next step's.
    morva::world::take_back_events(room.host.world, std::move(out.events));
    marks.done(TickStage::Outputs);
    send_world_updates(room, out.effects);
    marks.done(TickStage::Updates);
    // Taken before the hub view, agent and studio work, which therefore does not count in the
    // room's tick time.
    room.tick_times.tick.push_back(micros(room.clocks.monotonic() - start));
    send_hub_view(room);
    // The agent step, then the hosted studio's background jobs.
    pump_agent_run(room);
    take_studio_jobs(room);
    studio_tick(room);
    send_live_errors(room);
    players_check(room);
    if (auto line = take_metrics_line(room.tick_times, room.bytes_sent, room.clocks.monotonic())) {
        std::fprintf(stderr, "%s\n", line->c_str());
    }
    marks.done(TickStage::After);
}

}  // namespace dravo::server
