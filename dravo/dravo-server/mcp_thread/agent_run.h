#pragma once
// The room's side of agent runs: the per-tick agent step (grant answer, run events, checks
// answer, the still-broken status), starting one run with a checkpoint before it, driving the
// new-game pipeline's actions and copying its template. Nothing here waits: every answer is
// taken from its channel without blocking and looked for again on the next tick.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-server/room/room.h"
#include "morva/morva-agent/pipeline.h"

namespace dravo::server {

/// The agent half of the room's per-tick studio step; nothing without an agent.
void pump_agent_run(Room& room);

/// Starts one run of `kind` with `prompt` as its task.
void begin_agent_run(Room& room, agent::RouteKind kind, const std::string& prompt,
                     const std::optional<std::string>& model,
                     const std::vector<std::pair<std::string, std::string>>& environment);

/// Feeds the pipeline one input and carries out its actions in order (then approves a ready
/// plan at once when `auto_approve` is set); without a pipeline the input is dropped.
void step_agent_pipeline(Room& room, const morva::agent::PipelineInput& input);

/// A run that needs a grant asks for it; one that needs none starts at once.
void request_or_begin_run(Room& room, agent::RouteKind kind, const std::string& prompt);

/// Copies the configured template `name` into the game folder and follows it; false (after a
/// failed event) when it is not configured, can't be copied or does not load.
bool copy_agent_template(Room& room, const std::string& name);

/// The text a route kind goes by in a grant request: "edit", "new_game", "fix".
std::string_view route_kind_text(agent::RouteKind kind);

}  // namespace dravo::server
