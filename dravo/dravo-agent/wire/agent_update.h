#pragma once
// What editors receive about the agent: one chat entry (`AgentEvent`), the agent's state, or
// the whole chat history, and their compact JSON text (a `StateWire`):
//   {"entry":{"done":{"turns":12,"seconds":95,"checkpoint":null}}}
//   {"state":{"busy":false,"pipeline":null,"fresh":true}}
//   {"history":[{"agent":{"text":"Done."}}]}
// An entry's JSON form (its `EntryWire`) is the event itself, kind for kind.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dravo::agent {

namespace event {
/// An editor's message: the editor's display name and the text.
struct Creator {
    std::string name;
    std::string text;
};
/// A message of the agent.
struct Agent {
    std::string text;
};
/// A tool call of the agent: the tool and a summary of its inputs.
struct Tool {
    std::string name;
    std::string summary;
};
/// The plan the agent proposes for a new game.
struct Plan {
    std::string text;
};
/// A status line.
struct Status {
    std::string text;
};
/// A finished run.
struct Done {
    std::uint32_t turns = 0;
    std::uint32_t seconds = 0;  ///< whole seconds
    /// The checkpoint saved for the run.
    std::optional<std::string> checkpoint;
};
/// A failure, or the refusal of one editor's request.
struct Failed {
    std::string reason;
};
}  // namespace event

/// One entry of the agent chat; variants in tag order creator, agent, tool, plan, status, done,
/// failed.
using AgentEvent = std::variant<event::Creator, event::Agent, event::Tool, event::Plan,
                                event::Status, event::Done, event::Failed>;

/// The agent's state as editors see it.
struct AgentStateView {
    /// The new-game pipeline's phase text, none without a pipeline.
    std::optional<std::string> phase;
    bool busy = false;
    bool fresh = false;
};

/// The whole chat, oldest first.
struct AgentHistory {
    std::vector<AgentEvent> events;
};

/// What the room sends an editor about the agent.
using AgentUpdate = std::variant<AgentEvent, AgentStateView, AgentHistory>;

/// The `EntryWire` JSON object of an event.
std::string entry_json(const AgentEvent& event);

/// The `StateWire` JSON text of an update; writing cannot fail.
std::string agent_update_json(const AgentUpdate& update);

}  // namespace dravo::agent
