/*
 * Builds the HTML page of one run as a single string and leaves writing it to the caller.
 * write_report_html appends top to bottom: head and banner, one table row for each event in the
 * order given, then the script's source. Text that comes from the run goes through html_escape on
 * its way into the markup, so script output cannot break the page's structure.
 */
#include "tools/tovlen-test/report.h"

#include <fmt/format.h>

namespace tovlen_test {
namespace {

// Goes into the page as an fmt argument, not as part of the format string, so its braces need no
// doubling.
constexpr std::string_view style =
    "body{font-family:sans-serif;margin:1.5em}.banner{padding:.6em 1em;font-size:1.3em;"
    "font-weight:bold;border-radius:4px}.banner.pass{background:#c8f0c8}.banner.fail{"
    "background:#f4c0c0}table{border-collapse:collapse;width:100%}th,td{border:1px solid #ccc;"
    "padding:.25em .5em;text-align:left;vertical-align:top}td.detail{font-family:monospace;"
    "white-space:pre-wrap;word-break:break-word}tr.expect.pass{background:#e2f6e2}"
    "tr.expect.fail{background:#fbdada}img{max-width:160px;max-height:100px}pre{background:"
    "#f4f4f4;padding:1em;overflow:auto}";

}  // namespace

// Works in one pass over the input, so the & of an entity it has just written is not escaped
// again: `a<b&c` gives `a&lt;b&amp;c`. Both quote characters are covered because the result is
// also used inside attributes.
std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string write_report_html(std::string_view file_name, std::string_view source,
                              const std::vector<TestEvent>& events,
                              const std::optional<std::string>& failure) {
    const std::string title = html_escape(file_name);
    std::string page = fmt::format(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{0}</title><style>{1}"
        "</style></head><body>\n<h1>{0}</h1>\n",
        title, style);
    if (failure) {
        page += fmt::format("<div class=\"banner fail\">FAIL: {}</div>\n", html_escape(*failure));
    } else {
        page += "<div class=\"banner pass\">PASS</div>\n";
    }
    page +=
        "<table>\n<tr><th>time</th><th>source</th><th>kind</th><th>detail</th><th>shot</th>"
        "</tr>\n";
    for (const TestEvent& event : events) {
        std::string row_class;
        // An expectation passes only with a boolean `pass` that is true; a missing or non-boolean
        // one shows as failed. contains comes before the subscript because the event is const, and
        // a const lookup of a missing key is not allowed.
        if (event.kind == "expect") {
            const bool pass = event.detail.is_object() && event.detail.contains("pass") &&
                              event.detail["pass"].is_boolean() && event.detail["pass"].get<bool>();
            row_class = pass ? " class=\"expect pass\"" : " class=\"expect fail\"";
        }
        // A null detail leaves the cell empty instead of showing the word null. The replace
        // handler puts a substitute character for invalid UTF-8, where the default would throw and
        // lose the report.
        const std::string detail =
            event.detail.is_null() ? std::string()
                                   : html_escape(event.detail.dump(
                                         -1, ' ', false, nlohmann::json::error_handler_t::replace));
        // The link is relative, so the page must stay beside the shots folder.
        std::string shot;
        if (event.shot) {
            shot = fmt::format("<a href=\"shots/{0}\"><img src=\"shots/{0}\" alt=\"{0}\"></a>",
                               html_escape(*event.shot));
        }
        page += fmt::format(
            "<tr{}><td>{}</td><td>{}</td><td>{}</td><td class=\"detail\">{}</td><td>{}</td></tr>\n",
            row_class, event.t_ms, html_escape(event.source), html_escape(event.kind), detail,
            shot);
    }
    page += fmt::format("</table>\n<h2>Script</h2>\n<pre>{}</pre>\n</body></html>\n",
                        html_escape(source));
    return page;
}

}  // namespace tovlen_test
