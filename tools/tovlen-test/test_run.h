#pragma once
// One test script's run as the runner keeps it: what the hub has said (clients, server lines,
// the latest world view, request reports), the event log written to events.jsonl and kept for
// the report, saved screenshots, periodic screenshot requests, and the waits of the test API.
// Everything here runs on the script's thread and never waits on the network.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-testctl/conn_native.h"
#include "dravo/dravo-testctl/messages.h"

namespace tovlen_test {

namespace testctl = dravo::testctl;
using Clock = std::chrono::steady_clock;

/// The poll interval of every wait.
inline constexpr std::chrono::milliseconds poll_interval{5};

/// One row of the event log.
struct TestEvent {
    std::string source;
    std::string kind;
    std::optional<std::string> shot;
    nlohmann::json detail;
    std::uint64_t t_ms = 0;
};

/// The answer to an awaited request.
namespace outcome {
struct Done {
    bool operator==(const Done&) const = default;
};
struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};
struct Shot {
    std::string file;
    bool operator==(const Shot&) const = default;
};
}  // namespace outcome
using RequestOutcome = std::variant<outcome::Done, outcome::Failed, outcome::Shot>;

/// How a wait ended without its answer.
namespace wait_end {
struct TimedOut {
    bool operator==(const TimedOut&) const = default;
};
struct ConnectionClosed {
    std::string text;
    bool operator==(const ConnectionClosed&) const = default;
};
}  // namespace wait_end
using WaitEnd = std::variant<wait_end::TimedOut, wait_end::ConnectionClosed>;

/// A request: its client's name and its id.
using RequestKey = std::pair<std::string, std::uint64_t>;

/// The request `await_request` waits for.
struct Awaited {
    std::string client;
    std::uint64_t request_id = 0;
    bool wants_shot = false;
};

/// The state of one run.
struct TestRun {
    TestRun(std::filesystem::path run_dir, int events_fd, testctl::TestctlConn conn,
            std::uint64_t first_request_id);
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    std::optional<RequestOutcome> outcome;
    std::filesystem::path run_dir;
    std::vector<TestEvent> events;
    /// events.jsonl, written without buffering; closed with the run.
    int events_fd = -1;
    std::uint32_t shot_count = 0;
    std::vector<std::string> clients;
    std::vector<std::string> server_events;
    std::optional<std::vector<testctl::EntityView>> latest_view;
    std::optional<Awaited> awaited;
    std::optional<std::string> first_failure;
    Clock::time_point started_at;
    Clock::time_point last_periodic_shot;
    /// Interval of the periodic screenshots; none when off.
    std::optional<Clock::duration> shot_every = std::chrono::seconds(2);
    testctl::TestctlConn conn;
    std::set<RequestKey> pending_requests;
    std::set<RequestKey> unsettled_requests;
    std::uint64_t next_request_id = 1;
    bool first_view_waited = false;
    /// The first request on the connection goes out as the tool's greeting.
    bool greeted = false;
};

/// The first request id of a run: Unix milliseconds shifted left by 20 bits (wrapping), or 1
/// when that is 0 or the clock is before 1970.
std::uint64_t first_request_id(std::chrono::system_clock::time_point now);

/// The JSON text of one events.jsonl row (sorted members, compact, raw UTF-8).
std::string event_row_json(const TestEvent& event);

/// Appends one row to events.jsonl and to `events`; a write failure is reported on standard
/// error and the row is kept all the same.
void log_test_event(TestRun& run, std::string source, std::string kind, nlohmann::json detail,
                    std::optional<std::string> shot = std::nullopt);

/// Queues a request; the run's first request is sent as the tool's greeting.
void encode_hub_request(TestRun& run, const testctl::HubRequest& request);

/// The next received hub message, or none; a message that does not decode closes the
/// connection with "protocol error".
std::optional<testctl::HubMessage> decode_hub_message(testctl::TestctlConn& conn);

/// Applies one hub message to the run.
void session_inbox(TestRun& run, const testctl::HubMessage& message);

/// Moves a pending command to the unsettled ones (when `keep`).
void finish_request(TestRun& run, const std::string& client, std::uint64_t request_id, bool keep);

/// Hands every waiting hub message to `session_inbox`, then sends periodic shots when due.
void pump_hub(TestRun& run);

/// The connection's closing text once it has ended.
std::optional<std::string> connection_end(const TestRun& run);

/// Waits, polling, for the answer to one request.
std::variant<RequestOutcome, WaitEnd> await_request(TestRun& run, const std::string& client,
                                                    std::uint64_t request_id, bool wants_shot,
                                                    Clock::duration limit);

/// Waits up to 1 s, once per run, for a first world view.
void await_first_view(TestRun& run);

/// What a matcher says of one server line: matched, no match, or an error text.
struct MatchResult {
    bool matched = false;
    std::optional<std::string> error;
};
using Matcher = std::function<MatchResult(const std::string& text)>;

/// The first matching server line from `cursor` on (which moves past every line tried), the
/// matcher's error text, or how the wait ended.
struct EventFound {
    std::string text;
};
struct MatcherError {
    std::string text;
};
std::variant<EventFound, MatcherError, WaitEnd> await_server_event(TestRun& run,
                                                                   std::size_t& cursor,
                                                                   const Matcher& matcher,
                                                                   Clock::duration limit);

/// A run shared between the driver, the test API and every `Client`, lent to one user at a
/// time.
struct RunCell {
    explicit RunCell(std::unique_ptr<TestRun> run) : run(std::move(run)) {}
    std::unique_ptr<TestRun> run;
    bool borrowed = false;
};
using RunHandle = std::shared_ptr<RunCell>;

/// An exclusive loan of the run; empty when it is already lent.
class RunBorrow {
  public:
    explicit RunBorrow(RunCell& cell) : cell_(cell.borrowed ? nullptr : &cell) {
        if (cell_) cell_->borrowed = true;
    }
    ~RunBorrow() {
        if (cell_) cell_->borrowed = false;
    }
    RunBorrow(const RunBorrow&) = delete;
    RunBorrow& operator=(const RunBorrow&) = delete;
    explicit operator bool() const { return cell_ != nullptr; }
    TestRun& operator*() const { return *cell_->run; }
    TestRun* operator->() const { return cell_->run.get(); }

  private:
    RunCell* cell_;
};

/// The refusal of a test API call while another one holds the run.
inline constexpr std::string_view reentry_error = "test API called re-entrantly";

}  // namespace tovlen_test
