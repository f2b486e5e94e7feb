// The host a request names: one Host field read as an authority, an absolute-form target's own
// host in its place, and the faults that get 400.

#include "lib/http/host_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace http {
namespace {

// Each row expects either a fault or the name and port read from the text. The name comes back as
// written: letter case is kept and the brackets stay part of an IPv6 name. A port is judged by its
// value and not by its digit count, so "0080" reads as 80 and "000065535" as 65535, while
// "0065536" is refused.
TEST(HostRule, AuthoritiesAreReadOrRefusedByTheirGrammar) {
    struct Case {
        std::string text;
        // Empty when the text must parse. When it is set, the row's name and port are not looked
        // at.
        std::optional<HostFault> fault;
        std::string name;
        std::optional<std::uint16_t> port;
    };
    // Empty text is a sound authority with an empty name, yet ":80" is malformed. A tab or a byte
    // above ASCII gives `encoding`, while a plain space gives `malformed`. In "exa\xffmple" the
    // escape ends before the m, which is no hex digit.
    const Case cases[] = {
        {"localhost", {}, "localhost", {}},
        {"LocalHost:8080", {}, "LocalHost", 8080},
        {"127.0.0.1:65535", {}, "127.0.0.1", 65535},
        {"[::1]:1", {}, "[::1]", 1},
        {"[::1]", {}, "[::1]", {}},
        {"127.0.0.1:0080", {}, "127.0.0.1", 80},
        {"127.0.0.1:000065535", {}, "127.0.0.1", 65535},
        {"127.0.0.1:0", {}, "127.0.0.1", 0},
        {"", {}, "", {}},
        {"localhost:99999", HostFault::malformed, "", {}},
        {"localhost:65536", HostFault::malformed, "", {}},
        {"localhost:123456", HostFault::malformed, "", {}},
        {"localhost:0065536", HostFault::malformed, "", {}},
        {"localhost:99999999999999999999", HostFault::malformed, "", {}},
        {"localhost:", HostFault::malformed, "", {}},
        {"localhost:80x", HostFault::malformed, "", {}},
        {"localhost:-1", HostFault::malformed, "", {}},
        {"localhost:80:80", HostFault::malformed, "", {}},
        {":80", HostFault::malformed, "", {}},
        {"user@localhost", HostFault::malformed, "", {}},
        {"local host", HostFault::malformed, "", {}},
        {"localhost/x", HostFault::malformed, "", {}},
        {"[::1", HostFault::malformed, "", {}},
        {"[]:80", HostFault::malformed, "", {}},
        {"[::1]x", HostFault::malformed, "", {}},
        {"[::g]", HostFault::malformed, "", {}},
        {"exa\xffmple", HostFault::encoding, "", {}},
        {"exa\tmple", HostFault::encoding, "", {}},
    };
    for (const Case& c : cases) {
        const auto read = parse_authority(c.text);
        if (c.fault) {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error(), *c.fault) << c.text;
            // A refused row holds no value, so the checks below must not dereference it.
            continue;
        }
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(read->name, c.name) << c.text;
        EXPECT_EQ(read->port, c.port) << c.text;
    }
}

TEST(HostRule, ARequestNamesOneHostAndAnAbsoluteTargetNamesItsOwn) {
    struct Case {
        // One element for each Host field; an empty list stands for a request without one.
        std::vector<std::string_view> hosts;
        std::string_view target;
        std::optional<HostFault> fault;
        std::string_view host;
    };
    // Repetition is judged by the number of fields, so two equal hosts are refused like two
    // different ones.
    const Case cases[] = {
        {{"127.0.0.1:8080"}, "/", {}, "127.0.0.1:8080"},
        {{}, "/", HostFault::missing, ""},
        {{"127.0.0.1:8080", "evil.example"}, "/", HostFault::repeated, ""},
        {{"127.0.0.1:8080", "127.0.0.1:8080"}, "/", HostFault::repeated, ""},
        {{"localhost:99999"}, "/", HostFault::malformed, ""},
        {{"127.0.0.1:8080"}, "http://evil.example/", {}, "evil.example"},
        {{"127.0.0.1:8080"}, "HTTP://evil.example:8080?x=1", {}, "evil.example:8080"},
        {{"127.0.0.1:8080"}, "ws://localhost:8080/page", {}, "localhost:8080"},
        {{"127.0.0.1:8080"}, "http://user@localhost:8080/", HostFault::malformed, ""},
        {{"127.0.0.1:8080"}, "http://localhost:99999/", HostFault::malformed, ""},
        // The Host field must still be sound when the target names the host.
        {{"a b"}, "http://localhost/", HostFault::malformed, ""},
        // Neither an origin-form target nor a relative one names a host.
        {{"127.0.0.1:8080"}, "/http://evil.example/", {}, "127.0.0.1:8080"},
        {{"127.0.0.1:8080"}, "*", {}, "127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
        const auto host = request_host(c.hosts, c.target);
        if (c.fault) {
            ASSERT_FALSE(host) << c.target;
            EXPECT_EQ(host.error(), *c.fault) << c.target;
            continue;
        }
        ASSERT_TRUE(host) << c.target;
        EXPECT_EQ(*host, c.host) << c.target;
    }
}

TEST(HostRule, AnAbsoluteTargetIsRoutedByItsPath) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/app.js?v=1", "/app.js?v=1"},
        {"http://localhost:8080/app.js?v=1", "/app.js?v=1"},
        {"http://localhost:8080", "/"},
        {"http://localhost:8080?v=1", "/?v=1"},
        {"*", "*"},
    };
    for (const auto& [target, path] : cases) EXPECT_EQ(origin_form(target), path) << target;
}

// Faults are settled before the host is compared: a good Host followed by a second one gives 400,
// not 421. A host without a port passes, a different port does not, and an empty Host is well
// formed but names no loopback host, hence 421.
TEST(HostRule, ALoopbackListenerRefusesFaultsWith400AndOtherHostsWith421) {
    struct Case {
        std::vector<std::string_view> hosts;
        std::string_view target;
        // Empty when the request may go on to the router.
        std::optional<unsigned> refusal;
    };
    const Case cases[] = {
        {{"127.0.0.1:8080"}, "/", {}},
        {{"localhost"}, "/", {}},
        {{"127.0.0.1:8080"}, "http://[::1]:8080/", {}},
        {{"127.0.0.1:8080", "evil.example"}, "/", 400},
        {{}, "/", 400},
        {{"localhost:99999"}, "/", 400},
        {{"127.0.0.1:8080"}, "http://evil.example/", 421},
        {{"evil.example"}, "/", 421},
        {{"127.0.0.1:8081"}, "/", 421},
        {{""}, "/", 421},
    };
    for (const Case& c : cases) {
        // The 8080 is the listener's port. Comparing whole optionals makes both a missing and an
        // unexpected refusal fail; the message prints "-" for an empty list, where front() would
        // be undefined.
        EXPECT_EQ(loopback_refusal(c.hosts, c.target, 8080), c.refusal)
            << (c.hosts.empty() ? "-" : c.hosts.front()) << " " << c.target;
    }
}

}  // namespace
}  // namespace http
