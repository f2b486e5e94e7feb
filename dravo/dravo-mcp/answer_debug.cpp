/*
 * Renders a studio answer as one line of readable text. The visitor picks the overload for the
 * answer's type, which names the fields to a small builder, and the builder joins them into text.
 * Strings are quoted and escaped on the way, so line breaks inside a value cannot split the
 * output.
 */
#include <fmt/format.h>

#include "dravo/dravo-mcp/ask.h"

namespace dravo::mcp_tools {
namespace {

namespace answer = net::studio_answer;

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative and
                // count as control bytes. With it they pass through unchanged, which keeps UTF-8
                // text whole.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// An empty list gives "[]", and a comma inside an item stays within its quotes.
std::string texts(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        out += debug_quoted(list[i]);
    }
    return out + "]";
}

// "{name} { field: value, ... }".
struct Fields {
    std::string out;
    // True until a field is written; it chooses between opening the brace and writing a comma.
    bool first = true;
    explicit Fields(std::string_view name) : out(name) {}
    Fields& text(std::string_view field, std::string_view value) { return raw(field, debug_quoted(value)); }
    Fields& number(std::string_view field, std::int64_t value) { return raw(field, std::to_string(value)); }
    Fields& list(std::string_view field, const std::vector<std::string>& value) {
        return raw(field, texts(value));
    }
    // Adds the value as it stands, without quotes or escapes, so it suits only text that is
    // already formatted, such as numbers, lists and nested rows. It returns the builder itself so
    // that calls can be chained on a temporary.
    Fields& raw(std::string_view field, std::string_view value) {
        out += first ? " { " : ", ";
        first = false;
        out += fmt::format("{}: {}", field, value);
        return *this;
    }
    // Closes the brace that the first field opened, so at least one field must have been added.
    // Answers without fields return their bare name instead. Seq 3, version 7 and one op "a" end
    // as: Applied { seq: 3, version: 7, ops: ["a"] }.
    std::string done() { return out + " }"; }
};

// There is no catch-all overload, so a new kind of answer does not compile in the visit until it
// gets its own text here.
struct Debug {
    std::string operator()(const answer::Granted& a) {
        return Fields("Granted").text("doc", a.doc).number("version", a.version).done();
    }
    std::string operator()(const answer::Denied& a) { return Fields("Denied").text("reason", a.reason).done(); }
    std::string operator()(const answer::Applied& a) {
        return Fields("Applied").number("seq", a.seq).number("version", a.version).list("ops", a.ops).done();
    }
    std::string operator()(const answer::Rejected& a) {
        return Fields("Rejected").number("seq", a.seq).text("reason", a.reason).done();
    }
    std::string operator()(const answer::Console& a) { return Fields("Console").list("lines", a.lines).done(); }
    std::string operator()(const answer::Save& a) { return Fields("Save").text("state", a.state).done(); }
    std::string operator()(const answer::Agent& a) { return Fields("Agent").text("msg", a.msg).done(); }
    std::string operator()(const answer::Published& a) {
        return Fields("Published").number("version", a.version).done();
    }
    std::string operator()(const answer::PublishFailed& a) {
        return Fields("PublishFailed").list("problems", a.problems).done();
    }
    std::string operator()(const answer::Saved&) { return "Saved"; }
    std::string operator()(const answer::NotSaved& a) { return Fields("NotSaved").text("reason", a.reason).done(); }
    std::string operator()(const answer::Rebuilding&) { return "Rebuilding"; }
    std::string operator()(const answer::Checkpoints& a) {
        std::string rows = "[";
        for (std::size_t i = 0; i < a.rows.size(); ++i) {
            if (i > 0) rows += ", ";
            const auto& row = a.rows[i];
            // Each row is finished by its own builder and then goes into the outer one raw;
            // passing it as text would quote and escape it a second time.
            rows += Fields("CheckpointRow").text("id", row.id).text("kind", row.kind)
                        .text("label", row.label).number("at", row.at).done();
        }
        return Fields("Checkpoints").raw("rows", rows + "]").done();
    }
    std::string operator()(const answer::Reverted& a) { return Fields("Reverted").text("id", a.id).done(); }
    std::string operator()(const answer::ConnectAi& a) {
        // The token is a secret: it never reaches a log or a peer.
        return Fields("ConnectAi").text("url", a.url).raw("token", "<redacted>").done();
    }
    std::string operator()(const answer::ConnectFailed& a) {
        return Fields("ConnectFailed").text("reason", a.reason).done();
    }
    std::string operator()(const answer::Held& a) { return Fields("Held").number("version", a.version).done(); }
    std::string operator()(const answer::ImagesAdded& a) {
        return Fields("ImagesAdded").list("paths", a.paths).done();
    }
    std::string operator()(const answer::ImageFailed& a) {
        return Fields("ImageFailed").text("reason", a.reason).done();
    }
    std::string operator()(const answer::ScriptErrors& a) {
        return Fields("ScriptErrors").list("lines", a.lines).done();
    }
    std::string operator()(const answer::PublishImpact& a) {
        // The flag goes in raw so that it reads as a plain true or false, not as a quoted string.
        return Fields("PublishImpact").raw("rpg", a.rpg ? "true" : "false")
            .number("save_version", a.save_version).list("lines", a.lines).done();
    }
};

}  // namespace

std::string answer_debug(const net::StudioAnswer& answer) { return std::visit(Debug{}, answer); }

}  // namespace dravo::mcp_tools
