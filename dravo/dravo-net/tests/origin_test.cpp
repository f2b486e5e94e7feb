#include "dravo/dravo-net/origin.h"

#include <gtest/gtest.h>

namespace dravo::net {
namespace {

TEST(Origin, LoopbackPagesAreTrustedEverythingElseIsForeign) {
    struct Case {
        std::optional<std::string_view> origin;
        bool foreign;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {"http://localhost", false},
        {"http://localhost:8080", false},
        {"https://127.0.0.1:4433", false},
        {"http://127.5.6.7", false},
        {"http://[::1]:3000", false},
        {"HTTP://LOCALHOST:80", false},
        {"https://example.org", true},
        {"http://localhost.example.org", true},
        {"http://127.0.0.1.example.org", true},
        {"http://192.168.1.2:8080", true},
        {"http://[::2]", true},
        {"null", true},
        {"file://", true},
        {"ftp://localhost", true},
        {"http://localhost:80/path", true},
        {"http://localhost:", true},
        {"http://[::1", true},
        {"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_foreign_origin(c.origin), c.foreign) << c.origin.value_or("(none)");
    }
}

}  // namespace
}  // namespace dravo::net
