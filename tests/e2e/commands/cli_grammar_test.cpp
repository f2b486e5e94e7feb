// The real binary's command-line behaviour: texts, streams and exit statuses.
#include <gtest/gtest.h>

#include "tests/e2e/support/process.h"

namespace {

using e2e::run_cli;

// Runs the command-line program as a child process and pins what a caller sees: exit status, which
// stream gets the text, and the wording. Bare invocation and usage errors share status 2 and leave
// standard output empty, while requested help exits 0 and leaves standard error empty.
TEST(CliGrammar, NoArgumentsPrintsHelpWithStatusTwo) {
    const auto r = run_cli({});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    // With a start position of 0, `rfind` can match only at the very beginning, so comparing with
    // 0 is a prefix test and the rest of the help text may change freely.
    EXPECT_EQ(r.err.rfind("Create, play, test and publish Tovlen games\n\nUsage: tovlen-cli [OPTIONS] <COMMAND>", 0), 0u)
        << r.err;
}

TEST(CliGrammar, HelpGoesToStandardOutput) {
    for (const char* flag : {"-h", "--help"}) {
        const auto r = run_cli({flag}, {.env = {{"XDG_CONFIG_HOME", "/nonexistent-for-test"}}});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.empty());
        EXPECT_NE(r.out.find("Commands:\n  init "), std::string::npos);
        EXPECT_NE(r.out.find("--config <CONFIG>  Where the login is saved; default `<config dir>/tovlen/cli.toml`"),
                  std::string::npos);
    }
}

TEST(CliGrammar, UsageErrorsExitTwoWithoutTheFailureReport) {
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    };
    // 65536 is one past the top of the allowed range, and "Blank" differs from an accepted value
    // only in case, so starter names must match exactly.
    const Case cases[] = {
        {{"frobnicate"}, "error: unrecognized subcommand 'frobnicate'"},
        {{"dev", "--port", "65536"}, "error: invalid value '65536' for '--port <PORT>': 65536 is not in 0..=65535"},
        {{"init", "--starter", "Blank"}, "error: invalid value 'Blank' for '--starter <STARTER>'"},
        {{"--config", "x"}, "error: a subcommand is required but one was not provided"},
    };
    for (const auto& c : cases) {
        const auto r = run_cli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        // Without a line feed `find` gives npos, and `substr` then compares the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
    }
    const auto starter = run_cli({"init", "--starter", "Blank"});
    EXPECT_NE(starter.err.find("[possible values: blank, prophunt, obby, sandbox, platformer-2d, topdown-2d, "
                               "rpg-2d, management-2d]"),
              std::string::npos);
}

}  // namespace
