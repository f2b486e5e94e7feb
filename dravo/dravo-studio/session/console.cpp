/*
 * Passes console lines on to the editors up to a limit per time window, keeping the window's start
 * and its counts in the session between calls.
 */
#include "dravo/dravo-studio/session/console.h"

#include <fmt/format.h>

namespace dravo::studio {

std::optional<StudioUpdate> forward_console_lines(StudioSession& session,
                                                  std::span<const std::string> lines, Instant now) {
    if (session.editors.empty()) return std::nullopt;
    std::vector<std::string> out;
    if (!session.console_since || now - *session.console_since >= console_window) {
        // With 120 lines in one window, 50 go out and 70 are counted; the first call after it
        // opens with "(70 console lines dropped)", even if it brings no lines.
        if (session.console_dropped > 0) {
            out.push_back(fmt::format("({} console lines dropped)", session.console_dropped));
        }
        session.console_since = now;
        session.console_sent = 0;
        session.console_dropped = 0;
    }
    for (const std::string& line : lines) {
        if (session.console_sent >= console_window_lines) {
            ++session.console_dropped;
            continue;
        }
        ++session.console_sent;
        out.push_back(line);
    }
    if (out.empty()) return std::nullopt;
    return StudioUpdate{{}, net::studio_answer::Console{std::move(out)}, false};
}

}  // namespace dravo::studio
