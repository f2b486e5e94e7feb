#pragma once
// Runs of the fake agent program for tests: a configuration whose command is the fake with a
// script, a prompt folder, and polling until a run is done.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "dravo/dravo-agent/config/tests/temp_folder.h"
#include "dravo/dravo-agent/run/agent_run.h"

namespace dravo::agent::testing {

/// A test folder with "prompts/edit.md" and a configuration running the fake with `script`.
struct FakeAgent {
    TempFolder dir;
    AgentConfig config = default_agent_config();

    explicit FakeAgent(const std::string& script, AgentBackend backend = AgentBackend::Claude) {
        dir.write("prompts/edit.md", "Edit the game.");
        config.prompts_dir = dir.path() / "prompts";
        config.backend = backend;
        config.command = {FAKE_AGENT, dir.write("script", script).string()};
    }

    std::expected<AgentRun, std::string> start(
        std::string_view task = "do it",
        std::vector<std::pair<std::string, std::string>> env = {}) {
        return start_agent_run(config, builtin_route(RouteKind::Edit), task, std::nullopt,
                               "http://127.0.0.1:9/mcp/secretpath", env);
    }

    std::string read(const std::string& relative) const {
        std::ifstream in(dir.path() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

/// Polls until a `Done` comes (or 20 s pass) and gives every event seen.
inline std::vector<RunEvent> poll_until_done(AgentRun& run) {
    std::vector<RunEvent> all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        for (RunEvent& event : poll_agent_run(run)) all.push_back(std::move(event));
        if (!all.empty() && std::holds_alternative<run_event::Done>(all.back())) return all;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the run did not end";
    return all;
}

/// Whether process `pid` is gone within a few seconds.
inline bool process_gone(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace dravo::agent::testing
