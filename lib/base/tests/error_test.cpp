#include "lib/base/error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Error, PlainMessageHasNoCauses) {
    Error error("file not found");
    EXPECT_EQ(error.to_string(), "file not found");
    EXPECT_TRUE(error.causes().empty());
}

TEST(Error, ContextWrapsOutermostFirst) {
    Error error = Error("inner").context("middle").context("outer");
    EXPECT_EQ(error.message(), "outer");
    EXPECT_EQ(error.causes(), (std::vector<std::string>{"middle", "inner"}));
    EXPECT_EQ(error.to_string(), "outer: middle: inner");
}

TEST(Error, WithContextLeavesSuccessAlone) {
    Result<int> ok = 3;
    EXPECT_EQ(with_context(ok, "reading {}", "x").value(), 3);
    Result<int> bad = fail("no such file");
    auto wrapped = with_context(bad, "reading {}", "a.toml");
    ASSERT_FALSE(wrapped);
    EXPECT_EQ(wrapped.error().to_string(), "reading a.toml: no such file");
}

TEST(Error, FromErrnoNamesTheSystemText) {
    EXPECT_EQ(Error::from_errno("creating x", ENOENT).to_string(),
              "creating x: No such file or directory");
}

}  // namespace
}  // namespace base
