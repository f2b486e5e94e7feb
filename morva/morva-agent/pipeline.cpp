/*
 * Turns each input into a phase change on the caller's AgentPipeline plus a list of actions,
 * without carrying any of them out. advance_pipeline drops inputs to a finished pipeline, handles
 * cancelling, starting and approving itself, and hands run ends and check results to two helpers.
 * The phase gives an input its meaning: the same RunFinished brings a plan, a finished build or a
 * finished fix. An input that doesn't fit the phase returns no actions and changes nothing, except
 * that a failed run or a cancel ends any unfinished pipeline.
 */
#include "morva/morva-agent/pipeline.h"

#include <fmt/format.h>

#include <array>

#include "morva/morva-agent/prompts.h"

namespace morva::agent {

namespace {

namespace ev = dravo::agent::event;

// Indexed by the enum's numeric value, so the order must follow AgentPhase; the assert below
// compares only the count.
constexpr std::array<std::string_view, k_phase_count> k_phase_texts = {
    "describing", "planning", "awaiting_approval", "building", "checking",
    "fixing",     "ready",    "gave_up",
};
static_assert(k_phase_texts.size() == static_cast<std::size_t>(AgentPhase::gave_up) + 1);

bool is_final(AgentPhase phase) {
    return phase == AgentPhase::ready || phase == AgentPhase::gave_up;
}

std::vector<PipelineAction> on_run_finished(AgentPipeline& p, const input::RunFinished& done) {
    if (!done.ok) {
        // The run's own failed event has been pushed already.
        p.phase = AgentPhase::gave_up;
        return {};
    }
    switch (p.phase) {
        case AgentPhase::planning: {
            auto plan = parse_plan(done.answer, p.templates);
            if (plan) {
                // The name is the configured spelling, not the agent's: `PlatFormer-2D` is stored
                // as `platformer-2d`, which CopyTemplate later uses.
                p.template_name = std::move(plan->template_name);
                p.plan = std::move(plan->text);
                p.phase = AgentPhase::awaiting_approval;
                return {AgentEvent{ev::Plan{p.plan}}};
            }
            if (p.retried) {
                p.phase = AgentPhase::gave_up;
                return {AgentEvent{ev::Failed{"no usable plan: " + plan.error()}}};
            }
            // The phase stays planning, so the second answer comes back through this case and
            // finds retried set.
            p.retried = true;
            return {action::StartRun{
                new_game_prompt(p.about, p.templates) + "\n\n" +
                    fmt::format("Your last reply could not be used ({}).", plan.error()),
                RouteKind::NewGame}};
        }
        case AgentPhase::building:
            p.fix_rounds = 0;
            p.phase = AgentPhase::checking;
            return {action::RunChecks{}};
        case AgentPhase::fixing:
            p.phase = AgentPhase::checking;
            return {action::RunChecks{}};
        default:
            return {};
    }
}

std::vector<PipelineAction> on_checks(AgentPipeline& p, const input::ChecksDone& checks) {
    if (p.phase != AgentPhase::checking) return {};
    if (checks.ok) {
        p.phase = AgentPhase::ready;
        return {AgentEvent{ev::Status{"ready: press Play"}}};
    }
    // With max_fix_rounds 2, the first and second failures start rounds 1 and 2 and the third
    // gives up; with 0 the first failure does.
    if (p.fix_rounds < p.max_fix_rounds) {
        const std::uint32_t round = p.fix_rounds + 1;
        p.fix_rounds = round;
        p.phase = AgentPhase::fixing;
        return {
            AgentEvent{ev::Status{
                fmt::format("checks failed: fix round {} of {}", round, p.max_fix_rounds)}},
            action::StartRun{fix_prompt(round, p.max_fix_rounds, checks.report), RouteKind::Fix}};
    }
    p.phase = AgentPhase::gave_up;
    return {AgentEvent{
                ev::Failed{fmt::format("checks still fail after {} fix rounds", p.max_fix_rounds)}},
            AgentEvent{ev::Status{checks.report}}};
}

}  // namespace

std::string_view phase_text(AgentPhase phase) {
    return k_phase_texts[static_cast<std::size_t>(phase)];
}

AgentPipeline new_pipeline(std::vector<TemplateChoice> templates, std::uint32_t max_fix_rounds) {
    AgentPipeline pipeline;
    pipeline.templates = std::move(templates);
    pipeline.max_fix_rounds = max_fix_rounds;
    return pipeline;
}

std::vector<PipelineAction> advance_pipeline(AgentPipeline& p, const PipelineInput& in) {
    if (is_final(p.phase)) return {};
    if (std::holds_alternative<input::Cancel>(in)) {
        p.phase = AgentPhase::gave_up;
        return {AgentEvent{ev::Status{"cancelled"}}};
    }
    if (const auto* done = std::get_if<input::RunFinished>(&in)) return on_run_finished(p, *done);
    if (const auto* checks = std::get_if<input::ChecksDone>(&in)) return on_checks(p, *checks);
    if (const auto* start = std::get_if<input::Start>(&in)) {
        if (p.phase != AgentPhase::describing) return {};
        p.about = start->about;
        p.retried = false;
        p.phase = AgentPhase::planning;
        return {action::StartRun{new_game_prompt(p.about, p.templates), RouteKind::NewGame}};
    }
    // The four other alternatives have returned by now, so this get cannot throw; a new input type
    // needs its own branch above.
    const auto& approve = std::get<input::Approve>(in);
    if (p.phase != AgentPhase::awaiting_approval) return {};
    p.phase = AgentPhase::building;
    // The copy comes first because the prompt tells the agent that the package already is the
    // template.
    return {action::CopyTemplate{p.template_name},
            action::StartRun{build_prompt(p.template_name, p.plan, approve.changes),
                             RouteKind::NewGame}};
}

}  // namespace morva::agent
