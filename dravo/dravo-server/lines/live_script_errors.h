#pragma once
// The room's live script errors: the newest script problems of the running game with the
// script each came from, kept until that script changes; what studio editors are shown.

#include <cstddef>
#include <string>
#include <vector>

#include "dravo/dravo-package/package.h"

namespace dravo::server {

/// Errors kept at most.
inline constexpr std::size_t live_script_error_limit = 16;

/// One live script error: the script's path and the error's text.
struct LiveScriptError {
    std::string script;
    std::string message;
    bool operator==(const LiveScriptError&) const = default;
};

/// Adds the pair unless the message is listed already or the list is full (later errors are
/// dropped, not rotated in). True when it was added.
bool note_live_script_error(std::vector<LiveScriptError>& errors, std::string script,
                            std::string message);

/// The messages, oldest first.
std::vector<std::string> live_script_error_texts(const std::vector<LiveScriptError>& errors);

/// Removes the errors of those scripts; true when any was removed.
bool clear_script_errors_for(std::vector<LiveScriptError>& errors,
                             const std::vector<std::string>& scripts);

/// Removes the errors of package scripts ("server/…", "client/…", "shared/…") that none of
/// `scripts` is any more, so that a deleted script's error is forgotten; errors of the built-in
/// modules stay. True when any was removed.
bool forget_errors_of_missing_scripts(std::vector<LiveScriptError>& errors,
                                      const std::vector<package::Script>& scripts);

/// Removes all; true when there were any.
bool clear_script_errors(std::vector<LiveScriptError>& errors);

/// "{side}/{path}.luau" of a script, as live errors name it.
std::string script_file_path(const package::Script& script);

/// The paths of the scripts present in one list without an identical script (same side, path
/// and source) in the other, sorted and without repeats.
std::vector<std::string> changed_script_paths(const std::vector<package::Script>& old_scripts,
                                              const std::vector<package::Script>& new_scripts);

}  // namespace dravo::server
