/*
 * Turns agent updates into compact JSON by appending to one string. write_entry picks the tag and
 * fields for a chat event, with tagged supplying the braces and field the text members. Both
 * public functions go through it, so an event has the same form alone, in an update and inside a
 * history. Strings that come from the data are escaped by json::write_string, while fixed keys and
 * punctuation are partly written as literals.
 */
#include "dravo/dravo-agent/wire/agent_update.h"

#include "lib/json/writer.h"

namespace dravo::agent {

namespace {

// Appends "{\"tag\":{" and the fields written by `fields`, then "}}".
template <class Fields>
void tagged(std::string& out, std::string_view tag, Fields fields) {
    out += '{';
    json::write_string(out, tag);
    out += ":{";
    // The callback appends to the same string between the braces, so its first member must come
    // without a leading comma.
    fields();
    out += "}}";
}

// The comma is written before the key, so the first member of an object must pass first = true.
void field(std::string& out, std::string_view key, std::string_view text, bool first = false) {
    if (!first) out += ',';
    json::write_string(out, key);
    out += ':';
    json::write_string(out, text);
}

// The final else takes whatever alternative the branches above don't name, which is Failed. A new
// event kind needs its own branch, or it would be written under "failed" or not compile for want
// of a reason member.
void write_entry(std::string& out, const AgentEvent& event) {
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, event::Creator>) {
                tagged(out, "creator", [&] {
                    field(out, "name", e.name, true);
                    field(out, "text", e.text);
                });
            } else if constexpr (std::is_same_v<T, event::Agent>) {
                tagged(out, "agent", [&] { field(out, "text", e.text, true); });
            } else if constexpr (std::is_same_v<T, event::Tool>) {
                tagged(out, "tool", [&] {
                    field(out, "name", e.name, true);
                    field(out, "summary", e.summary);
                });
            } else if constexpr (std::is_same_v<T, event::Plan>) {
                tagged(out, "plan", [&] { field(out, "text", e.text, true); });
            } else if constexpr (std::is_same_v<T, event::Status>) {
                tagged(out, "status", [&] { field(out, "text", e.text, true); });
            } else if constexpr (std::is_same_v<T, event::Done>) {
                tagged(out, "done", [&] {
                    // The numbers go out unquoted, which field can't do because it writes its
                    // value as a string.
                    out += "\"turns\":";
                    json::write_uint(out, e.turns);
                    out += ",\"seconds\":";
                    json::write_uint(out, e.seconds);
                    out += ",\"checkpoint\":";
                    // The key stays when there is no checkpoint, so a done entry has the same
                    // three keys either way.
                    if (e.checkpoint) {
                        json::write_string(out, *e.checkpoint);
                    } else {
                        out += "null";
                    }
                });
            } else {
                tagged(out, "failed", [&] { field(out, "reason", e.reason, true); });
            }
        },
        event);
}

}  // namespace

std::string entry_json(const AgentEvent& event) {
    std::string out;
    // This gives {"agent":{...}} without the "entry" wrapper that agent_update_json puts around a
    // single event.
    write_entry(out, event);
    return out;
}

std::string agent_update_json(const AgentUpdate& update) {
    std::string out;
    if (const auto* event = std::get_if<AgentEvent>(&update)) {
        out += "{\"entry\":";
        write_entry(out, *event);
        out += '}';
    } else if (const auto* state = std::get_if<AgentStateView>(&update)) {
        // The phase is sent under the key "pipeline", and the flags are written as bare true or
        // false.
        out += "{\"state\":{\"busy\":";
        out += state->busy ? "true" : "false";
        out += ",\"pipeline\":";
        if (state->phase) {
            json::write_string(out, *state->phase);
        } else {
            out += "null";
        }
        out += ",\"fresh\":";
        out += state->fresh ? "true" : "false";
        out += "}}";
    } else {
        out += "{\"history\":[";
        // The two other alternatives are ruled out by now, so std::get finds the history here.
        const auto& events = std::get<AgentHistory>(update).events;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // An empty history never reaches this and comes out as {"history":[]}.
            if (i > 0) out += ',';
            write_entry(out, events[i]);
        }
        out += "]}";
    }
    return out;
}

}  // namespace dravo::agent
