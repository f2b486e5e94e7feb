/*
 * Drives whole runs against the fake agent program and checks what comes back and what is left
 * behind. A test writes a script, starts a run, polls it until its last event is a `Done`, then
 * looks at the events, at what the fake wrote under "rec", or at which processes still live. The
 * script has to be in place before the start, and checks on a run's temporary files have to come
 * before the discard, which deletes them. The last two tests call plain functions and start no
 * process.
 */
#include "dravo/dravo-agent/run/agent_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "dravo/dravo-agent/run/tests/run_fixture.h"

namespace dravo::agent {
namespace {

using testing::FakeAgent;
using testing::poll_until_done;
using testing::process_gone;
namespace fs = std::filesystem;

// Blank lines inside the text are kept as empty entries, but a closing line feed adds none:
// "a\n\nb\n" gives three entries. The argument checks rely on this, since an empty argument is
// recorded as a blank line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The reference points into `events` or at the static fallback, so callers keep the vector in a
// named variable while they use it. The fallback lets a check on a run without a `Done` fail as a
// plain expectation instead of throwing from `std::get`.
const run_event::Done& last_done(const std::vector<RunEvent>& events) {
    static const run_event::Done none;
    if (events.empty() || !std::holds_alternative<run_event::Done>(events.back())) return none;
    return std::get<run_event::Done>(events.back());
}

// Sets a variable for one test and puts the old value back.
struct ScopedEnv {
    std::string name;
    // Empty when the variable was not set, so that the destructor removes it again instead of
    // leaving it set to an empty text.
    std::optional<std::string> old;
    // A null `value` removes the variable for the test. The old value is copied before the change,
    // because the text `getenv` points at may not outlive `setenv`.
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* was = std::getenv(name.c_str())) old = was;
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests in the same process see
    // the old environment.
    ~ScopedEnv() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(AgentRun, TheProgramGetsItsArgumentsFilesEnvironmentAndTask) {
    FakeAgent fake("");
    const std::string rec = (fake.dir.path() / "rec").string();
    fake.dir.write(
        "script",
        "record " + rec +
            "\n"
            "out {\"type\":\"system\",\"subtype\":\"init\",\"session_id\":\"s1\"}\n"
            "out not json\n"
            "out "
            "{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"hi\"},"
            "{\"type\":\"tool_use\",\"name\":\"mcp__tovlen__look\",\"input\":{\"n\":1}}]}}\n"
            "out "
            "{\"type\":\"result\",\"subtype\":\"success\",\"session_id\":\"s2\",\"num_turns\":2}"
            "\n");
    // Set in this process but on no allow-list, so it must not show up in the environment the fake
    // records.
    ScopedEnv server_secret("TOVLEN_TEST_SERVER_SECRET", "host-token");
    // An allowed name, which the empty value in the pairs given to `start` must take away again.
    ScopedEnv api_key("ANTHROPIC_API_KEY", "k1");
    ScopedEnv locale("LC_ALL", "C.UTF-8");
    // The task has a line feed in its middle and none at its end; "rec/stdin" is later compared
    // with it byte for byte.
    auto run = fake.start("build a tower\nplease",
                          {{"ANTHROPIC_BASE_URL", "http://proxy"}, {"ANTHROPIC_API_KEY", ""}});
    ASSERT_TRUE(run) << run.error();
    const auto events = poll_until_done(*run);
    // Five printed lines would be too simple a count: the init line gives one event, "not json"
    // none, the assistant line two (text and tool), and the result line one, which makes four.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<run_event::Session>(events[0]).id, "s1");
    EXPECT_EQ(std::get<run_event::Text>(events[1]).text, "hi");
    EXPECT_EQ(std::get<run_event::Tool>(events[2]).name, "mcp__tovlen__look");
    EXPECT_TRUE(last_done(events).ok);
    EXPECT_EQ(run->session_id, "s1");  // a result line's id does not replace the stream's
    // Once `Done` has been handed out, further polls give nothing.
    EXPECT_TRUE(poll_agent_run(*run).empty());

    // The backend's own files come first and the prompt file last. The run number check in the
    // next test relies on the prompt being last.
    ASSERT_EQ(run->temp_files.size(), 2u);
    const fs::path mcp_file = run->temp_files[0];
    const fs::path prompt_file = run->temp_files[1];
    EXPECT_EQ(mcp_file.extension(), ".json");
    EXPECT_EQ(prompt_file.extension(), ".md");
    EXPECT_TRUE(prompt_file.filename().string().starts_with("tovlen-agent-" +
                                                            std::to_string(::getpid()) + "-"));
    // The mode is compared whole, so any right for the group or for others fails the test.
    struct stat st {};
    ASSERT_EQ(::stat(prompt_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // One entry per argument after the script path. Index 5 is the value after "--model", 7 the
    // prompt file, 10 the MCP configuration, and 12 the empty value after "--setting-sources",
    // which must arrive as an argument of its own.
    const auto args = lines_of(fake.read("rec/args"));
    ASSERT_EQ(args.size(), 17u);
    EXPECT_EQ(args[5], "sonnet");
    EXPECT_EQ(args[7], prompt_file.string());
    EXPECT_EQ(args[10], mcp_file.string());
    EXPECT_EQ(args[12], "");
    EXPECT_EQ(fake.read("rec/cwd"), (fs::temp_directory_path() / "tovlen-agent").string());
    EXPECT_EQ(fake.read("rec/stdin"), "build a tower\nplease");
    // The fixed rules come first, then a blank line, then the text of the route's prompt file,
    // which the fixture wrote as "prompts/edit.md".
    EXPECT_EQ(fake.read("rec/prompt"), std::string(BUILDER_RULES) + "\n\nEdit the game.");
    EXPECT_EQ(
        fake.read("rec/mcp"),
        R"({"mcpServers":{"tovlen":{"type":"http","url":"http://127.0.0.1:9/mcp/secretpath"}}})");
    const auto env = lines_of(fake.read("rec/env"));
    auto has = [&](std::string_view pair) {
        return std::find(env.begin(), env.end(), pair) != env.end();
    };
    EXPECT_TRUE(has("ANTHROPIC_BASE_URL=http://proxy"));
    EXPECT_TRUE(has("LC_ALL=C.UTF-8"));
    // The "=" in each prefix ties the check to the whole name, so a longer name with the same
    // start would not trip it.
    for (const std::string& entry : env) {
        EXPECT_FALSE(entry.starts_with("TOVLEN_TEST_SERVER_SECRET=")) << entry;
        EXPECT_FALSE(entry.starts_with("ANTHROPIC_API_KEY=")) << entry;
    }
    // Its own streams, its script and the folder it lists: no descriptor of ours leaked.
    EXPECT_EQ(lines_of(fake.read("rec/fds")), (std::vector<std::string>{"0", "1", "2", "3", "4"}));

    // Both files outlive the `Done` and go only here.
    discard_agent_run(*run);
    EXPECT_FALSE(fs::exists(prompt_file));
    EXPECT_FALSE(fs::exists(mcp_file));
}

TEST(AgentRun, MessagesBackendPassesTheEndpointInItsEnvironment) {
    FakeAgent fake("", AgentBackend::Messages);
    const std::string rec = (fake.dir.path() / "rec").string();
    // Replaces the empty script from the constructor, because the record path is known only once
    // the fixture's folder exists.
    fake.dir.write("script",
                   "record " + rec + "\nout {\"type\":\"result\",\"subtype\":\"success\"}\n");
    auto first = fake.start();
    ASSERT_TRUE(first) << first.error();
    poll_until_done(*first);
    const auto args = lines_of(fake.read("rec/args"));
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[2], "--system-prompt-file");
    const auto env = lines_of(fake.read("rec/env"));
    // This backend writes no configuration file, so the environment is the way the endpoint
    // reaches the program.
    EXPECT_NE(std::find(env.begin(), env.end(), "TOVLEN_MCP_URL=http://127.0.0.1:9/mcp/secretpath"),
              env.end());
    // Run numbers grow by one per start.
    auto second = fake.start();
    ASSERT_TRUE(second) << second.error();
    // Takes the digits after the last "-" of the prompt file's stem: "tovlen-agent-812-7" gives 7.
    // The names are filled in by the start itself, so the second run needs no polling first.
    auto number = [](const AgentRun& run) {
        const std::string name = run.temp_files.back().stem().string();
        return std::stoul(name.substr(name.rfind('-') + 1));
    };
    EXPECT_EQ(number(*second), number(*first) + 1);
    discard_agent_run(*first);
    discard_agent_run(*second);
}

TEST(AgentRun, EachWayARunEndsHasItsText) {
    struct Case {
        const char* name;
        std::string script;
        std::string error;
        // Long enough not to matter for the other cases; only the last one lowers it, to 1 s.
        int cap_secs = 60;
    };
    const std::string result = "out {\"type\":\"result\",\"subtype\":\"success\"}\n";
    // Without a result line, the error is the first non-blank line of standard error, trimmed and
    // cut to 200 characters, and otherwise the exit code. So "it broke" wins over exit code 2.
    // "Some(n)" is a program that ended by itself, "None" one that was still running when its
    // output ended. A success line settles the run, so exit code 3 after it changes nothing.
    const Case cases[] = {
        {"exit code", "exit 1\n", "the agent exited (code Some(1))"},
        {"no result", "out {\"type\":\"user\"}\n", "the agent exited (code Some(0))"},
        {"error line", "err \nerr    \nerr it broke\r\nexit 2\n", "it broke"},
        {"secrets masked", "err token tok-123 at http://127.0.0.1:9/mcp/secretpath\nexit 1\n",
         "token *** at http://127.0.0.1:9/mcp/***"},
        {"long line cut", "err " + std::string(300, 'x') + "\nexit 1\n", std::string(200, 'x')},
        // Reading ends at the bad line: the results written after it, until the reader has
        // closed its end however slowly, meet a closed pipe.
        {"bad utf-8 ends the output",
         "bytes ff0a\nstream 60000 1000 {\"type\":\"result\",\"subtype\":\"success\"}\n",
         "the agent exited (code None)"},
        {"result then stops reading", result + "out {\"type\":\"assistant\"}\nexit 3\n", ""},
        {"output closed, still running", "close-out\nsleep 60000\n",
         "the agent exited (code None)"},
        {"run cap", "sleep 60000\n", "the run took longer than 1 s", 1},
    };
    for (const Case& c : cases) {
        FakeAgent fake(c.script);
        fake.config.run_cap = std::chrono::seconds(c.cap_secs);
        // The value of this pair is what the masking case expects as "***"; the last part of the
        // endpoint's path is masked in the same way.
        auto run = fake.start("t", {{"ANTHROPIC_AUTH_TOKEN", "tok-123"}});
        ASSERT_TRUE(run) << run.error();
        const auto events = poll_until_done(*run);
        const run_event::Done& done = last_done(events);
        // An empty expected text stands for no error, and the next check then asks for `ok` to be
        // true.
        EXPECT_EQ(done.error.value_or(""), c.error) << c.name;
        EXPECT_EQ(done.ok, c.error.empty()) << c.name;
        EXPECT_TRUE(poll_agent_run(*run).empty()) << c.name;
        discard_agent_run(*run);
    }
}

TEST(AgentRun, CancelAndDiscardEndTheWholeGroup) {
    FakeAgent fake("");
    const std::string pid_file = (fake.dir.path() / "grandchild").string();
    // The grandchild is started before the init line is printed, and its id is written by the fake
    // itself.
    fake.dir.write("script", "child " + pid_file +
                                 "\nout {\"type\":\"system\",\"subtype\":\"init\"}\nsleep 60000\n");
    auto run = fake.start();
    ASSERT_TRUE(run) << run.error();
    // `start` may return before the script has got this far. A file that does not exist yet reads
    // as empty text, so the loop covers both states.
    while (fake.read("grandchild").empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t grandchild = std::stoi(fake.read("grandchild"));
    const pid_t child = run->child.pid();
    cancel_agent_run(*run);
    // Exactly one event: the session line the program may have printed by now is not delivered
    // once the run is cancelled.
    const auto events = poll_agent_run(*run);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(last_done(events).error, "cancelled");
    EXPECT_FALSE(last_done(events).ok);
    // A second cancel must not produce a second `Done`.
    cancel_agent_run(*run);
    EXPECT_TRUE(poll_agent_run(*run).empty());
    // A process that has ended but was not yet waited for still answers signal 0, so for the
    // direct child this check also proves that it was reaped.
    EXPECT_TRUE(process_gone(grandchild));
    EXPECT_TRUE(process_gone(child));
    discard_agent_run(*run);

    // After a result line the program may linger: discarding ends it and its group too.
    fake.dir.write("script",
                   "child " + pid_file +
                       "2\nout {\"type\":\"result\",\"subtype\":\"success\"}\nsleep 60000\n");
    auto done = fake.start();
    ASSERT_TRUE(done) << done.error();
    poll_until_done(*done);
    const pid_t lingering = done->child.pid();
    // Needs no waiting loop: the script writes this id before the result line, and the `Done` has
    // already been seen.
    const pid_t second = std::stoi(fake.read("grandchild2"));
    discard_agent_run(*done);
    EXPECT_TRUE(process_gone(second));
    EXPECT_TRUE(process_gone(lingering));
}

// A process that leaves the program's group and loses its parent is ended with the run: when
// the run is cancelled, and when the program exits first and the run is discarded later.
TEST(AgentRun, CancelAndDiscardEndADetachedDescendant) {
    FakeAgent fake("");
    const std::string pid_file = (fake.dir.path() / "detached").string();
    fake.dir.write("script", "detached " + pid_file +
                                 "\nout {\"type\":\"system\",\"subtype\":\"init\"}\nsleep 60000\n");
    auto run = fake.start();
    ASSERT_TRUE(run) << run.error();
    while (fake.read("detached").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The fake renames the finished file into place, so as soon as it can be read it holds the
    // whole id.
    const pid_t detached = std::stoi(fake.read("detached"));
    // No poll has run before this cancel, so the detached process must be found without one.
    cancel_agent_run(*run);
    EXPECT_TRUE(process_gone(detached));
    discard_agent_run(*run);

    // The program ends by itself after a poll saw its tree; the discard still reaches the
    // process it left behind.
    const std::string go = (fake.dir.path() / "go").string();
    // "await" holds the program open until the test creates "go", which guarantees that the poll
    // below happens while the program is still alive.
    fake.dir.write("script", "detached " + pid_file + "2\nawait " + go + "\n");
    auto ended = fake.start();
    ASSERT_TRUE(ended) << ended.error();
    while (fake.read("detached2").empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t left = std::stoi(fake.read("detached2"));
    poll_agent_run(*ended);
    // Lets the script reach its end. There is no result line, so the run ends with an error
    // `Done`, which does not matter here.
    fake.dir.write("go", "");
    poll_until_done(*ended);
    discard_agent_run(*ended);
    EXPECT_TRUE(process_gone(left));
}

TEST(AgentRun, StartFailures) {
    FakeAgent fake("");
    // The fixture writes only "edit.md", so this route's prompt file is missing and the start
    // fails on reading it.
    auto route = builtin_route(RouteKind::Fix);
    auto no_prompt = start_agent_run(fake.config, route, "t", std::nullopt, "u", {});
    ASSERT_FALSE(no_prompt);
    EXPECT_TRUE(no_prompt.error().starts_with("prompt fix.md: ")) << no_prompt.error();

    fake.config.command.clear();
    auto empty = fake.start();
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "no agent command");

    // A program that cannot be found is reported by the start itself, with the system's error
    // text, and not as a later event.
    fake.config.command = {"no-such-agent-program"};
    auto missing = fake.start();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "could not start the agent (no-such-agent-program): No such file or directory");

    // A working folder others may write to is refused.
    ScopedEnv temp("TMPDIR", fake.dir.path().c_str());
    // A working command again, so that the folder is the only thing left that can fail.
    fake.config.command = {FAKE_AGENT, (fake.dir.path() / "script").string()};
    fs::create_directories(fake.dir.path() / "tovlen-agent");
    // Set in a separate step because the umask would take rights away from a folder at its
    // creation.
    fs::permissions(fake.dir.path() / "tovlen-agent", fs::perms::all);
    auto shared = fake.start();
    ASSERT_FALSE(shared);
    EXPECT_EQ(shared.error(), "agent folder: " + (fake.dir.path() / "tovlen-agent").string() +
                                  " is not a private folder of this user");
    fs::remove(fake.dir.path() / "tovlen-agent");
    // The link leads to a folder of this same user, and the start must still refuse it. The real
    // folder had to go first, as a link cannot take a name in use.
    fs::create_directory_symlink(fake.dir.path(), fake.dir.path() / "tovlen-agent");
    EXPECT_FALSE(fake.start());
    // A link planted at a run's file name is replaced, never written through.
    fs::remove(fake.dir.path() / "tovlen-agent");
}

TEST(AgentRun, CapAndEndpointTexts) {
    EXPECT_EQ(cap_text(std::chrono::seconds(59)), "59 s");
    EXPECT_EQ(cap_text(std::chrono::seconds(60)), "1 min");
    EXPECT_EQ(cap_text(std::chrono::seconds(90)), "1 min");
    EXPECT_EQ(cap_text(std::chrono::seconds(900)), "15 min");
    EXPECT_EQ(mcp_url("0.0.0.0", 7000), "http://127.0.0.1:7000/mcp");
    EXPECT_EQ(mcp_url("::", 7000), "http://127.0.0.1:7000/mcp");
    EXPECT_EQ(mcp_url("::1", 7000), "http://[::1]:7000/mcp");
    EXPECT_EQ(mcp_url("10.0.0.2", 80), "http://10.0.0.2:80/mcp");
}

TEST(AgentRun, EnvironmentIsAllowListedThenChangedByThePairs) {
    const std::vector<std::string> ours = {
        "PATH=/bin",         "HOME=/h",   "SECRET=x",      "LC_CTYPE=C",
        "ANTHROPIC_MODEL=m", "TMPDIR=/t", "https_proxy=p", "TOVLEN_STUDIO_TOKEN=t"};
    // Kept entries stay in their order and the pairs follow at the end: HOME loses its old place
    // and comes back as "/other", the empty ANTHROPIC_MODEL disappears, and NEW is added although
    // it is on no list. SECRET and TOVLEN_STUDIO_TOKEN are dropped at the start.
    EXPECT_EQ(
        agent_environment(ours, {}, {{"HOME", "/other"}, {"ANTHROPIC_MODEL", ""}, {"NEW", "1"}}),
        (std::vector<std::string>{"PATH=/bin", "LC_CTYPE=C", "TMPDIR=/t", "https_proxy=p",
                                  "HOME=/other", "NEW=1"}));
    // The host names what else the program may see; names are matched whole.
    EXPECT_EQ(agent_environment(ours, {"SECRET", "TOVLEN"}, {}),
              (std::vector<std::string>{"PATH=/bin", "HOME=/h", "SECRET=x", "LC_CTYPE=C",
                                        "ANTHROPIC_MODEL=m", "TMPDIR=/t", "https_proxy=p"}));
}

}  // namespace
}  // namespace dravo::agent
