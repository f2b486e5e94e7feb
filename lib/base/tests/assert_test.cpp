// The invariant macro: a false condition aborts with its text where asserts are on, and is
// never evaluated where they are off.

#include "lib/base/assert.h"

#include <gtest/gtest.h>

namespace {

TEST(Assert, HoldsSilentlyAndFailsWithItsText) {
    int calls = 0;
    auto count = [&] { return ++calls > 0; };
    TOVLEN_ASSERT(count(), "a true condition passes");
#if defined(TOVLEN_ASSERTS)
    EXPECT_EQ(calls, 1);
    EXPECT_DEATH(
        TOVLEN_ASSERT(calls == 0, "calls start at zero"),
        "assertion failed: calls == 0: calls start at zero \\(.*assert_test.cpp:[0-9]+\\)");
#else
    EXPECT_EQ(calls, 0);
#endif
}

}  // namespace
