// The non-owning callable view: it calls what it views (a lambda, a std::function, a mutable
// functor, a plain function) without copying it, and the null view is empty.

#include "lib/base/function_ref.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

int twice(base::FunctionRef<int(int)> f, int x) { return f(f(x)); }

int add_five(int x) { return x + 5; }

TEST(FunctionRef, CallsWhatItViewsInPlace) {
    int seen = 0;
    EXPECT_EQ(twice([&](int x) { return ++seen, x * 3; }, 2), 18);
    EXPECT_EQ(seen, 2) << "the lambda's own state, not a copy";

    const std::function<int(int)> stored = [](int x) { return x + 1; };
    EXPECT_EQ(twice(stored, 1), 3);

    struct Counter {
        int calls = 0;
        int operator()(int x) { return ++calls + x; }
    } counter;
    EXPECT_EQ(twice(counter, 0), 3);
    EXPECT_EQ(counter.calls, 2);

    const base::FunctionRef<int(int)> none = nullptr;
    EXPECT_FALSE(none);
    const base::FunctionRef<int(int)> some = stored;
    EXPECT_TRUE(some);
    const base::FunctionRef<int(int)> copy = some;
    EXPECT_EQ(copy(4), 5);

    EXPECT_EQ(twice(add_five, 1), 11) << "a plain function, kept by its pointer";
    int (*no_function)(int) = nullptr;
    EXPECT_FALSE(base::FunctionRef<int(int)>(no_function));
}

}  // namespace
