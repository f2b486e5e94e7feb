/*
 * Takes one script from the hub connection to the finished report. run_test_file waits for the
 * hub's first message, and only then creates the run folder, so a failed connection leaves no
 * folder behind. It then puts the connection and the event log into a shared RunCell, which
 * run_script hands to the script's `test` functions, and takes the run back once the script's
 * state is gone. Trouble before the script starts is returned as a RunError, while a failing
 * script still gives a RunOutcome with its reason and a report.
 */
#include "tools/tovlen-test/runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "dravo/dravo-testctl/codec.h"
#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "tools/tovlen-test/file_slug.h"
#include "tools/tovlen-test/report.h"
#include "tools/tovlen-test/test_api.h"
#include "tools/tovlen-test/test_run.h"

namespace tovlen_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The error text in run_test_file spells out the same 5 s, so the two must change together.
constexpr auto hub_answer_limit = 5s;
// Bounds how long a finished script can still hold up the run while requests stay unanswered.
constexpr auto drain_limit = 5s;

// Gives a bare std::unexpected so that functions with different std::expected value types can
// return it directly.
std::unexpected<RunError> folder_error(const std::error_code& error) {
    return std::unexpected(RunError{RunError::Kind::RunFolder, error.message()});
}

// Creates `<runs>/<base>`, or `<base>-2`, `<base>-3` … when taken.
std::expected<fs::path, RunError> new_run_folder(const fs::path& runs, const std::string& base) {
    for (std::uint64_t counter = 1;; ++counter) {
        const fs::path dir = runs / (counter == 1 ? base : base + "-" + std::to_string(counter));
        // mkdir is itself the test for a taken name, so two runs starting in the same second
        // cannot end up with one folder. Only EEXIST moves on to the next number; another error,
        // such as a missing permission, would repeat for every name and ends the loop.
        if (::mkdir(dir.c_str(), 0777) == 0) return dir;
        if (errno != EEXIST) return folder_error(std::error_code(errno, std::generic_category()));
    }
}

// Returns an empty string on success, else the system's error text.
std::string write_whole(const fs::path& path, std::string_view text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::strerror(errno);
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
    // Saved before fclose, which may overwrite errno. The file is closed even after a short write,
    // and a failing fclose counts as a failed write because buffered bytes may reach the disk only
    // then.
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written != text.size()) return std::strerror(write_errno);
    if (!closed) return std::strerror(errno);
    return {};
}

// The script part: a fresh state under the limits, the `test` table and the extra globals,
// the sandbox, then the chunk.
std::optional<luau::RunError> run_script(
    std::string_view source, std::string_view file_name, const RunHandle& handle,
    const std::vector<std::pair<std::string, std::string>>& extra_globals,
    const ScriptLimits& limits) {
    // The test script's state lies in a lane of the calling thread's own while it runs: the
    // game server under test holds the room's lane on a thread of its own.
    constexpr int k_test_script_lane = 3;
    // Declared before the state so that it is destroyed after it, since the state's memory lies in
    // the lane. Without a lane the state is still created, with a null heap_lane.
    const auto lane = luau::take_lane_or_warn(k_test_script_lane, "the test script");
    auto state = luau::State::create(
        {.memory_limit = limits.memory_bytes, .heap_lane = lane ? &*lane : nullptr});
    if (!state)
        return state.error().to_string().empty()
                   ? luau::RunError{luau::ErrorKind::Memory, "out of memory", {}}
                   : luau::RunError{luau::ErrorKind::Memory, state.error().to_string(), {}};
    // Filling the globals can itself raise, for instance when the memory limit is very small; the
    // protected call turns that into a returned error.
    auto installed = luau::protected_call(**state, [&](lua_State* lua) {
        push_test_table(lua, handle);
        lua_setglobal(lua, "test");
        for (const auto& [name, text] : extra_globals) {
            lua_pushlstring(lua, text.data(), text.size());
            lua_setglobal(lua, name.c_str());
        }
        // Comes after the extra globals, so an extra global with one of these names is removed
        // too.
        for (const char* name : luau::k_unsafe_globals) {
            lua_pushnil(lua);
            lua_setglobal(lua, name);
        }
    });
    if (!installed) return installed.error();
    // Sealing has to follow the last change to the globals. The deadline set next counts from the
    // CPU time the state has used so far, so the setup is not charged to the script.
    if (auto sealed = (*state)->sandbox(); !sealed) return sealed.error();
    (*state)->set_deadline((*state)->cpu_time() + limits.cpu);
    auto ran = (*state)->run(source, file_name);
    if (!ran) return ran.error();
    return std::nullopt;
}

}  // namespace

std::string RunError::display() const {
    return kind == Kind::Connect ? "can't connect to the hub: " + text
                                 : "can't create the run folder: " + text;
}

std::string run_stamp(std::chrono::system_clock::time_point now) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // Times before the epoch are clamped to 0. As an example, 86399 s gives "19700101-235959"; the
    // fixed width makes folder names sort by time.
    const std::time_t t = seconds < 0 ? 0 : static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

std::string run_slug(std::string_view file_name) {
    if (file_name.empty() || file_name == "..") return "script";
    // Only the last extension goes: "login.test.luau" gives the stem "login.test". A name whose
    // only dot comes first, such as ".luau", is kept whole, as cutting there would leave nothing.
    const auto dot = file_name.rfind('.');
    const std::string_view stem =
        dot == std::string_view::npos || dot == 0 ? file_name : file_name.substr(0, dot);
    return file_slug(stem);
}

std::expected<RunOutcome, RunError> run_test_file(
    std::string_view source, std::string_view file_name, const std::string& hub_url,
    const fs::path& runs_dir,
    const std::vector<std::pair<std::string, std::string>>& extra_globals,
    const ScriptLimits& limits) {
    // 1-2. Connect and wait for the hub's first message.
    testctl::TestctlConn conn = testctl::open_testctl(hub_url);
    conn.send(testctl::encode_first_request(testctl::req::Hello{}));
    std::optional<testctl::HubMessage> first;
    const auto deadline = Clock::now() + hub_answer_limit;
    for (;;) {
        // Tried before the status and the deadline are looked at, so a message that arrived just
        // before the connection closed still counts.
        if ((first = decode_hub_message(conn))) break;
        const testctl::ConnStatus status = conn.status();
        if (status.phase == testctl::ConnPhase::Closed) {
            return std::unexpected(RunError{RunError::Kind::Connect, status.text});
        }
        if (Clock::now() >= deadline) {
            return std::unexpected(RunError{RunError::Kind::Connect, "no answer within 5 s"});
        }
        std::this_thread::sleep_for(poll_interval);
    }

    // 3-5. The run folder.
    std::error_code error;
    fs::create_directories(runs_dir, error);
    if (error) return folder_error(error);
    const auto now = std::chrono::system_clock::now();
    auto run_dir = new_run_folder(runs_dir, run_stamp(now) + "-" + run_slug(file_name));
    if (!run_dir) return std::unexpected(run_dir.error());
    // The run folder was created a moment ago, so here even EEXIST is an error.
    if (::mkdir((*run_dir / "shots").c_str(), 0777) != 0) {
        return folder_error(std::error_code(errno, std::generic_category()));
    }
    const int fd =
        ::open((*run_dir / "events.jsonl").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return folder_error(std::error_code(errno, std::generic_category()));

    // 6-7. The shared run; the first message goes in at once.
    auto handle = std::make_shared<RunCell>(
        std::make_unique<TestRun>(*run_dir, fd, std::move(conn), first_request_id(now)));
    // The wait loop above has already taken the first message off the connection, so it must be
    // passed on here or the run would miss it.
    handle->run->greeted = true;
    session_inbox(*handle->run, *first);

    // 8-10. The script; its state goes before the driver takes the run again.
    const std::optional<luau::RunError> script_error =
        run_script(source, file_name, handle, extra_globals, limits);
    TestRun& run = *handle->run;

    // 11-12. Pass or fail.
    std::optional<std::string> failure = run.first_failure;
    // The failure copied above is the first failed expectation, which counts even if the script
    // caught its error with pcall and ended normally. An error that ended the script replaces it
    // as the reason.
    if (script_error) {
        std::string full = script_error->message;
        if (!script_error->traceback.empty()) full += "\n" + script_error->traceback;
        log_test_event(run, "script", "error", {{"text", full}});
        std::string text = script_error->message;
        // The event keeps the full text, but the reason shown in the banner stops before the
        // trace: "boom\nstack traceback:\n…" becomes "boom".
        if (const auto cut = text.find("\nstack traceback:"); cut != std::string::npos) {
            text.resize(cut);
        }
        failure = text;
    }

    // 13-14. Periodic shots off; let outstanding answers arrive.
    run.shot_every.reset();
    const auto drain_deadline = Clock::now() + drain_limit;
    pump_hub(run);
    // The pump above comes first, so a run whose answers are already in finishes without sleeping.
    // A closed connection ends the wait early, as nothing more can arrive.
    while (!run.unsettled_requests.empty()) {
        if (connection_end(run) || Clock::now() >= drain_deadline) break;
        std::this_thread::sleep_for(poll_interval);
        pump_hub(run);
    }

    // 15-16. The result row and the report.
    nlohmann::json result = {{"pass", !failure.has_value()}};
    if (failure) result["reason"] = *failure;
    // Logged before run.events is read for the page, so that the result row can appear in it.
    log_test_event(run, "script", "result", std::move(result));
    const std::string page = write_report_html(file_name, source, run.events, failure);
    // A report that cannot be written is only mentioned on stderr; the outcome of the test stays
    // as it was.
    if (auto failed = write_whole(run.run_dir / "report.html", page); !failed.empty()) {
        std::fprintf(stderr, "tovlen-test: writing report.html: %s\n", failed.c_str());
    }
    return RunOutcome{run.run_dir, failure};
}

}  // namespace tovlen_test
