#pragma once
// Background platform jobs of the room: a task on the server runtime that sends exactly one
// result on a one-place channel, and the room's side, which looks once per tick without ever
// waiting. `spawn_job` (the heavy part) is in jobs_spawn.h, for the .cpp files that start jobs.

#include <optional>

#include "dravo/dravo-net/queue.h"

namespace dravo::server {

/// The receiving end of one running job.
template <class T>
using JobResult = net::QueueReceiver<T>;

/// What a look at a job's channel found.
enum class JobState { Running, Done, Vanished };

/// One look at a running job: `Done` with `out` set when the result came; `Vanished` when the
/// task ended without sending one; `Running` otherwise.
template <class T>
JobState poll_job(JobResult<T>& job, std::optional<T>& out) {
    if (auto result = job.try_take()) {
        out = std::move(result);
        return JobState::Done;
    }
    return job.finished() ? JobState::Vanished : JobState::Running;
}

}  // namespace dravo::server
