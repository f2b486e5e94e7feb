/*
 * Starts the agent program for one task, hands its output on as events and makes sure that a run
 * ends with a Done event. start_agent_run writes the private files, builds a filtered environment,
 * spawns the child and lets pipe threads fill a shared state guarded by a lock. The owner then
 * calls poll_agent_run repeatedly; the time cap and the exit of the program are noticed only
 * there. Stopping a run puts its Done into a pending list, which the next poll delivers, while
 * discarding it drops the shared state and removes the files.
 */
#include "dravo/dravo-agent/run/agent_run.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "dravo/dravo-agent/run/run_files.h"
#include "dravo/dravo-agent/run/run_shared.h"
#include "dravo/dravo-agent/run/stream.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"

// POSIX has the program declare this variable itself.
extern char** environ;

namespace dravo::agent {

// start_agent_run puts this text before the route's own prompt in the prompt file, whichever route
// is used.
const std::string_view BUILDER_RULES =
    "You are the builder inside one game in Tovlen. Follow these rules above all else.\n"
    "- Build and edit this game only.\n"
    "- Refuse any other topic in one short sentence and steer back to the game.\n"
    "- Never ask for or repeat personal information: names, ages, schools, addresses or "
    "contacts.\n"
    "- No mature content: no violence beyond cartoon game action, no romance, no drugs, no "
    "gambling with real money.\n"
    "- Any text a player sees in the game must be suitable for 13-year-olds.";

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Together with the process id it keeps the file names of runs apart, both within this process and
// between processes on one machine.
std::atomic<std::uint64_t> g_run_counter{0};

// Variables the program always gets from ours: the search path, home, locale, temporary
// folders, proxies and the model service's own settings. Nothing else of this server's
// environment (tokens of the host, the platform, the studio) reaches it unless the agent
// configuration names it.
bool always_passed(std::string_view name) {
    // Names are compared by case, so the proxy variables are listed in both spellings that
    // programs read.
    static constexpr std::string_view exact[] = {
        "PATH",     "HOME",      "USER",       "LOGNAME",     "LANG",       "LANGUAGE",
        "TZ",       "TMPDIR",    "TMP",        "TEMP",        "HTTP_PROXY", "HTTPS_PROXY",
        "NO_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "no_proxy",   "all_proxy",
    };
    for (std::string_view e : exact) {
        if (name == e) return true;
    }
    return name.starts_with("LC_") || name.starts_with("ANTHROPIC_");
}

std::vector<std::string> this_environment() {
    std::vector<std::string> out;
    // The pointer itself can be null once the environment has been cleared, hence the first test;
    // the list ends at a null entry.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        out.emplace_back(*entry);
    return out;
}

std::uint32_t seconds_since(Clock::time_point started) {
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
    // Whole seconds, rounded down: 59.9 s counts as 59.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, secs.count()));
}

// Carries the session id seen so far, so a run that fails midway still tells which session it
// belonged to.
run_event::Done failed_done(const AgentRun& run, std::string reason) {
    run_event::Done done;
    done.session_id = run.session_id;
    done.error = std::move(reason);
    done.seconds = seconds_since(run.started);
    return done;
}

// The first non-blank line of standard error, secrets masked and cut, or none.
std::optional<std::string> error_reason(const AgentRun& run, std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!base::trim_white_space(line).empty()) {
            std::string masked(line);
            for (const std::string& secret : run.secrets) {
                // The search goes on behind the three stars just written, so a replacement isn't
                // searched again. Secrets must not be empty, as an empty one would match
                // everywhere and the loop would not end; start_agent_run adds only non-empty ones.
                for (std::size_t at = masked.find(secret); at != std::string::npos;
                     at = masked.find(secret, at + 3)) {
                    masked.replace(at, secret.size(), "***");
                }
            }
            // Cut after masking: the other way round, a secret lying across the limit would lose
            // its end, no longer match and show its first part.
            return std::string(base::cut_at_char_limit(masked, k_reason_chars));
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string exit_text(const std::optional<sys::ChildExit>& exit) {
    if (exit && exit->code) return fmt::format("the agent exited (code Some({}))", *exit->code);
    // Covers both a program that ended without an exit code and one killed here whose exit was not
    // collected.
    return "the agent exited (code None)";
}

// The output has ended without a result line: finishes the run once the program has exited
// and its standard error is read, or kills it once it has had its grace.
void settle_closed_run(AgentRun& run, std::vector<RunEvent>& out) {
    const Clock::time_point now = Clock::now();
    // Set on the first call only, so the grace is measured from the end of the output and not from
    // the latest poll.
    if (!run.output_ended) run.output_ended = now;
    if (!run.exit) {
        run.exit = run.child.try_wait();
        if (run.exit) run.exit_seen = now;
    }
    if (!run.exit) {
        // Closing the output often comes just before the exit, so the program gets some time to
        // end by itself; until then the run stays open and a later poll tries again.
        if (now - *run.output_ended < k_exit_grace) return;
        kill_agent_process(run);
        // Dates the exit back by the full error grace, so the test further down doesn't wait and
        // the run finishes in this same call.
        run.exit_seen = now - k_error_grace;
    }
    bool error_done = false;
    std::string error_text;
    {
        std::lock_guard guard(run.shared->lock);
        error_done = run.shared->error_done;
        // The text is copied under the lock, and only when the reader has finished with it.
        if (error_done) error_text = run.shared->error_text;
    }
    // Standard error can stay open after the exit, for instance when a process the program started
    // still holds it. After the grace the run finishes without that text, and the reason falls
    // back to the exit code.
    if (!error_done && now - *run.exit_seen < k_error_grace) return;
    run.finished = true;
    auto reason = error_reason(run, error_text);
    out.push_back(failed_done(run, reason ? std::move(*reason) : exit_text(run.exit)));
}

void check_cap(AgentRun& run, std::vector<RunEvent>& out) {
    if (run.finished) return;
    // Compared as floating-point seconds because turning a very large cap into the clock's finer
    // ticks could overflow. A run exactly at the cap may go on.
    if (std::chrono::duration<double>(Clock::now() - run.started) <=
        std::chrono::duration<double>(run.cap)) {
        return;
    }
    stop_agent_run(run, "the run took longer than " + cap_text(run.cap));
    // stop_agent_run leaves its Done in the pending list; moving it over here lets the poll that
    // found the overrun report it.
    for (RunEvent& event : run.pending) out.push_back(std::move(event));
    run.pending.clear();
}

}  // namespace

AgentRun::AgentRun() = default;
AgentRun::AgentRun(AgentRun&&) noexcept = default;
AgentRun& AgentRun::operator=(AgentRun&&) noexcept = default;
AgentRun::~AgentRun() {
    // A run dropped without a discard (the room going away) ends the same way; the child's
    // own destructor ends its process group.
    for (const fs::path& file : temp_files) {
        std::error_code ec;
        fs::remove(file, ec);
    }
    // The pointer is null after a discard or a move, and then there is no flag left to set.
    if (shared) {
        std::lock_guard guard(shared->lock);
        shared->receiver_gone = true;
    }
}

// Filters the inherited entries by name, then lays the pairs over them unfiltered. With inherited
// "PATH=/bin", "A=1" and "B=2", passed "A", and the pair "PATH" with an empty value, the result is
// just "A=1".
std::vector<std::string> agent_environment(
    const std::vector<std::string>& inherited, const std::vector<std::string>& passed,
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> out;
    for (const std::string& entry : inherited) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string_view name = std::string_view(entry).substr(0, eq);
        if (always_passed(name) || std::find(passed.begin(), passed.end(), name) != passed.end()) {
            out.push_back(entry);
        }
    }
    for (const auto& [name, value] : pairs) {
        // Earlier entries of the name go first, so of two pairs with one name the later wins, and
        // an empty value removes the variable altogether. Testing for the "=" right behind the
        // name keeps "HOME" from removing "HOMEPAGE=x".
        std::erase_if(out, [&](const std::string& entry) {
            return entry.size() > name.size() && entry[name.size()] == '=' &&
                   entry.starts_with(name);
        });
        if (!value.empty()) out.push_back(name + "=" + value);
    }
    return out;
}

std::string cap_text(std::chrono::seconds cap) {
    if (cap.count() < 60) return fmt::format("{} s", cap.count());
    // Rounds down to whole minutes: 900 gives "15 min" and 90 gives "1 min".
    return fmt::format("{} min", cap.count() / 60);
}

std::string mcp_url(std::string_view address, std::uint16_t port) {
    std::string host(address);
    // These addresses mean "listen on every interface" and are no target to connect to, so the
    // program on this machine is given the loopback address.
    if (host.empty() || host == "0.0.0.0" || host == "::" || host == "[::]") {
        host = "127.0.0.1";
    } else if (host.find(':') != std::string::npos && host.front() != '[') {
        host = "[" + host + "]";
    }
    return fmt::format("http://{}:{}/mcp", host, port);
}

std::expected<AgentRun, std::string> start_agent_run(
    const AgentConfig& config, const AgentRoute& route, std::string_view task,
    const std::optional<std::string>& resume, std::string_view mcp_endpoint,
    const std::vector<std::pair<std::string, std::string>>& environment) {
    const std::uint64_t number = g_run_counter.fetch_add(1);
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return std::unexpected("agent folder: " + ec.message());
    const fs::path base = temp / fmt::format("tovlen-agent-{}-{}", ::getpid(), number);

    // Read afresh for each run, so an edited prompt takes effect at the next start.
    auto prompt = sys::read_file(config.prompts_dir / route.prompt);
    if (!prompt)
        return std::unexpected(
            fmt::format("prompt {}: {}", route.prompt, prompt.error().to_string()));
    if (!base::is_valid_utf8(*prompt)) {
        return std::unexpected(
            fmt::format("prompt {}: stream did not contain valid UTF-8", route.prompt));
    }
    fs::path prompt_file = base;
    // Appends to the name without a separator, giving a file such as "tovlen-agent-77-0.md" and
    // not a file inside a folder of that name.
    prompt_file += ".md";
    if (auto wrote = write_private_file(prompt_file, std::string(BUILDER_RULES) + "\n\n" + *prompt);
        !wrote) {
        return std::unexpected("agent prompt: " + wrote.error());
    }
    const Launch launch = build_launch(
        config.backend,
        LaunchInputs{route.model, prompt_file, std::string(mcp_endpoint), base, resume});
    AgentRun run;
    for (const auto& [path, text] : launch.files) {
        if (auto wrote = write_private_file(path, text); !wrote) {
            return std::unexpected("agent config: " + wrote.error());
        }
        // Recorded once it is written, so if a later step returns early, the destructor of the run
        // removes it.
        run.temp_files.push_back(path);
    }
    run.temp_files.push_back(prompt_file);
    // Has to come before the command is taken apart below, since front() of an empty list is
    // undefined.
    if (config.command.empty()) return std::unexpected(std::string("no agent command"));
    const fs::path folder = temp / "tovlen-agent";
    if (auto ready = prepare_private_folder(folder); !ready) {
        return std::unexpected("agent folder: " + ready.error());
    }

    std::vector<std::pair<std::string, std::string>> pairs = launch.environment;
    // The caller's pairs go last, so they win over the backend's own where both set the same name.
    pairs.insert(pairs.end(), environment.begin(), environment.end());
    sys::ChildSpec spec;
    spec.program = config.command.front();
    // The first element of the command is the program, the rest are leading arguments, and the
    // backend's arguments follow them.
    spec.args.assign(config.command.begin() + 1, config.command.end());
    spec.args.insert(spec.args.end(), launch.args.begin(), launch.args.end());
    spec.environment = agent_environment(this_environment(), config.pass_environment, pairs);
    spec.folder = folder;
    auto started = sys::spawn_child(spec);
    if (!started) {
        return std::unexpected(fmt::format("could not start the agent ({}): {}", spec.program,
                                           started.error().to_string()));
    }
    run.child = std::move(started->first);
    run.shared = std::make_shared<RunShared>();
    // The task is copied into a string of its own because the view may end before the pipe has
    // taken it.
    start_pipe_threads(run.shared, started->second.input, std::string(task), started->second.output,
                       started->second.error);
    // The clock starts after the spawn, so the time spent preparing files does not count against
    // the cap.
    run.started = Clock::now();
    run.cap = config.run_cap;
    // Reads the finished environment, so the values masked in error text are those the program
    // really received, after filtering and replacement.
    for (const std::string& entry : spec.environment) {
        for (std::string_view name : {"ANTHROPIC_AUTH_TOKEN=", "ANTHROPIC_API_KEY="}) {
            if (entry.starts_with(name) && entry.size() > name.size())
                run.secrets.push_back(entry.substr(name.size()));
        }
    }
    // The endpoint's path past "/mcp/" is the secret that lets the program in.
    if (const std::size_t at = mcp_endpoint.find("/mcp/"); at != std::string_view::npos) {
        // Five is the length of "/mcp/": an endpoint ending in "/mcp/abc" gives "abc".
        const std::string_view secret = mcp_endpoint.substr(at + 5);
        if (!secret.empty()) run.secrets.emplace_back(secret);
    }
    return run;
}

std::vector<RunEvent> poll_agent_run(AgentRun& run) {
    // Pending events go out even for a finished run; this is how the Done of a cancelled run
    // reaches the caller.
    std::vector<RunEvent> out = std::move(run.pending);
    run.pending.clear();
    if (run.finished || !run.shared) return out;
    // What the program started, remembered while it runs, is ended with it even when the
    // program exits first.
    run.child.note_tree();
    bool closed = false;
    {
        std::lock_guard guard(run.shared->lock);
        // Caps what one poll returns; the remainder stays queued for the next one.
        while (!run.shared->events.empty() && out.size() < k_events_per_poll) {
            RunEvent event = std::move(run.shared->events.front());
            run.shared->events.pop_front();
            if (const auto* session = std::get_if<run_event::Session>(&event)) {
                // Noted before the event is moved away, so that a later failure can carry the id.
                run.session_id = session->id;
            }
            const bool done = std::holds_alternative<run_event::Done>(event);
            out.push_back(std::move(event));
            if (done) {
                // Done is the last event of a run: anything queued behind it is not delivered, and
                // the exit and cap checks are skipped.
                run.finished = true;
                return out;
            }
        }
        // A closed output counts only once the queue is empty, or events held back by the limit
        // would be lost behind a failure. The decision is taken under the lock but acted on after
        // its release, because settle_closed_run takes the same lock.
        closed = run.shared->output_closed && run.shared->events.empty();
    }
    if (closed) settle_closed_run(run, out);
    check_cap(run, out);
    return out;
}

void cancel_agent_run(AgentRun& run) {
    // A finished run is left alone, so cancelling late doesn't add a second Done.
    if (!run.finished) stop_agent_run(run, "cancelled");
}

// Doesn't check whether the run has finished; its callers here do so first. The event waits in the
// pending list for a poll to fetch it.
void stop_agent_run(AgentRun& run, std::string reason) {
    kill_agent_process(run);
    run.finished = true;
    run.pending.push_back(failed_done(run, std::move(reason)));
}

void kill_agent_process(AgentRun& run) { run.child.kill_group(); }

void discard_agent_run(AgentRun& run) {
    kill_agent_process(run);
    for (const fs::path& file : run.temp_files) {
        std::error_code ec;
        fs::remove(file, ec);
    }
    // Emptied so that the destructor doesn't try to remove the same files again.
    run.temp_files.clear();
    if (run.shared) {
        std::lock_guard guard(run.shared->lock);
        run.shared->receiver_gone = true;
        run.shared->events.clear();
    }
    // Comes after the guarded block on purpose: dropping the last reference destroys the lock,
    // which must not be held at that moment. Later polls find no shared state and return early.
    run.shared.reset();
    run.finished = true;
}

}  // namespace dravo::agent
