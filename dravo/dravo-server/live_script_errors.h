#pragma once
// The room's live script errors: the newest script problems of the running game with the
// script each came from, kept until that script changes; what studio editors are shown.

#include <cstddef>
#include <string>
#include <vector>

namespace dravo::server {

/// Errors kept at most.
inline constexpr std::size_t live_script_error_limit = 16;

/// One live script error: the script's path and the error's text.
struct LiveScriptError {
    std::string script;
    std::string message;
    bool operator==(const LiveScriptError&) const = default;
};

/// Adds the pair unless the message is listed already; the oldest goes past the limit. True
/// when it was added.
bool note_live_script_error(std::vector<LiveScriptError>& errors, std::string script,
                            std::string message);

/// The messages, oldest first.
std::vector<std::string> live_script_error_texts(const std::vector<LiveScriptError>& errors);

/// Removes the errors of those scripts; true when any was removed.
bool clear_script_errors_for(std::vector<LiveScriptError>& errors,
                             const std::vector<std::string>& scripts);

/// Removes all; true when there were any.
bool clear_script_errors(std::vector<LiveScriptError>& errors);

}  // namespace dravo::server
