/*
 * Builds the input schema of each argument record and decodes a call's JSON into that record, both
 * from one table of fields per record so that they agree on names and kinds. Decoding runs in
 * three steps: decode_fields parses the arguments and matches members to the table, decode_member
 * checks each value by its kind, and a build specialization moves the results into the record
 * through Taken. A new record needs an entry in the table, a build specialization and a line in
 * the instantiation list at the end.
 */
#include "dravo/dravo-mcp/tools/args.h"

#include <limits>
#include <map>
#include <span>

#include "dravo/dravo-mcp/tools/texts.h"
#include "lib/json/reader.h"
#include "lib/json/record_errors.h"

namespace dravo::mcp_tools::args {
namespace {

// The kind decides both the schema shown and the values accepted, so a new one needs a case in
// property_schema and in decode_member. The optional kinds also accept null.
enum class Kind { text, optional_text, optional_u32, optional_u64, optional_count, op_list, point, angle };

// `required` covers absence only; null is settled by the kind. So `yaw` may be left out, but a
// null `yaw` is refused.
struct Field {
    std::string_view name;
    Kind kind;
    bool required;
};

// Left undefined on purpose of the lookup: a record without a table entry does not compile.
template <class Record>
struct Spec;

// The type's own name becomes the name in error texts and the key for field descriptions, so
// renaming a record changes both. The field list is variadic because the commas inside each
// Field's braces would split a single macro argument.
#define TOVLEN_RECORD(Type, ...)                                             \
    template <>                                                            \
    struct Spec<Type> {                                                    \
        static constexpr std::string_view name = #Type;                    \
        static constexpr std::array fields = {__VA_ARGS__};                \
    };

// Names and kinds here must match what build asks for: a wrong name or kind makes a required text
// throw and an optional one come out empty. Table order is also the order of the schema's
// `required` list and of the search for missing fields.
TOVLEN_RECORD(SceneArgs, Field{"folder", Kind::optional_text, false},
              Field{"search", Kind::optional_text, false})
TOVLEN_RECORD(IdArgs, Field{"id", Kind::text, true})
TOVLEN_RECORD(PathArgs, Field{"path", Kind::text, true})
TOVLEN_RECORD(ScriptArgs, Field{"path", Kind::text, true}, Field{"source", Kind::text, true})
TOVLEN_RECORD(EditArgs, Field{"ops", Kind::op_list, true})
TOVLEN_RECORD(ImageArgs, Field{"path", Kind::text, true},
              Field{"frame_width", Kind::optional_u32, false},
              Field{"frame_height", Kind::optional_u32, false})
TOVLEN_RECORD(ConsoleArgs, Field{"since", Kind::optional_u64, false})
TOVLEN_RECORD(TopicArgs, Field{"topic", Kind::optional_text, false})
TOVLEN_RECORD(PlaytestArgs, Field{"players", Kind::optional_count, false},
              Field{"seconds", Kind::optional_u32, false}, Field{"seed", Kind::optional_u64, false})
TOVLEN_RECORD(MapArgs, Field{"map", Kind::optional_text, false})
TOVLEN_RECORD(EditMapArgs, Field{"map", Kind::text, true}, Field{"ops", Kind::op_list, true})
TOVLEN_RECORD(LayoutArgs, Field{"layout", Kind::text, true}, Field{"instance", Kind::text, true},
              Field{"position", Kind::point, true}, Field{"yaw", Kind::angle, false})
#undef TOVLEN_RECORD

mcp::Json property_schema(Kind kind) {
    using mcp::Json;
    // The schema gives the lower bound only; the upper one is hinted at by the format and enforced
    // in decode_member.
    const auto integer = [](std::string_view format) {
        return Json{{"format", format}, {"minimum", 0}, {"type", Json::array({"integer", "null"})}};
    };
    switch (kind) {
        case Kind::text: return Json{{"type", "string"}};
        case Kind::optional_text: return Json{{"type", Json::array({"string", "null"})}};
        case Kind::optional_u32: return integer("uint32");
        case Kind::optional_u64: return integer("uint64");
        case Kind::optional_count: return integer("uint");
        // Any element passes here and in decode_member, which keeps the operations as raw JSON
        // values.
        case Kind::op_list: return Json{{"items", true}, {"type", "array"}};
        case Kind::point:
            return Json{{"items", Json{{"format", "double"}, {"type", "number"}}},
                        {"maxItems", 3},
                        {"minItems", 3},
                        {"type", "array"}};
        case Kind::angle: return Json{{"default", 0.0}, {"format", "double"}, {"type", "number"}};
    }
    return Json::object();
}

// A decoded member, by kind.
using Decoded = std::variant<std::monostate, std::string, std::uint64_t, std::vector<json::Value>,
                             std::array<double, 3>, double>;

// The kind fixes which alternative of Decoded comes back, and Taken relies on that.
std::expected<Decoded, std::string> decode_member(const json::Value& value, Kind kind) {
    namespace wanted = json::wanted;
    const bool optional = kind == Kind::optional_text || kind == Kind::optional_u32 ||
                          kind == Kind::optional_u64 || kind == Kind::optional_count;
    // Null becomes the empty alternative, which the optional accessors of Taken read just like an
    // absent member. For the other kinds null runs on into the type error.
    if (optional && value.is_null()) return Decoded{};
    switch (kind) {
        case Kind::text:
        case Kind::optional_text:
            if (const std::string* text = value.as_string()) return Decoded{*text};
            return std::unexpected(json::invalid_type(value, wanted::string));
        case Kind::optional_u32:
        case Kind::optional_u64:
        case Kind::optional_count: {
            const std::string_view want = kind == Kind::optional_u32   ? wanted::u32
                                          : kind == Kind::optional_u64 ? std::string_view("u64")
                                                                       : wanted::usize;
            const std::uint64_t limit = kind == Kind::optional_u32
                                            ? std::numeric_limits<std::uint32_t>::max()
                                            : std::numeric_limits<std::uint64_t>::max();
            // `n` is a pointer, so 0 counts as present. For a 32-bit field 4294967295 passes,
            // while 4294967296 is still an integer and so is reported below as an invalid value; a
            // string is an invalid type.
            if (const auto* n = value.as_uint(); n && *n <= limit) return Decoded{*n};
            if (value.as_uint() || value.as_int()) return std::unexpected(json::invalid_value(value, want));
            return std::unexpected(json::invalid_type(value, want));
        }
        case Kind::op_list:
            if (const json::Array* list = value.as_array()) return Decoded{*list};
            return std::unexpected(json::invalid_type(value, wanted::sequence));
        case Kind::point: {
            const json::Array* list = value.as_array();
            const std::string want = json::wanted_array_of_length(3);
            if (!list) return std::unexpected(json::invalid_type(value, want));
            std::array<double, 3> point{};
            // Elements are checked before the length, and only the first three: ["a"] is refused
            // for its element, [1, 2] for its length, and [1, 2, 3, "x"] for its length of 4.
            for (std::size_t i = 0; i < list->size() && i < 3; ++i) {
                if (!(*list)[i].number(point[i])) {
                    return std::unexpected(json::invalid_type((*list)[i], wanted::f64));
                }
            }
            if (list->size() < 3) return std::unexpected(json::invalid_length(list->size(), want));
            if (list->size() > 3) {
                return std::unexpected(json::invalid_length(list->size(), "fewer elements in array"));
            }
            return Decoded{point};
        }
        case Kind::angle: {
            double number = 0;
            if (value.number(number)) return Decoded{number};
            return std::unexpected(json::invalid_type(value, wanted::f64));
        }
    }
    return std::unexpected(std::string("unknown field kind"));
}

// The members of `arguments` by field name, or the first reason.
template <class Record>
std::expected<std::map<std::string_view, Decoded>, std::string> decode_fields(
    const mcp::Json& arguments) {
    std::map<std::string_view, Decoded> out;
    // The arguments pass through text to become a json::Value, the form the checks and error
    // helpers work on. Null turns into an empty object, so a call without arguments is fine for
    // SceneArgs and lacks `id` for IdArgs. Invalid UTF-8 is replaced, as dump would otherwise
    // throw.
    auto value = json::parse(arguments.is_null() ? std::string("{}")
                                                 : arguments.dump(-1, ' ', false,
                                                                  mcp::Json::error_handler_t::replace));
    if (!value) return std::unexpected(value.error().message);
    const json::Object* object = value->as_object();
    if (!object) {
        return std::unexpected(json::invalid_type(*value, json::wanted_struct(Spec<Record>::name)));
    }
    // The writer above puts members in byte order of their names.
    for (const json::Member& member : *object) {
        // Members that match no field are ignored. As the first failure ends the search, a
        // ScriptArgs call with both members wrong reports `path`, whichever was sent first.
        for (const Field& field : Spec<Record>::fields) {
            if (field.name != member.key) continue;
            auto decoded = decode_member(member.value, field.kind);
            if (!decoded) return std::unexpected(std::move(decoded.error()));
            // The key views the table's literal, not the parsed member, so the map can be returned
            // after `value` is gone.
            out[field.name] = std::move(*decoded);
        }
    }
    // Absence is checked last: {"path": 7} for ScriptArgs reports the wrong type of `path`, not
    // the missing `source`.
    for (const Field& field : Spec<Record>::fields) {
        if (field.required && !out.contains(field.name)) {
            return std::unexpected(json::missing_field(field.name));
        }
    }
    return out;
}

// Typed access to the decoded members. It refers to the caller's map, which must outlive it, and
// the map is not const because indexing adds an empty entry for an absent name; that is how absent
// and null become the same. text and ops throw on such an entry, so they suit required fields
// only.
struct Taken {
    std::map<std::string_view, Decoded>& values;
    std::string text(std::string_view name) { return std::get<std::string>(values[name]); }
    std::optional<std::string> optional_text(std::string_view name) {
        auto* text = std::get_if<std::string>(&values[name]);
        return text ? std::optional(*text) : std::nullopt;
    }
    std::optional<std::uint64_t> number(std::string_view name) {
        auto* n = std::get_if<std::uint64_t>(&values[name]);
        return n ? std::optional(*n) : std::nullopt;
    }
    std::optional<std::uint32_t> number32(std::string_view name) {
        auto n = number(name);
        // The cast loses nothing for optional_u32 fields, whose range decode_member has checked; a
        // field of another integer kind would be cut to its low 32 bits.
        return n ? std::optional(static_cast<std::uint32_t>(*n)) : std::nullopt;
    }
    std::vector<json::Value> ops(std::string_view name) {
        return std::get<std::vector<json::Value>>(values[name]);
    }
};

template <class Record>
Record build(Taken taken);

// The return type selects the specialization. The braces fill members in the order args.h declares
// them, so swapping two of the same type there, such as `path` and `source`, would still compile
// and mix up the values.
template <>
SceneArgs build(Taken t) { return {t.optional_text("folder"), t.optional_text("search")}; }
template <>
IdArgs build(Taken t) { return {t.text("id")}; }
template <>
PathArgs build(Taken t) { return {t.text("path")}; }
template <>
ScriptArgs build(Taken t) { return {t.text("path"), t.text("source")}; }
template <>
EditArgs build(Taken t) { return {t.ops("ops")}; }
template <>
ImageArgs build(Taken t) { return {t.text("path"), t.number32("frame_width"), t.number32("frame_height")}; }
template <>
ConsoleArgs build(Taken t) { return {t.number("since")}; }
template <>
TopicArgs build(Taken t) { return {t.optional_text("topic")}; }
template <>
PlaytestArgs build(Taken t) { return {t.number("players"), t.number32("seconds"), t.number("seed")}; }
template <>
MapArgs build(Taken t) { return {t.optional_text("map")}; }
template <>
EditMapArgs build(Taken t) { return {t.text("map"), t.ops("ops")}; }
template <>
LayoutArgs build(Taken t) {
    LayoutArgs out{t.text("layout"), t.text("instance"),
                   std::get<std::array<double, 3>>(t.values["position"]), 0.0};
    // `yaw` may be absent, in which case the 0.0 set above stays, matching the default in the
    // schema. `position` is required, so its std::get finds a value.
    if (const double* yaw = std::get_if<double>(&t.values["yaw"])) out.yaw = *yaw;
    return out;
}

}  // namespace

template <class Record>
mcp::Json input_schema_for() {
    mcp::Json properties = mcp::Json::object();
    mcp::Json required = mcp::Json::array();
    for (const Field& field : Spec<Record>::fields) {
        mcp::Json property = property_schema(field.kind);
        // A field without a text gets no `description` member rather than an empty one.
        if (const auto text = field_description(Spec<Record>::name, field.name); !text.empty()) {
            property["description"] = text;
        }
        properties[std::string(field.name)] = std::move(property);
        if (field.required) required.push_back(field.name);
    }
    mcp::Json schema{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                     {"properties", std::move(properties)},
                     {"type", "object"}};
    // Records with optional fields only, such as SceneArgs, show no `required` member.
    if (!required.empty()) schema["required"] = std::move(required);
    return schema;
}

template <class Record>
std::expected<Record, std::string> decode_args(const mcp::Json& arguments) {
    auto fields = decode_fields<Record>(arguments);
    if (!fields) return std::unexpected(std::move(fields.error()));
    // build reads through a reference to the local map, which lives until the finished record is
    // returned.
    return build<Record>(Taken{*fields});
}

// The templates are defined in this file while the header only declares them, so these
// instantiations are what other files link against.
#define TOVLEN_RECORD_FUNCTIONS(Type)                                                   \
    template mcp::Json input_schema_for<Type>();                                       \
    template std::expected<Type, std::string> decode_args<Type>(const mcp::Json&);
TOVLEN_RECORD_FUNCTIONS(SceneArgs)
TOVLEN_RECORD_FUNCTIONS(IdArgs)
TOVLEN_RECORD_FUNCTIONS(PathArgs)
TOVLEN_RECORD_FUNCTIONS(ScriptArgs)
TOVLEN_RECORD_FUNCTIONS(EditArgs)
TOVLEN_RECORD_FUNCTIONS(ImageArgs)
TOVLEN_RECORD_FUNCTIONS(ConsoleArgs)
TOVLEN_RECORD_FUNCTIONS(TopicArgs)
TOVLEN_RECORD_FUNCTIONS(PlaytestArgs)
TOVLEN_RECORD_FUNCTIONS(MapArgs)
TOVLEN_RECORD_FUNCTIONS(EditMapArgs)
TOVLEN_RECORD_FUNCTIONS(LayoutArgs)
#undef TOVLEN_RECORD_FUNCTIONS

mcp::Json empty_input_schema() {
    return mcp::Json{{"properties", mcp::Json::object()}, {"type", "object"}};
}

// The search runs over the JSON text, so member names and punctuation match too, and a quote
// inside a string is found only in its escaped form. An empty `text` matches any value.
bool json_contains(const mcp::Json& value, std::string_view text) {
    return value.dump(-1, ' ', false, mcp::Json::error_handler_t::replace).find(text) !=
           std::string::npos;
}

}  // namespace dravo::mcp_tools::args
