#pragma once
// The events of one agent run, read from the outside program's output lines or made by the run
// itself (a stop).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dravo::agent {

namespace run_event {
/// The program named its session.
struct Session {
    std::string id;
};
/// A text the agent wrote.
struct Text {
    std::string text;
};
/// A tool call: the tool and its inputs as (key, text) pairs in key order.
struct Tool {
    std::string name;
    std::vector<std::pair<std::string, std::string>> input;
};
/// The run ended.
struct Done {
    std::string session_id;
    /// None exactly when the run succeeded.
    std::optional<std::string> error;
    /// Millionths of a US dollar.
    std::uint64_t cost_micros = 0;
    std::uint32_t turns = 0;
    /// Whole seconds.
    std::uint32_t seconds = 0;
    bool ok = false;
};
}  // namespace run_event

/// One event of a run; variants in order Session, Text, Tool, Done.
using RunEvent =
    std::variant<run_event::Session, run_event::Text, run_event::Tool, run_event::Done>;

}  // namespace dravo::agent
