#include "morva/morva-blocks/blocks/jobs/live/job_ops.h"

#include <algorithm>
#include <array>

#include "morva/morva-blocks/blocks/jobs/reads/jobs_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

void emit_job_event(world::World& world, world::EventHandle JobsContext::*event, ScriptId player,
                    std::string_view job) {
    world::emit_event(world, event, JobChanged{player, std::string(job)});
}

// The jobs system's players, kept in the world so that a tick allocates nothing.
struct JobsScratch {
    std::vector<ScriptId> players;
};

// The player's `Job` name read in place; empty without one.
std::string_view job_name(const world::World& world, ScriptId player, world::KindIndex kind) {
    const ValueList* values = world::component_values(world, player, kind);
    return values ? field_of(*values, &JobRecord::name) : std::string_view();
}

}  // namespace

std::span<const JobDef> job_definitions(const world::World& world) {
    const JobsContext* c = jobs_context(world);
    return c ? std::span<const JobDef>(c->jobs) : std::span<const JobDef>();
}

std::optional<std::string> job_of(const world::World& world, ScriptId player) {
    if (!world::is_player(world, player).first) return std::nullopt;
    const auto kind = world::kind_of(world, &JobsContext::job);
    if (!kind) return std::string();
    return std::string(job_name(world, player, *kind));
}

std::vector<ScriptId> players_with_job(const world::World& world, std::string_view job) {
    std::vector<ScriptId> holders;
    for (ScriptId player : world::joined_player_ids(world)) {
        if (job_of(world, player) == job) holders.push_back(player);
    }
    return holders;
}

bool set_job(world::World& world, ScriptId player, std::string_view job) {
    const auto kind = world::kind_of(world, &JobsContext::job);
    if (!kind) return false;
    return world::set_record(world, player, *kind, JobRecord{std::string(job)});
}

bool take_job(world::World& world, ScriptId player, std::string_view job) {
    const auto previous = job_of(world, player);
    if (!previous) return false;
    const std::span<const JobDef> jobs = job_definitions(world);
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
        const auto moved = world::call_function(world, &JobsContext::set_team, args);
        const bool taken = moved && *moved && (*moved)->as_bool() && *(*moved)->as_bool();
        if (!taken) {
            (void)set_job(world, player, *previous);
            return false;
        }
    }
    if (!previous->empty()) emit_job_event(world, &JobsContext::quit, player, *previous);
    emit_job_event(world, &JobsContext::hired, player, job);
    return true;
}

bool quit_job(world::World& world, ScriptId player) {
    const auto job = job_of(world, player);
    if (!job || job->empty()) return false;
    if (!set_job(world, player, "")) return false;
    emit_job_event(world, &JobsContext::quit, player, *job);
    return true;
}

void jobs_step(world::World& world) {
    const JobsContext* c = jobs_context(world);
    if (!c) return;
    std::vector<ScriptId>& players = world.store.resource_or_insert<JobsScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        if (!world::has_component(world, player, c->job)) (void)set_job(world, player, "");
    }
    const std::uint64_t period =
        static_cast<std::uint64_t>(std::max<std::int64_t>(c->settings.pay_seconds, 0)) *
        world.tick_hz;
    if (world.tick == 0 || period == 0 || world.tick % period != 0) return;
    const std::vector<JobDef>& jobs = c->jobs;
    for (ScriptId player : players) {
        const std::string job(job_name(world, player, c->job));
        const auto def = std::find_if(jobs.begin(), jobs.end(),
                                      [&](const JobDef& d) { return d.id == job && d.salary > 0; });
        if (def == jobs.end()) continue;
        const std::array args{Value::entity(player), Value::integer(def->salary)};
        if (!world::call_function(world, &JobsContext::add_coins, args)) continue;
        world::emit_event(world, &JobsContext::paid, JobPaid{player, job, def->salary});
    }
}

}  // namespace morva::blocks
