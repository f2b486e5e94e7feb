/*
 * Lays out a map value as JSON text in one recursive walk. map_file_text picks the row width once,
 * from the root value, and write_json_value hands it down unchanged, so a list deep inside is cut
 * by the same width as one at the top. The text grows in a single string that each level appends
 * to.
 */
#include "dravo/dravo-package/save/maps.h"

#include <cmath>
#include <limits>

#include "dravo/dravo-package/save/json_text.h"

namespace dravo::package {
namespace {

constexpr std::uint64_t k_default_row_width = 32;

bool is_container(const DataValue& value) {
    return value.kind() == DataKind::List || value.kind() == DataKind::Map;
}

}  // namespace

std::uint64_t map_row_width(const DataValue& value) {
    const DataValue* size = value.find("size");
    // The order matters: front() may only be called once the list is known to exist and to hold
    // something.
    if (!size || !size->as_list() || size->as_list()->empty()) return k_default_row_width;
    const double* first = size->as_list()->front().as_number();
    // Written as a negated >= so that a NaN also falls back to the default. The result is thus at
    // least 1, which the i % width below relies on.
    if (!first || !(*first >= 1)) return k_default_row_width;
    // 2^64 is the first double past the largest 64-bit unsigned number.
    if (*first >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::trunc(*first));
}

std::string scalar_json(const DataValue& value) {
    if (value.kind() == DataKind::List) return "[]";
    if (value.kind() == DataKind::Map) return "{}";
    return json_value_text(value);
}

// `indent` places only the closing bracket and, two deeper, the children. The opening bracket goes
// where the text stands, for instance right after a key.
void write_json_value(const DataValue& value, std::size_t indent, std::uint64_t width,
                      std::string& out) {
    const std::string outer(indent, ' ');
    const std::string inner(indent + 2, ' ');
    // An empty map falls through to scalar_json, which gives "{}".
    if (const DataMap* map = value.as_map(); map && !map->empty()) {
        out += "{\n";
        for (std::size_t i = 0; i < map->size(); ++i) {
            out += inner;
            out += json_string_text((*map)[i].key);
            out += ": ";
            write_json_value((*map)[i].value, indent + 2, width, out);
            out += i + 1 < map->size() ? ",\n" : "\n";
        }
        out += outer;
        out += '}';
        return;
    }
    const DataList* list = value.as_list();
    if (!list) {
        out += scalar_json(value);
        return;
    }
    // One container among the elements, even an empty one, puts each element on its own line.
    bool nested = false;
    for (const DataValue& element : *list) nested = nested || is_container(element);
    if (nested) {
        out += "[\n";
        for (std::size_t i = 0; i < list->size(); ++i) {
            out += inner;
            write_json_value((*list)[i], indent + 2, width, out);
            out += i + 1 < list->size() ? ",\n" : "\n";
        }
        out += outer;
        out += ']';
        return;
    }
    if (list->size() > width) {
        out += "[\n";
        for (std::size_t i = 0; i < list->size(); ++i) {
            // With width 3 and four elements, rows start at 0 and 3. The comma goes out before the
            // break, so a short last row has none after it.
            if (i % width == 0) {
                if (i > 0) out += ",\n";
                out += inner;
            } else {
                out += ", ";
            }
            out += scalar_json((*list)[i]);
        }
        out += '\n';
        out += outer;
        out += ']';
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) out += ", ";
        out += scalar_json((*list)[i]);
    }
    out += ']';
}

std::string map_file_text(const DataValue& value) {
    std::string out;
    write_json_value(value, 0, map_row_width(value), out);
    out += '\n';
    return out;
}

}  // namespace dravo::package
