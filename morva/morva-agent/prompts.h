#pragma once
// The texts the outside agent is given: the planning, building, fixing and edit prompts, the
// guidance paragraph of builds and fixes, and the reading of the agent's plan.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-agent/agent_request.h"
#include "morva/morva-agent/pipeline.h"

namespace morva::agent {

/// The paragraph that steers builds and fixes to the engine's own facilities.
extern const std::string_view BUILD_GUIDANCE;

/// A plan the agent proposed: the configured name of its template and the plan text.
struct Plan {
    std::string template_name;
    std::string text;
};

/// The planning prompt over the description and the templates.
std::string new_game_prompt(std::string_view about, std::span<const TemplateChoice> templates);

/// The plan in the agent's answer: first line "Template: <name>" (a configured name, any ASCII
/// case), the rest the plan. Errors: "no Template: line", "unknown template {}".
std::expected<Plan, std::string> parse_plan(std::string_view answer,
                                            std::span<const TemplateChoice> templates);

/// The building prompt: the template, the plan, the creator's changes, the guidance.
std::string build_prompt(std::string_view template_name, std::string_view plan,
                         const std::optional<std::string>& changes);

/// The prompt of fix round `round` of `rounds` with the checks' report.
std::string fix_prompt(std::uint32_t round, std::uint32_t rounds, std::string_view report);

/// The edit prompt: who says what, and a paragraph per thing the message refers to.
std::string say_prompt(std::string_view creator, std::string_view text,
                       std::span<const dravo::agent::AboutWire> about);

}  // namespace morva::agent
