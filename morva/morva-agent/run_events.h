#pragma once
// What editors see of a run's events: the agent's texts, its tool calls (name without the
// endpoint's prefix, one input as summary), its end.

#include <vector>

#include "dravo/dravo-agent/run/run_event.h"
#include "dravo/dravo-agent/wire/agent_update.h"

namespace morva::agent {

/// The chat events of one run event (none for a session).
std::vector<dravo::agent::AgentEvent> events_for_run_event(const dravo::agent::RunEvent& event);

}  // namespace morva::agent
