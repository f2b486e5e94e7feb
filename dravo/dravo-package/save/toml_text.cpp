/*
 * Turns a DataValue into one line of TOML by recursing through lists and maps, leaving key
 * quoting, string escaping and float spelling to toml_edit.
 */
#include "dravo/dravo-package/save/toml_text.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "lib/toml_edit/format.h"

namespace dravo::package {

std::string toml_key_text(std::string_view key) { return toml_edit::key_text(key); }

std::string toml_string_text(std::string_view text) { return toml_edit::basic_string(text); }

std::string toml_value_text(const DataValue& value) {
    switch (value.kind()) {
        case DataKind::Null:
            return "\"\"";
        case DataKind::Bool:
            return *value.as_bool() ? "true" : "false";
        case DataKind::Number: {
            const double number = *value.as_number();
            // The limit 9e15 lies just below 2^53, so each whole double under it is exact and fits
            // the 64-bit integer.
            if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9e15) {
                // Negative zero is whole and prints as 0.
                return fmt::format("{}", static_cast<std::int64_t>(number));
            }
            return toml_edit::float_text(number);
        }
        case DataKind::String:
            return toml_string_text(*value.as_string());
        case DataKind::List: {
            std::string out = "[";
            bool first = true;
            for (const DataValue& element : *value.as_list()) {
                // Skipping before the separator is added avoids a stray comma: [1, null, 2]
                // becomes "[1, 2]".
                if (element.is_null()) continue;
                if (!first) out += ", ";
                first = false;
                out += toml_value_text(element);
            }
            return out + "]";
        }
        case DataKind::Map: {
            std::string out;
            for (const DataEntry& entry : *value.as_map()) {
                if (entry.value.is_null()) continue;
                // The empty string doubles as the first-entry flag. If all entries are null it
                // stays empty, and the return below yields "{}".
                out += out.empty() ? "{ " : ", ";
                out += toml_key_text(entry.key);
                out += " = ";
                out += toml_value_text(entry.value);
            }
            return out.empty() ? "{}" : out + " }";
        }
    }
    // Reached only if kind() returns a value that no case covers.
    return "\"\"";
}

}  // namespace dravo::package
