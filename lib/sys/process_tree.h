#pragma once
// The processes below one process, as /proc shows them: each with its start time, which tells
// it from a later process that happens to reuse its id. A process that another one adopted (a
// child subreaper) counts as that process's child.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace sys {

/// One process: its id and its start time (clock ticks after boot).
struct ProcessStamp {
    pid_t pid = 0;
    std::uint64_t started = 0;
    bool operator==(const ProcessStamp&) const = default;
};

/// The process `pid` is now, or none when it has gone (or /proc cannot say).
std::optional<ProcessStamp> process_stamp(pid_t pid);

/// The live descendants of `pid` (children, their children, …), parents before their
/// children; empty when `pid` has none or /proc cannot say.
std::vector<ProcessStamp> process_descendants(pid_t pid);

/// Sends `signal` to the process `stamp` names when it is still that process.
void signal_if_same(const ProcessStamp& stamp, int signal);

}  // namespace sys
