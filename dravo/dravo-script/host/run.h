#pragma once
// The run loop: every piece of script work runs in a coroutine resumed under a deadline on the
// host's CPU clock (what is left of its script's budget in this tick); the outcome of each
// resume is settled (a yield is queued again, a failure recorded), and a script that fails
// three times within ten seconds is paused.

#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "dravo/dravo-script/host/host.h"
#include "lib/luau/runtime/run_error.h"

namespace dravo::script {

/// The text of "cpu budget exceeded", as every overrun reports it.
inline constexpr std::string_view k_abort_caught = "cpu budget exceeded (the abort was caught)";

/// The text of a script error: its message as Luau code saw it, and for an error a host
/// native raised, a line feed and the traceback taken where it was raised.
std::string error_text(const luau::RunError& error, bool native = false);

/// How a failure is recorded: its kind and text, by whether the budget was exceeded and
/// whether a host native raised it.
std::pair<ScriptErrorKind, std::string> describe_failure(const luau::RunError& error,
                                                         bool budget_exceeded, bool native = false);

/// Whether the failure is the error the last host native raised (`raise_text`) since the
/// current top-level resume began.
bool raised_by_native(const ScriptState& state, const luau::RunError& error);

/// True while the script may still run in the current tick (not paused, budget left).
bool may_run(const ScriptHost& host, std::size_t script);

/// Runs due tasks until none that may run is left. Call inside `with_world_scope`.
void run_due_tasks(ScriptHost& host);

/// Runs `function` with `args` in a new coroutine under the script's budget and settles it.
void run_call(ScriptHost& host, std::size_t script, const luau::Ref& function,
              std::span<const luau::Value> args);

/// Resumes a top-level coroutine under what is left of the script's budget in this tick and
/// charges the CPU time used to the script.
luau::RunResult<luau::Resumed> resume_with_deadline(ScriptHost& host, std::size_t script,
                                                    const luau::Ref& thread,
                                                    std::span<const luau::Value> values);

/// Decides what follows a resume: a yield is queued again (unless the budget was exceeded), a
/// failure becomes a pending failure. `nested` only for `task.spawn`.
void settle_resume(ScriptState& state, std::size_t script, const luau::Ref& thread,
                   const luau::RunResult<luau::Resumed>& result, bool nested);

/// Records every pending failure, in order.
void drain_failures(ScriptHost& host);

/// Records one failure of a script and applies the pause rule.
void record_failure(ScriptHost& host, std::size_t script, ScriptErrorKind kind,
                    std::string message);

/// Records a failure of the host's own work ("<host>").
void report_host_error(ScriptHost& host, const luau::RunError& error);

}  // namespace dravo::script
