/*
 * Drives a run by polling: the waits call pump_hub, which feeds received messages through
 * session_inbox into the TestRun, and then look at what changed there. Reports go on to
 * apply_report, which logs them, updates the pending and unsettled sets and, for the request named
 * in `awaited`, leaves the answer in `outcome`. Server lines pile up in `server_events`, where
 * await_server_event reads them by index. A request should be sent right before await_request,
 * with no pump in between, because a report handled while `awaited` is empty leaves no outcome.
 */
#include "tools/tovlen-test/test_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "dravo/dravo-testctl/codec.h"
#include "tools/tovlen-test/file_slug.h"

namespace tovlen_test {

namespace hub = testctl::hub;
namespace state = testctl::state;
using nlohmann::json;

// Takes over `fd`, which the destructor closes. The periodic shot clock starts at `started_at`, so
// the first round falls due one full interval into the run; this relies on `started_at` being
// declared before `last_periodic_shot`.
TestRun::TestRun(std::filesystem::path dir, int fd, testctl::TestctlConn connection,
                 std::uint64_t first_id)
    : run_dir(std::move(dir)),
      events_fd(fd),
      started_at(Clock::now()),
      last_periodic_shot(started_at),
      conn(std::move(connection)),
      next_request_id(first_id) {}

TestRun::~TestRun() {
    if (events_fd >= 0) ::close(events_fd);
}

// The shift leaves 2^20 = 1,048,576 ids for each millisecond of start time, so runs started in
// different milliseconds get separate ranges unless one uses up more than that. For example, ms =
// 3 gives 3,145,728.
std::uint64_t first_request_id(std::chrono::system_clock::time_point now) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    if (ms <= 0) return 1;
    // The shift is done unsigned, so high bits fall off instead of overflowing; a multiple of 2^44
    // ms comes out as 0 and is replaced by 1 below.
    const std::uint64_t id = static_cast<std::uint64_t>(ms) << 20;
    return id == 0 ? 1 : id;
}

std::string event_row_json(const TestEvent& event) {
    json row = json::object();
    row["t_ms"] = event.t_ms;
    row["source"] = event.source;
    row["kind"] = event.kind;
    if (event.shot) row["shot"] = *event.shot;
    // Members of an object detail are lifted to the top level of the row, but one named like a
    // member already set is dropped, so {"kind": "x"} can't overwrite the row's kind. Any other
    // detail, null included, goes under "detail".
    if (event.detail.is_object()) {
        for (const auto& [key, value] : event.detail.items()) {
            if (!row.contains(key)) row[key] = value;
        }
    } else {
        row["detail"] = event.detail;
    }
    // With `replace`, invalid UTF-8 in a name or server line becomes the replacement character;
    // the default handler would throw out of the logging call.
    return row.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// Writes all of `bytes`; the system's error text on failure.
std::optional<std::string> write_all(int fd, std::string_view bytes) {
    // write may take part of the bytes, so the loop goes on with the rest. A signal that
    // interrupts it before any byte is written is no failure, and a result of 0 ends the loop,
    // which could otherwise spin forever.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        if (n == 0) return std::string("write accepted no bytes");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

std::uint64_t elapsed_ms(Clock::time_point since) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// Saves a screenshot's bytes whole; the system's error text on failure.
std::optional<std::string> save_shot(const std::filesystem::path& path,
                                     const std::vector<std::uint8_t>& png) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::strerror(errno);
    // An empty picture skips fwrite and still counts as saved, leaving an empty file. The folder
    // must exist already, since fopen creates none.
    const std::size_t written = png.empty() ? 0 : std::fwrite(png.data(), 1, png.size(), file);
    // Kept before fclose, which may set errno itself and hide why the write fell short.
    const int write_errno = errno;
    // fclose flushes what is still buffered, so a full disk may show up only here; its result
    // decides success as much as fwrite's count does.
    const bool closed = std::fclose(file) == 0;
    if (written != png.size()) return std::strerror(write_errno);
    if (!closed) return std::strerror(errno);
    return std::nullopt;
}

// Turns a report into the awaited answer when client and id both match. A command is settled by
// Done or Failed, and its log lines are ignored. For a shot, Done settles nothing because the
// picture comes in its own report, while a log line means that no picture is coming and its text
// becomes the failure.
void awaited_check(TestRun& run, const std::string& client, std::uint64_t id,
                   const testctl::RequestState& state) {
    if (!run.awaited || run.awaited->client != client || run.awaited->request_id != id) return;
    const bool shot = run.awaited->wants_shot;
    if (std::holds_alternative<state::Done>(state)) {
        if (!shot) run.outcome = outcome::Done{};
    } else if (const auto* failed = std::get_if<state::Failed>(&state)) {
        run.outcome = outcome::Failed{failed->reason};
    } else if (std::holds_alternative<state::Log>(state)) {
        if (shot) run.outcome = outcome::Failed{std::get<state::Log>(state).text};
    }
}

// Done moves a pending key to the unsettled set, where it stays until the request's log line, a
// later Failed or Screenshot report, or the client's departure removes it.
void apply_report(TestRun& run, const hub::Report& report) {
    const std::string& client = report.client;
    const std::uint64_t id = report.request_id;
    const RequestKey key{client, id};
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, state::Started>) {
                log_test_event(run, client, "started", {{"cmd_id", id}});
            } else if constexpr (std::is_same_v<T, state::Done>) {
                log_test_event(run, client, "done", {{"cmd_id", id}});
                finish_request(run, client, id, true);
                awaited_check(run, client, id, report.state);
            } else if constexpr (std::is_same_v<T, state::Failed>) {
                log_test_event(run, client, "failed", {{"cmd_id", id}, {"reason", s.reason}});
                // The erase has to come before finish_request, which may insert the same key
                // again. A request still pending ends up unsettled, as its client may yet send a
                // log line; one that had already left pending is just dropped.
                run.unsettled_requests.erase(key);
                // These two reasons mean the client is gone or was never there, so no log line can
                // follow and the key is not kept.
                const bool hub_reason = s.reason == testctl::reason_client_left ||
                                        s.reason == testctl::reason_no_such_client;
                if (!hub_reason) finish_request(run, client, id, true);
                if (hub_reason) finish_request(run, client, id, false);
                awaited_check(run, client, id, report.state);
            } else if constexpr (std::is_same_v<T, state::Screenshot>) {
                // The number is used up even when the file cannot be written. A shot that
                // was not written is not named by its row, so the report links no missing
                // file, and a wait for it fails with the write error.
                const std::string name = shot_file_name(++run.shot_count, client, s.label);
                // Saved before the row is logged, since the row may name the file only if the save
                // worked.
                const auto failed = save_shot(run.run_dir / "shots" / name, s.png);
                if (failed) {
                    std::fprintf(stderr, "tovlen-test: writing shot %s: %s\n", name.c_str(),
                                 failed->c_str());
                }
                log_test_event(run, client, "screenshot", {{"cmd_id", id}, {"label", s.label}},
                               failed ? std::nullopt : std::optional<std::string>(name));
                run.unsettled_requests.erase(key);
                if (run.awaited && run.awaited->client == client && run.awaited->request_id == id &&
                    run.awaited->wants_shot) {
                    if (failed) {
                        run.outcome = outcome::Failed{"writing shot " + name + ": " + *failed};
                    } else {
                        run.outcome = outcome::Shot{name};
                    }
                }
            } else {
                log_test_event(run, client, "log", {{"cmd_id", id}, {"text", s.text}});
                run.unsettled_requests.erase(key);
                awaited_check(run, client, id, report.state);
            }
        },
        report.state);
}

}  // namespace

// The row is timed here, in whole milliseconds since the run began. Its text is built before the
// event is moved into `events`, which leaves `event` empty.
void log_test_event(TestRun& run, std::string source, std::string kind, json detail,
                    std::optional<std::string> shot) {
    TestEvent event{std::move(source), std::move(kind), std::move(shot), std::move(detail),
                    elapsed_ms(run.started_at)};
    const std::string line = event_row_json(event) + "\n";
    if (auto failed = write_all(run.events_fd, line)) {
        std::fprintf(stderr, "tovlen-test: writing events.jsonl: %s\n", failed->c_str());
    }
    run.events.push_back(std::move(event));
}

void encode_hub_request(TestRun& run, const testctl::HubRequest& request) {
    run.conn.send(run.greeted ? testctl::encode_hub_request(request)
                              : testctl::encode_first_request(request));
    run.greeted = true;
}

// None means either that nothing is waiting or that a message did not decode; both end pump_hub's
// loop.
std::optional<testctl::HubMessage> decode_hub_message(testctl::TestctlConn& conn) {
    auto bytes = conn.try_recv();
    if (!bytes) return std::nullopt;
    auto message = testctl::decode_hub_message(*bytes);
    if (!message) conn.close("protocol error");
    return message;
}

void finish_request(TestRun& run, const std::string& client, std::uint64_t request_id, bool keep) {
    const RequestKey key{client, request_id};
    // Only a key that was pending can become unsettled, so a repeated Done, or one for a periodic
    // shot that was never entered as pending, adds nothing.
    if (run.pending_requests.erase(key) == 1 && keep) run.unsettled_requests.insert(key);
}

void session_inbox(TestRun& run, const testctl::HubMessage& message) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, hub::View>) {
                // Each view replaces the one before it and gets no row in the event log.
                run.latest_view = m.entities;
            } else if constexpr (std::is_same_v<T, hub::ServerEvent>) {
                log_test_event(run, "server", "event", {{"tick", m.tick}, {"text", m.text}});
                // Lines are only ever appended, which keeps the cursors held by waits valid.
                run.server_events.push_back(m.text);
            } else if constexpr (std::is_same_v<T, hub::Clients>) {
                log_test_event(run, "server", "clients", {{"clients", m.names}});
                run.clients = m.names;
                // A client missing from the new list can send no more log lines, so its unsettled
                // keys would otherwise stay for good.
                std::erase_if(run.unsettled_requests, [&](const RequestKey& key) {
                    return std::find(m.names.begin(), m.names.end(), key.first) == m.names.end();
                });
            } else {
                apply_report(run, m);
            }
        },
        message);
}

void pump_hub(TestRun& run) {
    while (auto message = decode_hub_message(run.conn)) session_inbox(run, *message);
    if (!run.shot_every) return;
    const auto now = Clock::now();
    if (now - run.last_periodic_shot < *run.shot_every) return;
    // Set to now and not moved on by one interval, so a long gap brings a single round: with 2 s
    // and a pump 7 s after the last round, one shot per client goes out and the next is due at 9
    // s.
    run.last_periodic_shot = now;
    const std::vector<std::string> names = run.clients;
    for (const std::string& name : names) {
        encode_hub_request(run, testctl::req::Screenshot{name, run.next_request_id++, "tick"});
    }
}

std::optional<std::string> connection_end(const TestRun& run) {
    const testctl::ConnStatus status = run.conn.status();
    if (status.phase != testctl::ConnPhase::Closed) return std::nullopt;
    return status.text;
}

// Waits for one request at a time, as `awaited` and `outcome` hold a single entry. Even a limit of
// 0 pumps once. `awaited` is cleared on every way out, so a late report is still logged but can't
// answer a later wait.
std::variant<RequestOutcome, WaitEnd> await_request(TestRun& run, const std::string& client,
                                                    std::uint64_t request_id, bool wants_shot,
                                                    Clock::duration limit) {
    run.awaited = Awaited{client, request_id, wants_shot};
    run.outcome.reset();
    const auto deadline = Clock::now() + limit;
    for (;;) {
        pump_hub(run);
        // The answer is checked before the connection and the deadline, so one that arrives
        // together with the close, or at the last moment, still counts.
        if (run.outcome) {
            RequestOutcome got = std::move(*run.outcome);
            run.outcome.reset();
            run.awaited.reset();
            return got;
        }
        if (auto end = connection_end(run)) {
            run.awaited.reset();
            return wait_end::ConnectionClosed{*end};
        }
        if (Clock::now() >= deadline) {
            run.awaited.reset();
            return wait_end::TimedOut{};
        }
        std::this_thread::sleep_for(poll_interval);
    }
}

void await_first_view(TestRun& run) {
    if (run.latest_view || run.first_view_waited) return;
    // Set before waiting, so after a fruitless second later calls return at once.
    run.first_view_waited = true;
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    pump_hub(run);
    while (!run.latest_view) {
        if (connection_end(run) || Clock::now() >= deadline) return;
        std::this_thread::sleep_for(poll_interval);
        pump_hub(run);
    }
}

std::variant<EventFound, MatcherError, WaitEnd> await_server_event(TestRun& run,
                                                                   std::size_t& cursor,
                                                                   const Matcher& matcher,
                                                                   Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        pump_hub(run);
        while (cursor < run.server_events.size()) {
            // The cursor moves on before the matcher runs, so a line that matches or raises an
            // error is not tried again: from cursor 2, a match at index 3 leaves it at 4. The text
            // is a copy, which stays valid even if `server_events` grows.
            const std::string text = run.server_events[cursor++];
            const MatchResult result = matcher(text);
            if (result.error) return MatcherError{*result.error};
            if (result.matched) return EventFound{text};
        }
        if (auto end = connection_end(run)) return wait_end::ConnectionClosed{*end};
        if (Clock::now() >= deadline) return wait_end::TimedOut{};
        std::this_thread::sleep_for(poll_interval);
    }
}

}  // namespace tovlen_test
