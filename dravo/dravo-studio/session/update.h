#pragma once
// What every studio session operation gives the room: console lines to print and log, one
// answer (for the asker, or the notice for all editors) and whether the world must restart;
// and the saver's state as editors see it.

#include <chrono>
#include <string>
#include <vector>

#include "dravo/dravo-net/messages/studio_answer.h"

namespace dravo::studio {

using Clock = std::chrono::steady_clock;
/// A monotonic instant, read by the caller.
using Instant = Clock::time_point;

/// The result of one session operation.
struct StudioUpdate {
    /// Console lines the room prints on standard error and logs in its line feed.
    std::vector<std::string> lines;
    net::StudioAnswer answer;
    /// The room restarts the world after delivering the update.
    bool restart = false;
};

/// The saver's state: saved, saving, or not saved with the error of the last attempt.
struct SaveState {
    enum class Kind : std::uint8_t { Saved, Saving, NotSaved };
    Kind kind = Kind::Saved;
    std::string error;

    static SaveState saved() { return {}; }
    static SaveState saving() { return {Kind::Saving, {}}; }
    static SaveState not_saved(std::string error) { return {Kind::NotSaved, std::move(error)}; }

    /// "saved", "saving" or "not saved: {error}".
    std::string text() const;

    bool operator==(const SaveState&) const = default;
};

}  // namespace dravo::studio
