// The jobs block's behaviour: its four script calls and the `jobs` system.

#include "morva/morva-blocks/blocks/jobs/live/job_ops.h"
#include "morva/morva-blocks/blocks/jobs/reads/jobs_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

// No jobs call fails: anything that is no joined player's entity reads as none.
std::optional<ScriptId> player_arg(const world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    return player ? std::optional(*player) : std::nullopt;
}

BlockCallResult take_call(world::World& world, std::span<const Value> args) {
    const auto player = player_arg(world, args);
    return Value::boolean(player && take_job(world, *player, arg_text(args, 1)));
}

BlockCallResult quit_call(world::World& world, std::span<const Value> args) {
    const auto player = player_arg(world, args);
    return Value::boolean(player && quit_job(world, *player));
}

BlockCallResult of_call(world::World& world, std::span<const Value> args) {
    const auto player = player_arg(world, args);
    return Value::string(player ? job_of(world, *player).value_or("") : std::string());
}

BlockCallResult players_call(world::World& world, std::span<const Value> args) {
    ValueList holders;
    for (ScriptId id : players_with_job(world, arg_text(args, 0)))
        holders.push_back(Value::entity(id));
    return Value::list(std::move(holders));
}

}  // namespace

void bind_jobs(BlockBinder& b) {
    b.context<JobsContext>(resolve_jobs_context);
    b.view("take", take_call);
    b.view("quit", quit_call);
    b.view("of", of_call);
    b.view("players", players_call);
    b.system("jobs", jobs_step);
}

}  // namespace morva::blocks
