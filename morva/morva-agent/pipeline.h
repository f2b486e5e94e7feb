#pragma once
// The new-game pipeline: a pure state machine from a creator's description to a planned, built,
// checked and, when needed, fixed game. Each input returns the actions the room carries out in
// order (chat events to push, runs to start, a template to copy, checks to run); the phases
// ready and gave_up are final and ignore every input.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-agent/config/agent_config.h"
#include "dravo/dravo-agent/wire/agent_update.h"

namespace morva::agent {

using dravo::agent::AgentEvent;
using dravo::agent::RouteKind;

/// The pipeline's phase; the texts are what editors receive.
enum class AgentPhase : std::uint8_t {
    describing,
    planning,
    awaiting_approval,
    building,
    checking,
    fixing,
    ready,
    gave_up,
};
inline constexpr std::size_t k_phase_count = 8;

/// "describing", "planning", "awaiting_approval", "building", "checking", "fixing", "ready",
/// "gave_up".
std::string_view phase_text(AgentPhase phase);

/// A template the planner may choose: its configured name and its description.
using TemplateChoice = std::pair<std::string, std::string>;

/// One new game on its way.
struct AgentPipeline {
    std::vector<TemplateChoice> templates;
    /// The creator's description.
    std::string about;
    AgentPhase phase = AgentPhase::describing;
    /// In planning: the plan was asked for a second time.
    bool retried = false;
    /// In awaiting_approval and building: the chosen template and the plan.
    std::string template_name;
    std::string plan;
    /// In checking and fixing: fix rounds done.
    std::uint32_t fix_rounds = 0;
    std::uint32_t max_fix_rounds = 3;
};

namespace input {
struct Start {
    std::string about;
};
struct RunFinished {
    bool ok = false;
    /// The agent's last text block.
    std::string answer;
};
struct Approve {
    std::optional<std::string> changes;
};
struct ChecksDone {
    bool ok = false;
    std::string report;
};
struct Cancel {};
}  // namespace input

/// What happened, in tag order Start, RunFinished, Approve, ChecksDone, Cancel.
using PipelineInput = std::variant<input::Start, input::RunFinished, input::Approve,
                                   input::ChecksDone, input::Cancel>;

namespace action {
/// Start an agent run with this prompt.
struct StartRun {
    std::string prompt;
    RouteKind kind = RouteKind::NewGame;
};
/// Copy the named template into the game folder.
struct CopyTemplate {
    std::string name;
};
/// Check the game.
struct RunChecks {};
}  // namespace action

/// What the room carries out: push an event, start a run, copy a template, run the checks.
using PipelineAction =
    std::variant<AgentEvent, action::StartRun, action::CopyTemplate, action::RunChecks>;

/// A new pipeline in describing.
AgentPipeline new_pipeline(std::vector<TemplateChoice> templates, std::uint32_t max_fix_rounds);

/// Steps the pipeline with one input.
std::vector<PipelineAction> advance_pipeline(AgentPipeline& pipeline, const PipelineInput& input);

}  // namespace morva::agent
