/*
 * Reads two kinds of JSON text: a request to place a layout, and a layout file with its required
 * blocks and entities. is_layout_request is a cheap test on `op` alone; read_layout_request then
 * checks every field and fills the result, and read_layout_file does the same for files. Both
 * readers take an object or an array with the fields in fixed order, and both stop at the first
 * error. Request errors travel as a Failure, which keeps path, message and place apart until
 * read_layout_request joins them into one text.
 */
#include "dravo/dravo-studio/layouts/layout_request.h"

#include <fmt/format.h>

#include <optional>

#include "dravo/dravo-studio/doc/data_json.h"
#include "lib/json/reader.h"
#include "lib/json/record_errors.h"

namespace dravo::studio {
namespace {

// The two names below appear in error messages only; they are not looked for in the text.
constexpr std::string_view request_name = "LayoutRequest";
// The order matters in three places: it gives the case numbers in read_request_field, the order of
// elements in the array form, and which absent field is reported first.
constexpr std::array<std::string_view, 5> request_fields = {"op", "layout", "instance", "position",
                                                            "yaw"};
constexpr std::string_view file_name = "LayoutFile";
// The index has a meaning here as well: read_file_field takes 0 for the list of texts and 1 for
// the entities.
constexpr std::array<std::string_view, 2> file_fields = {"requires", "entities"};

// A failure inside a value: its path ("" at the top), message and place.
struct Failure {
    std::string path;
    std::string message;
    json::Position at;

    // A fault in the second number of a position reads "position[1]: " and then the message with
    // its place. At the top there is no path and no colon.
    std::string text() const {
        const std::string positioned = json::positioned(message, at);
        return path.empty() ? positioned : path + ": " + positioned;
    }
};

std::unexpected<Failure> fail(std::string path, std::string message, json::Position at) {
    return std::unexpected(Failure{std::move(path), std::move(message), at});
}

// The path of an element below `parent`.
std::string element_path(std::string_view parent, std::size_t index) {
    // An empty parent gives a bare "[3]", so in the array form the second number of the position
    // is "[3][1]".
    return fmt::format("{}[{}]", parent, index);
}

std::expected<double, Failure> read_number(const json::Value& value, const std::string& path) {
    double number = 0;
    // The place given is the end of the value, not its start; the other type errors here do the
    // same.
    if (!value.number(number))
        return fail(path, json::invalid_type(value, json::wanted::f64), value.end);
    return number;
}

std::expected<std::string, Failure> read_text(const json::Value& value, const std::string& path) {
    if (!value.as_string())
        return fail(path, json::invalid_type(value, json::wanted::string), value.end);
    return *value.as_string();
}

// One field of a request from its value.
std::expected<void, Failure> read_request_field(std::size_t index, const json::Value& value,
                                                const std::string& path, LayoutRequest& out) {
    // The index must be below 5, as both callers ensure, so the default case is `yaw` alone. On an
    // error `out` may be partly filled; request_from then drops it.
    switch (index) {
        case 0:
            return {};  // "op": any value; the gate has seen it
        case 1: {
            auto text = read_text(value, path);
            if (!text) return std::unexpected(std::move(text.error()));
            out.layout = std::move(*text);
            return {};
        }
        case 2: {
            auto text = read_text(value, path);
            if (!text) return std::unexpected(std::move(text.error()));
            out.instance = std::move(*text);
            return {};
        }
        case 3: {
            const json::Array* items = value.as_array();
            if (items == nullptr) {
                return fail(path, json::invalid_type(value, json::wanted_array_of_length(3)),
                            value.end);
            }
            // The length is checked before the loop, which reads exactly three elements. A list of
            // two or four is refused and not filled up or cut.
            if (items->size() != 3) {
                return fail(path,
                            json::invalid_length(items->size(), json::wanted_array_of_length(3)),
                            value.end);
            }
            for (std::size_t i = 0; i < 3; ++i) {
                auto number = read_number((*items)[i], element_path(path, i));
                if (!number) return std::unexpected(std::move(number.error()));
                out.position[i] = *number;
            }
            return {};
        }
        default: {
            auto number = read_number(value, path);
            if (!number) return std::unexpected(std::move(number.error()));
            out.yaw = *number;
            return {};
        }
    }
}

// Takes a request in either shape and gives the first error found, going through the text from
// front to back.
std::expected<LayoutRequest, Failure> request_from(const json::Value& value) {
    LayoutRequest out;
    // In the array form all five values must be there in the order of request_fields, with the
    // value of `op` first. is_layout_request answers false for this form, as it wants an object.
    if (const json::Array* items = value.as_array()) {
        if (items->size() != request_fields.size()) {
            return fail(
                "",
                json::invalid_length(items->size(), json::wanted_struct_elements(request_name, 5)),
                value.end);
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (auto read = read_request_field(i, (*items)[i], element_path("", i), out); !read) {
                return std::unexpected(std::move(read.error()));
            }
        }
        return out;
    }
    const json::Object* members = value.as_object();
    if (members == nullptr) {
        return fail("", json::invalid_type(value, json::wanted_struct(request_name)), value.end);
    }
    // One flag for each field, set when its key is met, serves both the check for repeats and the
    // one for absent fields.
    std::array<bool, 5> seen{};
    for (const json::Member& member : *members) {
        std::size_t index = request_fields.size();
        for (std::size_t i = 0; i < request_fields.size(); ++i) {
            if (request_fields[i] == member.key) index = i;
        }
        // A request may hold no unknown member, while read_layout_file passes over them.
        if (index == request_fields.size()) {
            return fail("", json::unknown_field(member.key, request_fields), member.key_end);
        }
        // Checked before the value is read, so a second value cannot replace the first.
        if (seen[index]) return fail("", json::duplicate_field(member.key), member.key_end);
        seen[index] = true;
        if (auto read = read_request_field(index, member.value, member.key, out); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    // Runs after all members, so an unknown key or a bad value is reported before an absent field.
    // An empty object names `op`, the first in the list.
    for (std::size_t i = 0; i < request_fields.size(); ++i) {
        if (!seen[i]) return fail("", json::missing_field(request_fields[i]), value.end);
    }
    return out;
}

// Both fields of a file are lists and differ just in what an element must be. Errors here carry a
// place but no path.
std::expected<void, std::string> read_file_field(std::size_t index, const json::Value& value,
                                                 LayoutFile& out) {
    const json::Array* items = value.as_array();
    if (items == nullptr) {
        return std::unexpected(
            json::positioned(json::invalid_type(value, json::wanted::sequence), value.end));
    }
    for (const json::Value& item : *items) {
        if (index == 0) {
            if (!item.as_string()) {
                return std::unexpected(
                    json::positioned(json::invalid_type(item, json::wanted::string), item.end));
            }
            // Texts are added in file order, and repeated ones are kept.
            out.requires_blocks.push_back(*item.as_string());
        } else {
            auto entity = entity_from_dto(item);
            if (!entity) return std::unexpected(entity.error().to_string());
            out.entities.push_back(std::move(*entity));
        }
    }
    return {};
}

}  // namespace

// Answers false for broken JSON too, without saying why. True speaks for `op` alone: the request
// may still fail in read_layout_request, for example without `yaw`.
bool is_layout_request(std::string_view text) {
    auto value = json::parse(text);
    if (!value || !value->as_object()) return false;
    // Points into the parsed value, which lives until the function returns.
    const json::Value* op = nullptr;
    for (const json::Member& member : *value->as_object()) {
        if (member.key != "op") continue;
        if (op != nullptr) return false;  // a repeated "op" does not read as an edit name
        op = &member.value;
    }
    return op != nullptr && op->as_string() && *op->as_string() == "place_stock_layout";
}

std::expected<LayoutRequest, std::string> read_layout_request(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return std::unexpected(value.error().to_string());
    auto request = request_from(*value);
    // The path is joined to the message here, the one place where a Failure becomes text.
    if (!request) return std::unexpected(request.error().text());
    return std::move(*request);
}

std::expected<LayoutFile, std::string> read_layout_file(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return std::unexpected(value.error().to_string());
    LayoutFile out;
    // The array form has exactly two elements, the required blocks first and then the entities.
    if (const json::Array* items = value->as_array()) {
        if (items->size() != file_fields.size()) {
            return std::unexpected(json::positioned(
                json::invalid_length(items->size(), json::wanted_struct_elements(file_name, 2)),
                value->end));
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (auto read = read_file_field(i, (*items)[i], out); !read) {
                return std::unexpected(std::move(read.error()));
            }
        }
        return out;
    }
    const json::Object* members = value->as_object();
    if (members == nullptr) {
        return std::unexpected(json::positioned(
            json::invalid_type(*value, json::wanted_struct(file_name)), value->end));
    }
    std::array<bool, 2> seen{};
    for (const json::Member& member : *members) {
        std::size_t index = file_fields.size();
        for (std::size_t i = 0; i < file_fields.size(); ++i) {
            if (file_fields[i] == member.key) index = i;
        }
        // Unknown members are skipped before the check for repeats, so they may also occur twice.
        if (index == file_fields.size()) continue;
        if (seen[index]) {
            return std::unexpected(
                json::positioned(json::duplicate_field(member.key), member.key_end));
        }
        seen[index] = true;
        if (auto read = read_file_field(index, member.value, out); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    // Both lists must be present even when they are empty; the smallest object that reads is
    // {"requires":[],"entities":[]}.
    for (std::size_t i = 0; i < file_fields.size(); ++i) {
        if (!seen[i]) {
            return std::unexpected(
                json::positioned(json::missing_field(file_fields[i]), value->end));
        }
    }
    return out;
}

}  // namespace dravo::studio
