/*
 * Checks and plays the saved game folder for the validate and playtest tools. Both ask the room
 * where the folder is, then run the slow work as a coroutine on the blocking pool, inside
 * in_tools_lane, and wait for it there without holding up their own executor. The findings are
 * plain lines, and the "warning:" prefix alone decides whether validate reports an error. Playtest
 * adds the script errors of the live studio world to the report of its own run.
 */
#include "dravo/dravo-mcp/check.h"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "dravo/dravo-agent/reference.h"
#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-mcp/tools/bodies.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/mcp_thread/agent_playtest.h"
#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/state.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::mcp_tools {

namespace asio = boost::asio;
using mcp::ToolResult;

namespace {

std::string issue_line(const package::Issue& issue) { return issue.to_string(); }

}  // namespace

void in_tools_lane(const std::function<void(const luau::HeapLane*)>& work) {
    // The lane lives in this frame, so the pointer holds only until `work` returns and must not be
    // kept. Without a lane `work` still runs, with null.
    auto lane = luau::take_lane_or_warn(k_tools_lane, "the tool");
    work(lane ? &*lane : nullptr);
}

bool is_warning_line(std::string_view line) { return line.size() >= 8 && line.starts_with("warning:"); }

std::vector<std::string> check_package_scripts(const std::filesystem::path& folder,
                                               const luau::HeapLane* heap_lane) {
    std::vector<std::string> lines;
    auto loaded = package::load_package_folder(folder, morva::world::package::package_load_options());
    if (!loaded) {
        // A folder that does not load leaves nothing to compile or build, so its lines are the
        // whole result.
        return loaded.error().lines();
    }
    // The prefix is what is_warning_line looks for; a line added without it turns the answer of
    // validate into an error.
    for (const package::Issue& warning : loaded->warnings) lines.push_back("warning: " + issue_line(warning));
    // Client scripts run only on players' machines: here they are compiled, never run.
    if (auto state = luau::State::create({.heap_lane = heap_lane})) {
        // Each client script is compiled on its own, so one failure does not hide the next. A
        // script with the path "hud" is reported as "client/hud.luau: " and the message.
        for (const package::Script& script : loaded->package.scripts) {
            if (script.side != package::Side::Client) continue;
            const std::string chunk = "client/" + script.path + ".luau";
            if (auto compiled = (*state)->load(script.source, chunk); !compiled) {
                lines.push_back(chunk + ": " + compiled.error().message);
            }
        }
    } else {
        // Without a state the client scripts go unchecked, which counts as a problem, and the
        // build below still runs.
        lines.push_back("client scripts: " + state.error().to_string());
    }
    // The package is moved into the build, while scene_errors needs the scripts after a failure,
    // so they are copied first.
    const std::vector<package::Script> scripts = loaded->package.scripts;
    auto built = game::build_game_host(std::move(loaded->package),
                                       game::ScriptLimits{.heap_lane = heap_lane}, 1);
    if (!built) {
        for (const auto& error : built.error().script_errors) {
            lines.push_back(error.script + ": " + script::kind_name(error.kind) + ": " + error.message);
        }
        for (const package::Issue& issue : game::scene_errors(built.error().issues, scripts)) {
            lines.push_back(issue_line(issue));
        }
        return lines;
    }
    // The world's build tells only what the folder's load could not.
    for (const package::Issue& warning : built->warnings) {
        lines.push_back("warning: " + issue_line(warning));
    }
    return lines;
}

ToolAnswer validate(ToolServer& tools) {
    auto folder = co_await ask_folder(tools);
    if (!folder) co_return ToolResult::text(folder.error(), true);
    std::vector<std::string> lines;
    try {
        // Named first: g++ 12 may destroy a temporary of a co_await expression twice.
        auto check = [path = folder->path]() -> asio::awaitable<std::vector<std::string>> {
            std::vector<std::string> found;
            in_tools_lane(
                [&](const luau::HeapLane* lane) { found = check_package_scripts(path, lane); });
            co_return found;
        };
        // What the check throws on the pool thread comes out of this co_await, so the catch below
        // turns it into an error answer.
        lines = co_await asio::co_spawn(*tools.blocking, std::move(check), asio::use_awaitable);
    } catch (const std::exception& error) {
        co_return ToolResult::text(std::string("the check stopped: ") + error.what(), true);
    }
    bool problems = false;
    std::string text;
    // Warnings alone leave the flag unset. Two warnings give "no problems" and then a line for
    // each; with a failure among the lines that heading is left out, and the first line starts the
    // text without a line break.
    for (const std::string& line : lines) problems = problems || !is_warning_line(line);
    if (!problems) text = "no problems";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 || !problems) text += '\n';
        text += lines[i];
    }
    co_return ToolResult::text(std::move(text), problems);
}

ToolAnswer playtest(ToolServer& tools, args::PlaytestArgs args) {
    auto folder = co_await ask_folder(tools);
    if (!folder) co_return ToolResult::text(folder.error(), true);
    server::ProbeOptions options;
    options.real_time_cap_secs = 60;
    // The count is clamped as 64 bits and narrowed afterwards, so 4294967297 players give 32 and
    // not 1; 0 gives 1.
    options.players = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(args.players.value_or(6), 1, 32));
    options.game_secs = std::clamp<std::uint32_t>(args.seconds.value_or(240), 1, 3600);
    options.seed = args.seed.value_or(1);
    options.live_timing = false;
    // A failed run or a world with live errors is told by the text alone, never by the flag.
    std::string report;
    try {
        auto play = [path = folder->path, options]() -> asio::awaitable<server::ProbeResult> {
            server::ProbeResult result;
            in_tools_lane([&](const luau::HeapLane* lane) {
                // The captured options are const inside the closure and the lane is known only
                // here, so the run gets its own copy with the lane set.
                server::ProbeOptions in_lane = options;
                in_lane.heap_lane = lane;
                result = server::probe_playtest(path, in_lane);
            });
            co_return result;
        };
        const server::ProbeResult probe =
            co_await asio::co_spawn(*tools.blocking, std::move(play), asio::use_awaitable);
        report = probe.report;
    } catch (const std::exception& error) {
        report = std::string("playtest failed: it stopped (") + error.what() + ")";
    }
    std::string world;
    net::StudioRequest live = net::studio_request::ScriptErrors{};
    // The live world is asked even after a failed run, and a failure here only changes the last
    // part of the text, so the report of the run is not lost.
    auto errors = co_await ask_studio(tools, std::move(live));
    if (!errors) {
        world = "studio world: unknown (" + errors.error() + ")";
    } else if (const auto* live = std::get_if<net::studio_answer::ScriptErrors>(&*errors)) {
        world = agent::script_errors_report(live->lines);
    } else {
        world = "studio world: unknown (unexpected answer: " + answer_debug(*errors) + ")";
    }
    co_return ToolResult::text(report + "\n" + world);
}

}  // namespace dravo::mcp_tools
