#pragma once
// One test script's run against the game server's hub: connect, prepare the run folder, run
// the script with the `test` table, decide pass or fail, let outstanding answers arrive, and
// leave events.jsonl, shots/ and report.html behind.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovlen_test {

/// A finished run: its folder and, when it failed, why.
struct RunOutcome {
    std::filesystem::path run_dir;
    std::optional<std::string> failure;
};

/// Why a run could not take place.
struct RunError {
    enum class Kind { Connect, RunFolder } kind = Kind::Connect;
    std::string text;
    /// "can't connect to the hub: {}" or "can't create the run folder: {}".
    std::string display() const;
};

/// What a test script may use: the memory of its state and its CPU time (waiting inside the
/// test API costs none). Past either the script fails with Luau's error at the line it was
/// stopped at, and the run goes on.
struct ScriptLimits {
    std::uint64_t memory_bytes = 64ull << 20;
    std::chrono::nanoseconds cpu = std::chrono::seconds(10);
};

/// Runs one script in a sandboxed state (no loaders, `io`, `debug` or environments, sealed
/// globals) under its limits; blocks until it and its run folder are done.
std::expected<RunOutcome, RunError> run_test_file(
    std::string_view source, std::string_view file_name, const std::string& hub_url,
    const std::filesystem::path& runs_dir,
    const std::vector<std::pair<std::string, std::string>>& extra_globals,
    const ScriptLimits& limits = {});

/// "YYYYMMDD-HHMMSS" of a UTC time (a time before 1970 counts as 1970-01-01 00:00:00).
std::string run_stamp(std::chrono::system_clock::time_point now);

/// The slug of a script file name's stem ("script" for an empty name or "..").
std::string run_slug(std::string_view file_name);

}  // namespace tovlen_test
