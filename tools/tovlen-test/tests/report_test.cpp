// The run report page: exact text of a small run, escaping, row classes, detail and shot cells.

#include "tools/tovlen-test/report.h"

#include <gtest/gtest.h>

namespace tovlen_test {
namespace {

TEST(RunReport, APassingRunWithOnlyItsResultRow) {
    // The row's fields are source, kind, shot, detail and time, so this one has no shot and its
    // last cell stays empty.
    const std::vector<TestEvent> events = {{"script", "result", std::nullopt, {{"pass", true}}, 7}};
    const std::string page = write_report_html("smoke.luau", "a & 'b'", events, std::nullopt);
    const std::string head =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>smoke.luau</title><style>";
    EXPECT_EQ(page.substr(0, head.size()), head);
    // The page is compared in two exact pieces, before and after the style rules. If the closing
    // tag is missing, find gives npos and substr throws, which fails the test.
    const std::string rest = page.substr(page.find("</style>"));
    EXPECT_EQ(rest,
              "</style></head><body>\n<h1>smoke.luau</h1>\n"
              "<div class=\"banner pass\">PASS</div>\n"
              "<table>\n<tr><th>time</th><th>source</th><th>kind</th><th>detail</th><th>shot</th>"
              "</tr>\n"
              "<tr><td>7</td><td>script</td><td>result</td><td class=\"detail\">"
              "{&quot;pass&quot;:true}</td><td></td></tr>\n"
              "</table>\n<h2>Script</h2>\n<pre>a &amp; &#39;b&#39;</pre>\n</body></html>\n");
    // What lies between the two pieces is checked by its length alone, so an edit to the style
    // rules that changes their byte count must change 534 too.
    EXPECT_EQ(page.size() - rest.size() - head.size(), 534u) << "the style sheet";
}

TEST(RunReport, RowsShowTheirClassDetailAndShot) {
    // The third expect row has no pass member and still has to come out as a failure. A null
    // detail leaves its cell empty, while a string detail is shown as JSON, with its quotes.
    const std::vector<TestEvent> events = {
        {"script", "expect", std::nullopt, {{"pass", true}}, 1},
        {"script", "expect", std::nullopt, {{"pass", false}}, 2},
        {"script", "expect", std::nullopt, {{"x", 1}}, 3},
        {"s", "null", std::nullopt, nlohmann::json(nullptr), 4},
        {"s", "text", std::nullopt, nlohmann::json("q"), 5},
        {"player 1", "screenshot", "0001-player_1-tick.png", nlohmann::json::object(), 6},
    };
    // A failure text turns the banner to FAIL. This one is markup itself, so it also tests the
    // escaping.
    const std::string page = write_report_html("t", "", events, "<script>x</script>");
    // Each part is searched for on its own, so their order in the page is not checked here.
    for (const char* part : {
             "<div class=\"banner fail\">FAIL: &lt;script&gt;x&lt;/script&gt;</div>",
             "<tr class=\"expect pass\"><td>1</td>",
             "<tr class=\"expect fail\"><td>2</td>",
             "<tr class=\"expect fail\"><td>3</td>",
             "<td>null</td><td class=\"detail\"></td><td></td></tr>",
             "<td class=\"detail\">&quot;q&quot;</td>",
             "<td><a href=\"shots/0001-player_1-tick.png\"><img "
             "src=\"shots/0001-player_1-tick.png\" "
             "alt=\"0001-player_1-tick.png\"></a></td>",
         }) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace tovlen_test
