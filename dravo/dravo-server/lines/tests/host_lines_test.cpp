/*
 * Checks with a table of texts that a game's log line stays on one line and can't begin with the
 * host's own "host:" prefix.
 */
#include "dravo/dravo-server/lines/host_lines.h"

#include <gtest/gtest.h>

namespace dravo::server {
namespace {

TEST(GameLogLines, CannotPassForHostLines) {
    struct Case {
        std::string text;
        std::string out;
    } cases[] = {
        {"score 3", "score 3"},
        {"host: {\"exit\":\"idle\"}", " host: {\"exit\":\"idle\"}"},
        {"a\nhost: {\"ban\":{\"account\":1}}", "a\\nhost: {\"ban\":{\"account\":1}}"},
        {"a\r\nb", "a\\r\\nb"},
        {" host: x", " host: x"},
        {"hostile", "hostile"},
    };
    // The input is printed on failure, so the failing row can be told.
    for (const Case& c : cases) EXPECT_EQ(game_log_line(c.text), c.out) << c.text;
}

}  // namespace
}  // namespace dravo::server
