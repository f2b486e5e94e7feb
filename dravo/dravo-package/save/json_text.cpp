/*
 * Builds JSON text by recursion over a DataValue: lists and maps join the texts of their children,
 * while strings, map keys and numbers go through the two smaller functions, which also work on
 * their own.
 */
#include "dravo/dravo-package/save/json_text.h"

#include <fmt/format.h>

#include <cmath>

#include "lib/base/number_text.h"
#include "lib/json/writer.h"

namespace dravo::package {

std::string json_string_text(std::string_view text) {
    std::string out;
    json::write_string(out, text);
    return out;
}

std::string json_number_text(double number) {
    // JSON has no spelling for infinities or not-a-number, so null keeps the text parseable,
    // though it reads back as null and not as a number.
    return std::isfinite(number) ? base::number_text(number) : "null";
}

std::string json_value_text(const DataValue& value) {
    switch (value.kind()) {
        case DataKind::Null:
            return "null";
        case DataKind::Bool:
            return *value.as_bool() ? "true" : "false";
        case DataKind::Number:
            return json_number_text(*value.as_number());
        case DataKind::String:
            return json_string_text(*value.as_string());
        case DataKind::List: {
            std::string out = "[";
            const DataList& list = *value.as_list();
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The separator goes before every element but the first, so one element gives
                // "[1]" and an empty list "[]".
                if (i > 0) out += ", ";
                out += json_value_text(list[i]);
            }
            return out + "]";
        }
        case DataKind::Map: {
            std::string out = "{";
            const DataMap& map = *value.as_map();
            for (std::size_t i = 0; i < map.size(); ++i) {
                if (i > 0) out += ", ";
                out += json_string_text(map[i].key);
                out += ": ";
                out += json_value_text(map[i].value);
            }
            return out + "}";
        }
    }
    // Each kind listed above returns by itself; this line answers for a kind value outside them.
    return "null";
}

}  // namespace dravo::package
