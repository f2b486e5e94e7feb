#include "morva/morva-blocks/blocks/jobs/live/job_ops.h"

#include <algorithm>
#include <array>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Settings of the block, in order.
constexpr std::size_t set_jobs = 0, set_teams = 1, set_max = 2, set_salary = 3, set_pay_seconds = 4;

const Value* list_item(std::span<const Value> settings, std::size_t setting, std::size_t i) {
    const Value* list = item_at(settings, setting);
    const ValueList* items = list ? list->as_list() : nullptr;
    return items ? item_at(*items, i) : nullptr;
}

void emit_job_event(world::World& world, const char* event, ScriptId player, std::string_view job) {
    world::emit_block_event(world, "jobs", event,
                            {Value::entity(player), Value::string(std::string(job))});
}

}  // namespace

std::vector<JobDef> job_definitions(const world::World& world) {
    const std::span<const Value> settings = world::block_settings(world, "jobs");
    std::vector<JobDef> jobs;
    const std::vector<std::string> ids = list_texts(item_at(settings, set_jobs));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        jobs.push_back({ids[i], std::string(text_of(list_item(settings, set_teams, i))),
                        int_of(list_item(settings, set_max, i)),
                        int_of(list_item(settings, set_salary, i))});
    }
    return jobs;
}

std::optional<std::string> job_of(const world::World& world, ScriptId player) {
    if (!world::is_player(world, player).first) return std::nullopt;
    const auto kind = world::component_by_name(world.registry, "Job");
    if (!kind) return std::string();
    const auto values = world::get_component(world, player, *kind);
    return values ? std::string(text_of(item_at(*values, 0))) : std::string();
}

std::vector<ScriptId> players_with_job(const world::World& world, std::string_view job) {
    std::vector<ScriptId> holders;
    for (ScriptId player : world::joined_player_ids(world)) {
        if (job_of(world, player) == job) holders.push_back(player);
    }
    return holders;
}

bool set_job(world::World& world, ScriptId player, std::string_view job) {
    const auto kind = world::component_by_name(world.registry, "Job");
    if (!kind) return false;
    auto done = world::apply_world_op(
        world, world::op::SetComponent{player, *kind, {Value::string(std::string(job))}});
    return done.has_value();
}

bool take_job(world::World& world, ScriptId player, std::string_view job) {
    const auto previous = job_of(world, player);
    if (!previous) return false;
    const std::vector<JobDef> jobs = job_definitions(world);
    const auto def =
        std::find_if(jobs.begin(), jobs.end(), [&](const JobDef& d) { return d.id == job; });
    if (def == jobs.end()) return false;
    if (*previous == job) return true;
    if (def->max > 0 &&
        static_cast<std::int64_t>(players_with_job(world, job).size()) >= def->max) {
        return false;
    }
    // The job is written first so that a refused write never leaves a team move behind; a
    // refused team move puts the previous job back.
    if (!set_job(world, player, job)) return false;
    if (!def->team.empty()) {
        const std::array args{Value::entity(player), Value::string(def->team)};
        const auto moved = world::call_block_function(world, "teams", "set", args);
        const bool taken = moved && *moved && (*moved)->as_bool() && *(*moved)->as_bool();
        if (!taken) {
            (void)set_job(world, player, *previous);
            return false;
        }
    }
    if (!previous->empty()) emit_job_event(world, "Quit", player, *previous);
    emit_job_event(world, "Hired", player, job);
    return true;
}

bool quit_job(world::World& world, ScriptId player) {
    const auto job = job_of(world, player);
    if (!job || job->empty()) return false;
    if (!set_job(world, player, "")) return false;
    emit_job_event(world, "Quit", player, *job);
    return true;
}

void jobs_step(world::World& world) {
    const auto kind = world::component_by_name(world.registry, "Job");
    if (!kind) return;
    for (ScriptId player : world::joined_player_ids(world)) {
        if (!world::has_component(world, player, *kind)) (void)set_job(world, player, "");
    }
    const std::uint64_t period =
        static_cast<std::uint64_t>(std::max<std::int64_t>(
            int_of(item_at(world::block_settings(world, "jobs"), set_pay_seconds)), 0)) *
        world.tick_hz;
    if (world.tick == 0 || period == 0 || world.tick % period != 0) return;
    const std::vector<JobDef> jobs = job_definitions(world);
    for (ScriptId player : world::joined_player_ids(world)) {
        const std::string job = job_of(world, player).value_or("");
        const auto def = std::find_if(jobs.begin(), jobs.end(),
                                      [&](const JobDef& d) { return d.id == job && d.salary > 0; });
        if (def == jobs.end()) continue;
        const std::array args{Value::entity(player), Value::integer(def->salary)};
        if (!world::call_block_function(world, "currency", "add", args)) continue;
        world::emit_block_event(
            world, "jobs", "Paid",
            {Value::entity(player), Value::string(job), Value::integer(def->salary)});
    }
}

}  // namespace morva::blocks
