/*
 * Translates one run event into at most one chat event, keeping no state between calls. A tool
 * call passes through two helpers that shorten its name and choose one input to show; an event of
 * no handled type yields an empty list.
 */
#include "morva/morva-agent/run_events.h"

#include <array>

namespace morva::agent {

namespace {

namespace ev = dravo::agent::event;
namespace re = dravo::agent::run_event;

std::string tool_name(std::string_view name) {
    // Both spellings of the endpoint's prefix are met in agents' output.
    for (std::string_view prefix : {"mcp__tovlen__", "mcp__tovvlen__"}) {
        if (name.starts_with(prefix)) return std::string(name.substr(prefix.size()));
    }
    return std::string(name);
}

std::string tool_summary(const re::Tool& tool) {
    // The outer loop runs over the keys, so their order here decides, not the order of the inputs:
    // `path` followed by `id` still shows the id.
    for (std::string_view key : {"id", "path", "folder", "text"}) {
        for (const auto& [k, v] : tool.input) {
            if (k == key) return v;
        }
    }
    for (const auto& [k, v] : tool.input) {
        if (k == "ops") return v + " ops";
    }
    return {};
}

}  // namespace

std::vector<dravo::agent::AgentEvent> events_for_run_event(const dravo::agent::RunEvent& event) {
    if (const auto* text = std::get_if<re::Text>(&event)) return {ev::Agent{text->text}};
    if (const auto* tool = std::get_if<re::Tool>(&event)) {
        return {ev::Tool{tool_name(tool->name), tool_summary(*tool)}};
    }
    if (const auto* done = std::get_if<re::Done>(&event)) {
        if (done->ok) return {ev::Done{done->turns, done->seconds, std::nullopt}};
        return {ev::Failed{done->error.value_or("the agent stopped")}};
    }
    return {};
}

}  // namespace morva::agent
