/*
 * Translates between a run and the agent's command line in both directions. Before the start,
 * build_launch screens the session id to resume and lets one of two builders produce the
 * arguments, files and variables. During the run, parse_stream_line takes one output line at a
 * time and picks a converter by its "type" member. Lines and blocks of an unknown shape give no
 * event instead of an error, so new kinds of output do not end a run. No state is kept between
 * calls.
 */
#include "dravo/dravo-agent/run/stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/json/reader.h"
#include "lib/json/writer.h"

namespace dravo::agent {

namespace {

// Null both for a missing member and for one that is not a string. The pointer refers into `value`
// and must not outlive it.
const std::string* string_member(const json::Value& value, std::string_view key) {
    const json::Value* member = json::find_member(value, key);
    return member ? member->as_string() : nullptr;
}

// A non-negative JSON integer, or none.
std::optional<std::uint64_t> count_member(const json::Value& value, std::string_view key) {
    const json::Value* member = json::find_member(value, key);
    if (member == nullptr) return std::nullopt;
    // A whole number may be held as unsigned or signed, so both forms are tried.
    if (const std::uint64_t* n = member->as_uint()) return *n;
    if (const std::int64_t* n = member->as_int(); n && *n >= 0) {
        return static_cast<std::uint64_t>(*n);
    }
    return std::nullopt;
}

std::uint64_t cost_micros(const json::Value& value) {
    const json::Value* member = json::find_member(value, "total_cost_usd");
    double usd = 0;
    if (member == nullptr || !member->number(usd)) return 0;
    // Rounding absorbs the inexact product of a decimal fraction: 0.0123 dollars gives 12300.
    const double micros = std::round(usd * 1'000'000.0);
    // Written as a negated comparison because NaN compares false with everything; `micros <= 0`
    // would let it through to the cast.
    if (!(micros > 0)) return 0;  // NaN and negatives
    // As a double this literal is 2^64, the first value that does not fit, so the cast below stays
    // in range.
    if (micros >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(micros);
}

// The value must be a number: the last branch dereferences the float without a check. input_pairs
// calls this for the three number kinds only.
std::string number_text(const json::Value& value) {
    std::string out;
    if (const std::uint64_t* n = value.as_uint()) {
        json::write_uint(out, *n);
    } else if (const std::int64_t* n = value.as_int()) {
        json::write_int(out, *n);
    } else {
        json::write_float(out, *value.as_float());
    }
    return out;
}

// Flattens a tool's input to text: {"b":[1,2],"a":"x","c":true} gives ("a","x") and ("b","2"). An
// array is shown by its length; booleans, nulls and nested objects are left out.
std::vector<std::pair<std::string, std::string>> input_pairs(const json::Value& block) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const json::Value* input = json::find_member(block, "input");
    const json::Object* members = input ? input->as_object() : nullptr;
    if (members == nullptr) return pairs;
    // A repeated key keeps its last value, as a map of the object would.
    std::vector<const json::Member*> order;
    for (const json::Member& member : *members) order.push_back(&member);
    // The sort must be stable: equal keys keep their order, so the last of a group is the last one
    // given.
    std::stable_sort(order.begin(), order.end(),
                     [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The skip comes before the kind is looked at, so {"a":1,"a":null} gives no pair for "a"
        // and does not fall back to 1.
        if (i + 1 < order.size() && order[i + 1]->key == order[i]->key) continue;
        const json::Value& value = order[i]->value;
        switch (value.kind()) {
            case json::Kind::String:
                pairs.emplace_back(order[i]->key, *value.as_string());
                break;
            case json::Kind::Int:
            case json::Kind::Uint:
            case json::Kind::Float:
                pairs.emplace_back(order[i]->key, number_text(value));
                break;
            case json::Kind::Array:
                pairs.emplace_back(order[i]->key, std::to_string(value.as_array()->size()));
                break;
            default:
                break;
        }
    }
    return pairs;
}

// Events follow the order of the blocks, so text and tool calls stay interleaved as the agent
// produced them.
void content_events(const json::Array& blocks, std::vector<RunEvent>& out) {
    for (const json::Value& block : blocks) {
        const std::string* type = string_member(block, "type");
        if (type == nullptr) continue;
        if (*type == "text") {
            if (const std::string* text = string_member(block, "text")) {
                out.push_back(run_event::Text{*text});
            }
        } else if (*type == "tool_use") {
            if (const std::string* name = string_member(block, "name")) {
                out.push_back(run_event::Tool{*name, input_pairs(block)});
            }
        }
    }
}

run_event::Done result_event(const json::Value& value, const std::string* subtype) {
    run_event::Done done;
    const json::Value* is_error = json::find_member(value, "is_error");
    const bool error_flag = is_error && is_error->as_bool() && *is_error->as_bool();
    // Both signs must agree: a "success" subtype with is_error true is still a failure.
    done.ok = subtype && *subtype == "success" && !error_flag;
    if (!done.ok) {
        const std::string* result = string_member(value, "result");
        if (result && !result->empty()) {
            done.error = *result;
        } else {
            // Some text is set on every failure, which keeps the rule that `error` is empty
            // exactly when `ok` is true. A subtype "error_max_turns" without a result text gives
            // "the agent stopped (error_max_turns)".
            done.error =
                "the agent stopped (" + (subtype ? *subtype : std::string("no result")) + ")";
        }
    }
    if (const std::string* id = string_member(value, "session_id")) done.session_id = *id;
    done.turns = static_cast<std::uint32_t>(count_member(value, "num_turns").value_or(0));
    // Division drops the fraction: 12999 ms counts as 12 seconds.
    done.seconds =
        static_cast<std::uint32_t>(count_member(value, "duration_ms").value_or(0) / 1000);
    done.cost_micros = cost_micros(value);
    return done;
}

}  // namespace

bool is_session_id(std::string_view id) {
    if (id.empty() || id.size() > 128 || id.front() == '-') return false;
    // Plain range comparisons do not depend on the locale, and bytes outside ASCII fail them.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

Launch claude_launch(const LaunchInputs& inputs) {
    Launch launch;
    std::filesystem::path config = inputs.base;
    // `+=` appends to the name itself, where `/=` would start a new path component: "/tmp/x"
    // becomes "/tmp/x.json".
    config += ".json";
    std::string mcp = "{\"mcpServers\":{\"tovlen\":{\"type\":\"http\",\"url\":";
    // write_string adds the quotes and escapes, so the address cannot break the JSON around it.
    json::write_string(mcp, inputs.mcp_url);
    mcp += "}}}";
    // Each option and its value are separate elements, so a path with spaces needs no quoting. The
    // "tovlen" in the allowed tool pattern must match the server name in the JSON above.
    launch.args = {"-p",
                   "--output-format",
                   "stream-json",
                   "--verbose",
                   "--model",
                   inputs.model,
                   "--append-system-prompt-file",
                   inputs.prompt_file.string(),
                   "--strict-mcp-config",
                   "--mcp-config",
                   config.string(),
                   "--setting-sources",
                   "",
                   "--tools",
                   "",
                   "--allowedTools",
                   "mcp__tovlen__*"};
    if (inputs.resume) {
        launch.args.push_back("--resume");
        launch.args.push_back(*inputs.resume);
    }
    // The file is only described here; it has to exist before the command starts, since
    // --mcp-config names it.
    launch.files.emplace_back(config, std::move(mcp));
    return launch;
}

Launch messages_launch(const LaunchInputs& inputs) {
    Launch launch;
    launch.args = {"--model", inputs.model, "--system-prompt-file", inputs.prompt_file.string()};
    if (inputs.resume) {
        launch.args.push_back("--resume");
        launch.args.push_back(*inputs.resume);
    }
    // This backend gets the address through a variable, so it needs no configuration file.
    launch.environment.emplace_back("TOVLEN_MCP_URL", inputs.mcp_url);
    return launch;
}

Launch build_launch(AgentBackend backend, const LaunchInputs& inputs) {
    LaunchInputs checked = inputs;
    // A session id comes from the program's own output; one that could read as an option, or
    // carries anything but a plain id, starts a new session instead.
    if (checked.resume && !is_session_id(*checked.resume)) checked.resume.reset();
    // Any backend other than Messages takes the claude_launch form.
    return backend == AgentBackend::Messages ? messages_launch(checked) : claude_launch(checked);
}

std::vector<RunEvent> parse_stream_line(std::string_view line) {
    std::vector<RunEvent> out;
    auto value = json::parse(line);
    // A line that is not JSON gives no events, and the reading goes on.
    if (!value) return out;
    const std::string* type = string_member(*value, "type");
    if (type == nullptr) return out;
    const std::string* subtype = string_member(*value, "subtype");
    if (*type == "assistant") {
        const json::Value* message = json::find_member(*value, "message");
        const json::Value* content = message ? json::find_member(*message, "content") : nullptr;
        if (content && content->as_array()) content_events(*content->as_array(), out);
    } else if (*type == "system") {
        if (subtype && *subtype == "init") {
            const std::string* id = string_member(*value, "session_id");
            // An init line without an id still gives a Session event, with an empty id.
            out.push_back(run_event::Session{id ? *id : std::string()});
        }
    } else if (*type == "result") {
        out.push_back(result_event(*value, subtype));
    }
    return out;
}

}  // namespace dravo::agent
