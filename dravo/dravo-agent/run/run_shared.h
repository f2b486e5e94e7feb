#pragma once
// What one run's pipe threads share with the run: the event channel from the output thread and
// the standard-error text from the error thread, under one lock. The threads own their pipe ends
// and this record; the run may be discarded while they still run.

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "dravo/dravo-agent/run/run_event.h"

namespace dravo::agent {

struct RunShared {
    std::mutex lock;
    std::deque<RunEvent> events;
    /// The output thread has ended: no further events come.
    bool output_closed = false;
    /// The error thread has stored the whole standard error.
    bool error_done = false;
    /// Standard error (its first part), empty when it was not UTF-8.
    std::string error_text;
    /// The run was discarded: the output thread stops at its next line.
    bool receiver_gone = false;
};

/// Longest output line read (bytes); a longer one ends the reading like invalid output.
inline constexpr std::size_t k_longest_line = 8u << 20;
/// Most of standard error kept (bytes); the rest is read and dropped.
inline constexpr std::size_t k_error_kept = 64u << 10;

/// Starts the three detached threads of a run; each closes its descriptor when it ends.
void start_pipe_threads(std::shared_ptr<RunShared> shared, int input, std::string task, int output,
                        int error);

}  // namespace dravo::agent
