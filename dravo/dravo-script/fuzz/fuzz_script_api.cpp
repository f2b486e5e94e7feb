// Scripts made from the input bytes: each call is a script API function with values picked
// from a list of awkward ones, under pcall, at load time and from a task. Whatever they do,
// the host answers with Luau errors only, and the world keeps its invariants.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/host/step.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/new_world.h"

namespace {

// Input bytes choose a function, an argument count and the arguments by their remainder against
// the table sizes, so equal input gives equal script text. The entry point deals the resulting
// lines in turn to the body of `later` and to the top level, loads both as one server script and
// steps it three ticks. The host and the world are built once per process and serve each later
// input too.
const char* const k_functions[] = {
    "World.get", "World.set", "World.add", "World.remove", "World.has", "World.spawn",
    "World.destroy", "World.exists", "World.query", "World.find", "World.time", "World.table",
    "World.component", "World.float", "World.int", "World.enum", "World.system",
    "World.raycast", "World.spherecast", "World.boxcast", "World.overlapSphere",
    "World.overlapBox", "World.lineOfSight", "Players.all", "Players.onJoined",
    "Players.onAction", "Players.setCharacter", "Players.data", "Players.name",
    "Players.cooldown", "Players.setSpectator", "Players.isSpectator", "Players.spectators",
    "Players.setSize", "Players.size", "Physics.raycast", "Physics.overlapSphere",
    "Physics.overlapBox", "Remote.event", "Remote.sendTo", "Remote.broadcast", "Remote.on",
    "Vector3.new", "Color.new", "Color.fromHex", "Rotation.new", "Rotation.fromEuler",
    "Rotation.fromAxisAngle", "Rotation.lookAt", "E.isActionDown", "math.random"};

const char* const k_values[] = {
    "nil", "true", "false", "0", "-1", "2.5", "1e308", "-1e308", "0/0", "math.huge",
    "2^53", "'x'", "'Health'", "'hp'", "'Player'", "'\\xff\\xfe'", "string.rep('a', 300)",
    "{}", "{1, 2, 3}", "{hp = 1}", "{Health = {hp = 2}}", "{x = {}}", "{E, E}",
    "{teams = 'red'}", "{ignore = {E, 5}}", "{maxDistance = 0/0}", "{min = 5, max = 1}",
    "Vector3.new(1, 2, 3)", "Vector3.new(0/0, 0, 0)", "Vector3.new(1e39, 0, 0)",
    "Color.new(1, 0, 0)", "Rotation.identity", "E", "P", "print", "World.int(3)",
    "World.enum('a', {'a', 'b'})", "coroutine.create(print)", "buffer.create(4)",
    "setmetatable({}, {__index = function() error('boom') end})"};

// Advances the caller's `data`, which is what ends the caller's loop: a call with bytes left
// consumes at least one. Bytes 0, 1, 3 pick World.get, one argument and the fourth value, giving
// `pcall(World.get, 0)`.
std::string call_line(const std::uint8_t*& data, const std::uint8_t* end) {
    auto next = [&](std::size_t count) {
        // Past the end a byte reads as 0, so input that stops in the middle of a line still gives
        // a complete call.
        std::size_t v = data < end ? *data++ : 0;
        return v % count;
    };
    std::string line = "pcall(";
    line += k_functions[next(std::size(k_functions))];
    std::size_t args = next(5);
    for (std::size_t i = 0; i < args; ++i) {
        line += ", ";
        line += k_values[next(std::size(k_values))];
    }
    return line + ")\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Deterministic time counts budget checks, not the speed of the machine: 5 ms at 20 ns each is
    // 250,000 checks.
    static auto host = dravo::script::create_script_host(
        {.memory_limit = 67'108'864, .cpu_budget_ms = 5.0f, .deterministic = true}, false);
    static auto world = [] {
        std::vector<morva::blocks::BlockConfig> configs;
        for (auto& d : morva::blocks::bound_core_blocks()) {
            configs.push_back(morva::world::block_config_defaults(std::move(d)));
        }
        auto made = morva::world::new_world({}, std::move(configs), nullptr);
        // The join gives the scripts' `P` a player to refer to; its result is dropped, so a failed
        // join does not stop the run.
        if (made) (void)morva::world::join_player_entity(*made, "Ana");
        return made;
    }();
    if (!host || !world) return 0;
    const std::uint8_t* end = data + size;
    // E and P are declared ahead of `later`, so the function and the top-level calls both see
    // them.
    std::string source =
        "local E = World.query()[1] local P = Players.all()[1]\n"
        "local function later()\n";
    std::string top;
    bool in_task = true;
    while (data < end) {
        std::string line = call_line(data, end);
        (in_task ? source : top) += line;
        in_task = !in_task;
    }
    // The spawn comes before the top-level calls, so the task is started even if those calls use
    // up the script's budget.
    source += "end\ntask.spawn(function() task.wait() later() end)\n" + top;
    std::vector<dravo::package::Script> scripts{
        {dravo::package::Side::Server, "main", std::move(source)}};
    (void)dravo::script::load_scripts(*host, scripts, *world);
    for (int i = 0; i < 3; ++i) {
        ++world->tick;
        (void)dravo::script::step_scripts(*host, *world, {}, {});
    }
    // The world's invariants: at most 4096 live entities, each query answer live.
    std::vector<morva::world::ScriptId> live = morva::world::query_ids(*world, {});
    // A trap ends the process, which the fuzzer reports as a crash; a Luau error would go
    // unnoticed here.
    if (live.size() > 4096) __builtin_trap();
    for (morva::world::ScriptId id : live) {
        if (!morva::world::entity_exists(*world, id)) __builtin_trap();
    }
    return 0;
}
