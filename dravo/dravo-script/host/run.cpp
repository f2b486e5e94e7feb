// The task phase, budgeted resumes, settling, failure records and the pause rule.

#include "dravo/dravo-script/host/run.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>

#include "lib/base/text.h"

namespace dravo::script {
namespace {

constexpr std::uint64_t k_pause_window_seconds = 10;
constexpr std::string_view k_paused_message = "paused after 3 failures within 10 s";

// The script's CPU time in the current tick (a new tick starts it at zero).
std::chrono::nanoseconds used_now(LoadedScript& script, std::uint64_t tick) {
    if (script.cpu_tick != tick) {
        script.cpu_tick = tick;
        script.cpu_used = std::chrono::nanoseconds{0};
    }
    return script.cpu_used;
}

// The exceeded flag: live inside a resume, else the last top-level resume's.
bool exceeded_now(const ScriptState& state) {
    return state.deadline ? state.lua->budget_expired() : state.budget_exceeded;
}

// "chunk:line" of the script's frame where a traceback starts (the runtime's own frames and
// native ones, named in brackets, are passed over); empty when it names none.
std::string stopped_at(std::string_view traceback) {
    std::size_t at = 0;
    while (at < traceback.size()) {
        std::size_t end = traceback.find('\n', at);
        if (end == std::string_view::npos) end = traceback.size();
        std::string_view line = traceback.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.remove_prefix(1);
        if (line.empty() || line.front() == '[' || line.starts_with("stack traceback")) continue;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::size_t digits = colon + 1;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits == colon + 1 || digits >= line.size() || line[digits] != ':') continue;
        return std::string(line.substr(0, digits));
    }
    return {};
}

// A timeout's or memory failure's text with the place where the script was stopped in front, as
// a runtime error's has it.
std::string with_position(const luau::RunError& error, std::string text) {
    std::string where = stopped_at(error.traceback);
    if (where.empty()) return text;
    return where + ": " + text;
}

// The text with each value's address as tostring writes it ("table: 0x00007f3a...") cut to the
// value's type ("table"): a record names no memory address. Other text is kept as it is.
std::string without_addresses(std::string text) {
    constexpr std::string_view types[] = {"table", "function", "thread", "userdata"};
    constexpr std::string_view mark = ": 0x";
    std::size_t from = 0;
    while ((from = text.find(mark, from)) != std::string::npos) {
        std::size_t digits = from + mark.size();
        std::size_t end = digits;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
        const std::string_view before = std::string_view(text).substr(0, from);
        const bool typed =
            std::any_of(std::begin(types), std::end(types),
                        [&](std::string_view type) { return before.ends_with(type); });
        if (typed && end - digits >= 8) {
            text.erase(from, end - from);
        } else {
            from = digits;
        }
    }
    return text;
}

}  // namespace

std::string error_text(const luau::RunError& error, bool native) {
    if (!native || error.traceback.empty()) return error.message;
    return error.message + "\n" + error.traceback;
}

std::pair<ScriptErrorKind, std::string> describe_failure(const luau::RunError& error,
                                                         bool budget_exceeded, bool native) {
    // Reports reach terminals and clients: bytes that are not text are shown as escapes.
    std::string text = base::escape_unprintable(error_text(error, native));
    if (budget_exceeded) {
        if (error.kind == luau::ErrorKind::Runtime && error.message == luau::k_budget_exceeded) {
            return {ScriptErrorKind::Timeout, with_position(error, std::move(text))};
        }
        return {ScriptErrorKind::Timeout, "budget exceeded; then: " + without_addresses(text)};
    }
    switch (error.kind) {
        case luau::ErrorKind::Syntax:
            return {ScriptErrorKind::Compile, std::move(text)};
        case luau::ErrorKind::Memory:
            return {ScriptErrorKind::Memory, with_position(error, std::move(text))};
        case luau::ErrorKind::Runtime:
            break;
    }
    return {ScriptErrorKind::Runtime, std::move(text)};
}

bool may_run(const ScriptHost& host, std::size_t script) {
    if (script >= host.scripts.size()) return false;
    const LoadedScript& entry = host.scripts[script];
    if (entry.paused) return false;
    auto used = entry.cpu_tick == host.state->tick ? entry.cpu_used : std::chrono::nanoseconds{0};
    return used < host.cpu_budget;
}

luau::RunResult<luau::Resumed> resume_with_deadline(ScriptHost& host, std::size_t script,
                                                    const luau::Ref& thread,
                                                    std::span<const luau::Value> values) {
    ScriptState& state = *host.state;
    auto used = used_now(host.scripts.at(script), state.tick);
    auto remaining = used < host.cpu_budget ? host.cpu_budget - used : std::chrono::nanoseconds{0};
    state.current_script = script;
    // The clock is read once per resume: the reading that ended the previous resume of this
    // task phase starts this one, so the host's bookkeeping in between counts for this script.
    auto start = state.clock_reading ? *state.clock_reading : script_cpu_time(host);
    state.deadline = start + remaining;
    state.budget_exceeded = false;
    // The mark of the last native error is cleared only when one is set: most resumes raise
    // none, and reading the mark is cheaper than a protected write.
    if (!std::holds_alternative<luau::Nil>(host.lua->registry(k_native_error_registry_name))) {
        (void)host.lua->set_registry(k_native_error_registry_name, luau::Nil{});
    }
    host.lua->set_deadline_at(*state.deadline, start);
    const auto excluded_before = host.lua->excluded_time();
    auto result = host.lua->resume(thread, values);
    state.budget_exceeded = host.lua->budget_expired();
    host.lua->clear_deadline();
    state.deadline.reset();
    auto end = script_cpu_time(host);
    state.clock_reading = end;
    // The collector's work that the runtime ran of its own accord is not the script's.
    auto excluded = host.lua->excluded_time() - excluded_before;
    auto elapsed = std::max(end - start - excluded, std::chrono::nanoseconds{0});
    host.scripts[script].cpu_used += elapsed;
    state.current_script.reset();
    return result;
}

bool raised_by_native(const ScriptState& state, const luau::RunError& error) {
    if (error.kind != luau::ErrorKind::Runtime) return false;
    luau::Value mark = state.lua->registry(k_native_error_registry_name);
    const std::string* text = std::get_if<std::string>(&mark);
    return text != nullptr && *text == error.message;
}

void settle_resume(ScriptState& state, std::size_t script, const luau::Ref& thread,
                   const luau::RunResult<luau::Resumed>& result, bool nested) {
    bool exceeded = exceeded_now(state);
    if (!result) {
        auto [kind, text] =
            describe_failure(result.error(), exceeded, raised_by_native(state, result.error()));
        state.pending_failures.push_back({script, kind, std::move(text)});
        return;
    }
    if (exceeded) {
        // Work cut off by the budget is never resumed.
        if (!nested) {
            state.pending_failures.push_back(
                {script, ScriptErrorKind::Timeout, std::string(k_abort_caught)});
        }
        return;
    }
    if (result->finished) return;
    double seconds = 0;
    if (!result->values.empty()) {
        if (const double* number = std::get_if<double>(&result->values.front())) seconds = *number;
    }
    std::uint64_t ticks = seconds_to_ticks(seconds, state.tick_hz);
    schedule_at(state.tasks, saturating_add(state.tick, ticks), script,
                ResumeAction{thread, state.tick});
}

void run_call(ScriptHost& host, std::size_t script, const luau::Ref& function,
              std::span<const luau::Value> args) {
    auto thread = host.lua->new_thread(function);
    if (!thread) {
        auto [kind, text] = describe_failure(thread.error(), false);
        record_failure(host, script, kind, std::move(text));
        return;
    }
    auto result = resume_with_deadline(host, script, *thread, args);
    settle_resume(*host.state, script, *thread, result, false);
    drain_failures(host);
}

void run_due_tasks(ScriptHost& host) {
    ScriptState& state = *host.state;
    // Time since the last task phase belongs to no script.
    state.clock_reading.reset();
    for (;;) {
        auto& entries = state.tasks.entries;
        auto picked = entries.end();
        for (auto it = entries.begin(); it != entries.end() && it->first.first <= state.tick;
             ++it) {
            if (may_run(host, it->second.script)) {
                picked = it;
                break;
            }
        }
        if (picked == entries.end()) {
            state.clock_reading.reset();
            return;
        }
        std::uint64_t due = picked->first.first;
        ScheduledTask task = std::move(picked->second);
        entries.erase(picked);
        if (auto* call = std::get_if<CallAction>(&task.action)) {
            run_call(host, task.script, call->function, call->args);
        } else if (auto* resume = std::get_if<ResumeAction>(&task.action)) {
            if (host.lua->thread_status(resume->thread) != luau::ThreadStatus::Suspended) continue;
            std::uint64_t waited =
                state.tick > resume->yielded_at ? state.tick - resume->yielded_at : 0;
            luau::Value seconds =
                static_cast<double>(waited) / static_cast<double>(std::max(state.tick_hz, 1u));
            auto result = resume_with_deadline(host, task.script, resume->thread, {&seconds, 1});
            settle_resume(state, task.script, resume->thread, result, false);
            drain_failures(host);
        } else if (auto* every = std::get_if<EveryAction>(&task.action)) {
            std::uint64_t next =
                std::max(saturating_add(due, every->interval), saturating_add(state.tick, 1));
            luau::Ref function = every->function;
            schedule_at(state.tasks, next, task.script, std::move(*every));
            run_call(host, task.script, function, {});
        }
    }
}

void drain_failures(ScriptHost& host) {
    std::vector<PendingFailure> pending;
    pending.swap(host.state->pending_failures);
    for (PendingFailure& failure : pending) {
        record_failure(host, failure.script, failure.kind, std::move(failure.message));
    }
}

void record_failure(ScriptHost& host, std::size_t script, ScriptErrorKind kind,
                    std::string message) {
    if (script >= host.scripts.size()) return;
    LoadedScript& entry = host.scripts[script];
    host.errors.push_back({entry.name, std::move(message), kind});
    if (entry.paused) return;
    std::uint64_t tick = host.state->tick;
    std::uint64_t window = static_cast<std::uint64_t>(host.state->tick_hz) * k_pause_window_seconds;
    std::erase_if(entry.failure_ticks,
                  [&](std::uint64_t t) { return (tick > t ? tick - t : 0) >= window; });
    std::size_t before = entry.failure_ticks.size();
    entry.failure_ticks.push_back(tick);
    if (before < 2) return;
    entry.paused = true;
    std::erase_if(host.state->tasks.entries,
                  [&](const auto& task) { return task.second.script == script; });
    host.errors.push_back({entry.name, std::string(k_paused_message), ScriptErrorKind::Paused});
}

void report_host_error(ScriptHost& host, const luau::RunError& error) {
    auto [kind, text] = describe_failure(error, false);
    host.errors.push_back({"<host>", std::move(text), kind});
}

}  // namespace dravo::script
