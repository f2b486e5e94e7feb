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

}  // namespace
}  // namespace dravo::script
