/*
 * Edits a caller-owned list of script errors, kept oldest first and free of repeated messages. The
 * functions that change it return whether they did, so a caller can tell when there is news to
 * pass on.
 */
#include "dravo/dravo-server/live_script_errors.h"

#include <algorithm>

namespace dravo::server {

bool note_live_script_error(std::vector<LiveScriptError>& errors, std::string script,
                            std::string message) {
    // Only the message is compared: the same text from a second script is not added, and the entry
    // keeps the first script's path.
    if (std::any_of(errors.begin(), errors.end(),
                    [&](const LiveScriptError& e) { return e.message == message; })) {
        return false;
    }
    errors.push_back({std::move(script), std::move(message)});
    // With 16 listed, a 17th pushes out the front one.
    if (errors.size() > live_script_error_limit) errors.erase(errors.begin());
    return true;
}

std::vector<std::string> live_script_error_texts(const std::vector<LiveScriptError>& errors) {
    std::vector<std::string> out;
    out.reserve(errors.size());
    for (const LiveScriptError& e : errors) out.push_back(e.message);
    return out;
}

bool clear_script_errors_for(std::vector<LiveScriptError>& errors,
                             const std::vector<std::string>& scripts) {
    return std::erase_if(errors, [&](const LiveScriptError& e) {
               return std::find(scripts.begin(), scripts.end(), e.script) != scripts.end();
           }) > 0;
}

bool clear_script_errors(std::vector<LiveScriptError>& errors) {
    const bool any = !errors.empty();
    errors.clear();
    return any;
}

}  // namespace dravo::server
