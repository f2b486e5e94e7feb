// Memory that the host's natives own stays reachable while the host lives and goes with it.
// LuaJIT keeps its heap in its own mappings, which leak checkers do not scan: C++ state held
// only from there reads as leaked. The test needs the leak checker on (CTest runs it that way
// as script_tests.leak_check); without it, it is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "dravo/dravo-script/tests/host_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVLEN_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVLEN_LEAK_CHECKER 1
#endif

#ifdef TOVLEN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace dravo::script {
namespace {

using testing::HostFixture;

bool leak_checker_on() {
#ifdef TOVLEN_LEAK_CHECKER
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* options = std::getenv(name);
        if (options && std::string_view(options).find("detect_leaks=0") != std::string_view::npos)
            return false;
    }
    return true;
#else
    return false;
#endif
}

int leaked_now() {
#ifdef TOVLEN_LEAK_CHECKER
    return __lsan_do_recoverable_leak_check();
#else
    return 0;
#endif
}

TEST(NativeMemory, StaysReachableWhileTheHostLivesAndGoesWithIt) {
    if (!leak_checker_on()) GTEST_SKIP() << "needs the leak checker";
    {
        HostFixture f;
        auto errors = f.load({{"main", R"(
            Remote.event("ping", {n = 5})
            Remote.on("ping", function() end)
            task.spawn(function() log("spawned") end)
        )"}});
        EXPECT_TRUE(errors.empty());
        f.step();
        EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: spawned"});
        EXPECT_GT(luau::owned_object_count(luau::raw_state(*f.host.lua)), 0u);
        EXPECT_EQ(leaked_now(), 0) << "with a living host";
    }
    EXPECT_EQ(leaked_now(), 0) << "after the host is gone";
}

// A host without a heap lane places its state's blocks with the C library's allocator, where the
// leak checker sees each of them: every block stays reachable from the state while it lives,
// over a run of loads of one host as a fuzzer makes them (loops that the JIT compiles, waiting
// and failing tasks, coroutines), and every block goes when it closes.
TEST(NativeMemory, AStateWithoutALaneHoldsEveryBlockReachably) {
    if (!leak_checker_on()) GTEST_SKIP() << "needs the leak checker";
    {
        ScriptHostConfig config = testing::deterministic_config();
        config.heap_lane = nullptr;
        HostFixture f(config);
        const char* loads[] = {
            "local total = 0\n"
            "for i = 1, 300 do if i % 2 == 0 then continue end total += i end\n"
            "repeat total -= 1 until total < 0\n"
            "local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b end)\n"
            "log(co(1), co(2))\n",
            "local n = 0\n"
            "task.spawn(function() while true do n += 1 task.wait(0.05) end end)\n"
            "task.delay(0.1, function() error('late') end)\n",
            "local t = {} for i = 1, 2000 do t[i] = {i, tostring(i)} end\n"
            "local s = '' for i = 1, 200 do s = s .. tostring(i) end log(#s)\n",
        };
        for (int round = 0; round < 3; ++round) {
            for (const char* source : loads) {
                f.host.scripts.clear();
                f.host.state->tasks.entries.clear();
                (void)f.load({{"main", source}});
                f.step(5);
                (void)f.take_errors();
                (void)f.take_log();
                EXPECT_EQ(leaked_now(), 0) << "round " << round << ":\n" << source;
            }
        }
    }
    EXPECT_EQ(leaked_now(), 0) << "after the host is gone";
}

}  // namespace
}  // namespace dravo::script
