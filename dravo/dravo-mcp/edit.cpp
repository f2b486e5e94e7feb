/*
 * Sends changes to the studio and words its answers for the tools. A request carries a fresh
 * sequence number, and the reply is Applied, Rejected with a reason, or something unexpected that
 * is quoted in its debug form. Where scripts may change, the console position is taken before the
 * first change, and after it report_reload adds the reload lines printed since then. An edit of
 * several ops is no transaction: those applied before a refusal are not taken back here.
 */
#include "dravo/dravo-mcp/edit.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-mcp/tools/bodies.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "lib/json/writer.h"

namespace dravo::mcp_tools {

namespace asio = boost::asio;
namespace answer = net::studio_answer;
namespace request = net::studio_request;
using mcp::ToolResult;

namespace {

// Gives the position after the console's last line, so that a later question returns just what was
// printed since. Without an answer there is no mark and the edit goes on.
asio::awaitable<std::optional<std::uint64_t>> take_mark(ToolServer& tools) {
    auto console = co_await ask_console(tools, std::nullopt);
    if (!console) co_return std::nullopt;
    co_return console->next;
}

// Waits a moment for the reload, then appends the reload lines printed since `mark`.
asio::awaitable<void> report_reload(ToolServer& tools, std::optional<std::uint64_t> mark,
                                    ToolResult& result) {
    asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::milliseconds(200));
    // With as_tuple a cancelled wait comes back as an error code and does not throw, so the answer
    // of an edit already made is not lost.
    co_await pause.async_wait(asio::as_tuple(asio::use_awaitable));
    auto console = co_await ask_console(tools, mark);
    if (!console) co_return;
    // `result` must already hold a text item: at(0) throws on empty content. When the console does
    // not answer, the return above leaves the result as it was.
    std::string text = result.content.at(0)["text"].get<std::string>();
    for (const std::string& line : console->lines) {
        const ReloadLine kind = classify_reload_line(line);
        if (!kind.shown) continue;
        text += "\n" + line;
        if (kind.error) result.is_error = true;
    }
    result.content.at(0)["text"] = text;
}

}  // namespace

// A failure is always shown as well. "reload failed" and "script error" count anywhere in the
// line, "error:" only at its start; "reloaded scripts" is shown without making an error, and other
// lines are dropped.
ReloadLine classify_reload_line(std::string_view line) {
    const bool failed = line.find("reload failed") != std::string_view::npos ||
                        line.find("script error") != std::string_view::npos ||
                        line.starts_with("error:");
    return ReloadLine{failed || line.find("reloaded scripts") != std::string_view::npos, failed};
}

asio::awaitable<ToolResult> apply_ops(ToolServer& tools, const std::vector<json::Value>& ops) {
    std::vector<studio::StudioOp> read;
    bool scripts = false;
    // The whole list is read before anything is sent, so an op that can't be read at position 3
    // leaves the document untouched.
    for (std::size_t i = 0; i < ops.size(); ++i) {
        std::string text;
        json::write_value(text, ops[i]);
        auto op = studio::op_from_json(text);
        if (!op) co_return ToolResult::text(fmt::format("op {} is not a studio op: {}", i, op.error()), true);
        scripts = scripts || std::holds_alternative<studio::op::SetScript>(*op);
        read.push_back(std::move(*op));
    }
    if (read.empty()) co_return ToolResult::text("no ops given", true);
    const auto mark = co_await take_mark(tools);
    std::size_t applied = 0;
    ToolResult result;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::uint32_t seq = next_seq(tools);
        // Named first: g++ 12 may destroy a temporary of a co_await expression twice.
        net::StudioRequest op = request::Op{seq, studio::op_to_json(read[i])};
        auto reply = co_await ask_studio(tools, std::move(op));
        if (!reply) co_return ToolResult::text(reply.error(), true);
        if (std::holds_alternative<answer::Applied>(*reply)) {
            ++applied;
            continue;
        }
        if (const auto* rejected = std::get_if<answer::Rejected>(&*reply)) {
            // The position counts from 0 and equals the number applied: with five ops and the
            // third refused, the text says "applied 2 of 5 ops; op 2 was refused".
            result = ToolResult::text(fmt::format("applied {} of {} ops; op {} was refused: {}",
                                                  applied, read.size(), i, rejected->reason),
                                      true);
            break;
        }
        co_return ToolResult::text("unexpected answer: " + answer_debug(*reply), true);
    }
    if (applied == read.size()) result = ToolResult::text(fmt::format("applied {} ops", applied));
    // `result` is filled on both ways out of the loop, as report_reload needs. A refusal partway
    // still reports, because a script set before it may have reloaded.
    if (scripts && applied > 0) co_await report_reload(tools, mark, result);
    co_return result;
}

asio::awaitable<ToolResult> step_history(ToolServer& tools, bool undo) {
    const std::uint32_t seq = next_seq(tools);
    const auto mark = co_await take_mark(tools);
    // Undo and Redo are different types, so both sides name the request type to give the
    // conditional a common one.
    net::StudioRequest step = undo ? net::StudioRequest(request::Undo{seq})
                                   : net::StudioRequest(request::Redo{seq});
    auto reply = co_await ask_studio(tools, std::move(step));
    if (!reply) co_return ToolResult::text(reply.error(), true);
    if (const auto* applied = std::get_if<answer::Applied>(&*reply)) {
        std::string text = "applied: ";
        bool scripts = false;
        for (std::size_t i = 0; i < applied->ops.size(); ++i) {
            if (i > 0) text += ", ";
            text += applied->ops[i];
            // The ops come back as JSON text, and the search includes the quotes so that a longer
            // word containing set_script does not match.
            scripts = scripts || applied->ops[i].find("\"set_script\"") != std::string::npos;
        }
        ToolResult result = ToolResult::text(std::move(text));
        if (scripts) co_await report_reload(tools, mark, result);
        co_return result;
    }
    if (const auto* rejected = std::get_if<answer::Rejected>(&*reply)) {
        co_return ToolResult::text(rejected->reason, true);
    }
    co_return ToolResult::text("unexpected answer: " + answer_debug(*reply), true);
}

// This has to be a coroutine that awaits: apply_ops keeps a reference to args.ops, which lives in
// this frame. Undo and redo can return the awaitable directly, as they hand over nothing of their
// own.
ToolAnswer edit(ToolServer& tools, args::EditArgs args) { co_return co_await apply_ops(tools, args.ops); }

ToolAnswer undo(ToolServer& tools) { return step_history(tools, true); }

ToolAnswer redo(ToolServer& tools) { return step_history(tools, false); }

ToolAnswer place_stock_layout(ToolServer& tools, args::LayoutArgs args) {
    mcp::Json position = mcp::Json::array();
    for (const double axis : args.position) {
        // JSON can't hold infinity or NaN, so such an axis is sent as null and keeps its place in
        // the list.
        position.push_back(std::isfinite(axis) ? mcp::Json(axis) : mcp::Json());
    }
    const mcp::Json op{{"instance", args.instance},
                       {"layout", args.layout},
                       {"op", "place_stock_layout"},
                       {"position", std::move(position)},
                       {"yaw", std::isfinite(args.yaw) ? mcp::Json(args.yaw) : mcp::Json()}};
    const std::uint32_t seq = next_seq(tools);
    // The replace handler puts a substitute character for invalid UTF-8 in the names, where the
    // default would throw.
    net::StudioRequest placing = request::Op{seq, op.dump(-1, ' ', false, mcp::Json::error_handler_t::replace)};
    auto reply = co_await ask_studio(tools, std::move(placing));
    if (!reply) co_return ToolResult::text(reply.error(), true);
    if (const auto* applied = std::get_if<answer::Applied>(&*reply)) {
        co_return ToolResult::text(
            fmt::format("placed {} entities in {}", applied->ops.size(), args.instance));
    }
    if (const auto* rejected = std::get_if<answer::Rejected>(&*reply)) {
        co_return ToolResult::text(rejected->reason, true);
    }
    co_return ToolResult::text("unexpected studio answer: " + answer_debug(*reply), true);
}

}  // namespace dravo::mcp_tools
