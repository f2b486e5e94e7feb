/*
 * Keeps a short list of script errors in the order they arrived and removes them by script path.
 * Every removal compares whole paths in the form "side/path.luau", so the paths that errors are
 * noted with and the ones built from package scripts must match exactly. The functions that change
 * the list report whether they did, and the list itself belongs to the caller.
 */
#include "dravo/dravo-server/lines/live_script_errors.h"

#include <algorithm>

namespace dravo::server {

bool note_live_script_error(std::vector<LiveScriptError>& errors, std::string script,
                            std::string message) {
    // A full list keeps its first errors: the oldest are what broke the world first.
    if (errors.size() >= live_script_error_limit) return false;
    // Only the text is compared: the same message from a second script is not added, and the entry
    // keeps the first script's path.
    if (std::any_of(errors.begin(), errors.end(),
                    [&](const LiveScriptError& e) { return e.message == message; })) {
        return false;
    }
    errors.push_back({std::move(script), std::move(message)});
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

bool forget_errors_of_missing_scripts(std::vector<LiveScriptError>& errors,
                                      const std::vector<package::Script>& scripts) {
    return std::erase_if(errors, [&](const LiveScriptError& e) {
               const bool package_script = e.script.starts_with("server/") ||
                                           e.script.starts_with("client/") ||
                                           e.script.starts_with("shared/");
               // The prefix test comes first, so an error from any other path stays even though no
               // package script matches it.
               return package_script &&
                      std::none_of(scripts.begin(), scripts.end(), [&](const auto& script) {
                          return script_file_path(script) == e.script;
                      });
           }) > 0;
}

bool clear_script_errors(std::vector<LiveScriptError>& errors) {
    // Read before the clear, which would make the answer always false.
    const bool any = !errors.empty();
    errors.clear();
    return any;
}

std::string script_file_path(const package::Script& script) {
    return std::string(package::side_name(script.side)) + "/" + script.path + ".luau";
}

std::vector<std::string> changed_script_paths(const std::vector<package::Script>& old_scripts,
                                              const std::vector<package::Script>& new_scripts) {
    std::vector<std::string> paths;
    // Collects scripts of one list that have no equal in the other. It runs both ways, since one
    // direction alone would miss either the added or the removed scripts.
    const auto unmatched = [&](const std::vector<package::Script>& from,
                               const std::vector<package::Script>& in) {
        for (const package::Script& script : from) {
            if (std::find(in.begin(), in.end(), script) == in.end()) {
                paths.push_back(script_file_path(script));
            }
        }
    };
    unmatched(old_scripts, new_scripts);
    unmatched(new_scripts, old_scripts);
    // An edited script is found in both directions and so listed twice; sorting puts the two side
    // by side, which unique needs to drop one.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

}  // namespace dravo::server
