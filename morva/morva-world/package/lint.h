#pragma once
// The game lint: advice on script code that works but for which the engine offers a better
// way (key names written into text, retired calls, movement done in server handlers instead of
// predicted moves, loops whose order changes between runs). It reads scripts as tokens, never
// fails and merges repeats: one warning per rule and script.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-world/package/lint_lex.h"

namespace morva::world::package {

/// One piece of advice while a script is linted.
struct Finding {
    std::string message;
    std::string rule;
    /// The line of the first occurrence.
    std::uint64_t line = 0;
    /// How often the rule matched.
    std::uint64_t count = 1;

    bool operator==(const Finding&) const = default;
};

/// A script's findings: each rule key at most once, in order of first occurrence.
class Findings {
  public:
    /// Adds a finding, or counts one more for a rule already found (its text and line kept).
    void add(std::string_view rule, std::uint64_t line, std::string message);
    const std::vector<Finding>& list() const { return findings_; }

  private:
    std::vector<Finding> findings_;
};

/// Whether a string literal's text reads as a key hint ("Press E", "E: open", "[E]").
bool reads_as_key_hint(std::string_view text);

/// The findings of one script's source, in order of first occurrence.
std::vector<Finding> lint_source(std::string_view source);

/// The advice for every script in order, each at the script's path ("server/main.luau") with
/// "line {n}[ (and {k} more)]: {message}".
dravo::package::Issues lint_scripts(std::span<const dravo::package::Script> scripts);

/// Adds the handler motion findings of the tokens (server code that moves players from event
/// handlers and timers).
void add_handler_motion_findings(const std::vector<LintToken>& tokens, Findings& findings);

/// Adds the loop-order findings of the tokens (pairs loops over tables keyed by tables or
/// functions).
void add_loop_order_findings(const std::vector<LintToken>& tokens, Findings& findings);

}  // namespace morva::world::package
