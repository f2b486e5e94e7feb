// The agent checks with the probe as their playtest, on fixture folders: a calm game passes,
// a game whose script keeps failing does not.

#include "dravo/dravo-server/mcp_thread/agent_playtest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dravo::server {
namespace {

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-playtest/tests/fixtures" / name;
}

TEST(AgentPlaytest, TheProbeGivesTheChecksTheirVerdict) {
    AgentCheckCalls calls;
    calls.check_package_scripts = [](const std::filesystem::path&, const luau::HeapLane*) {
        return std::vector<std::string>{"warning: a small thing"};
    };
    calls = with_probe_playtest(std::move(calls));
    const Verdict calm = run_agent_checks(fixture("calm"), calls, nullptr);
    EXPECT_TRUE(calm.passed) << calm.report;
    EXPECT_EQ(calm.report.rfind(
                  "validate:\nwarning: a small thing\nplaytest:\nplaytest passed: 4800 ticks;", 0),
              0u)
        << calm.report;
    const Verdict failing = run_agent_checks(fixture("play"), calls, nullptr);
    EXPECT_FALSE(failing.passed);
    EXPECT_NE(failing.report.find("\nerror: main: Runtime: main:17: the fifth second is over"),
              std::string::npos)
        << failing.report;
}

}  // namespace
}  // namespace dravo::server
