/*
 * Pulls single fields out of one parsed manifest row and appends each problem to the caller's
 * issue list instead of stopping, so one pass can gather the problems of many rows.
 */
#include "dravo/dravo-package/row_fields.h"

#include <fmt/format.h>

namespace dravo::package {

std::optional<std::string> read_row_id(const DataValue& row, const std::string& path,
                                       Issues& issues) {
    const std::string at = fmt::format("{}.id", path);
    const DataValue* id = row.find("id");
    if (id == nullptr) {
        issues.push_back({at, "missing"});
        return std::nullopt;
    }
    if (id->as_string() == nullptr) {
        issues.push_back({at, "must be a string"});
        issues.push_back({at, "missing"});
        return std::nullopt;
    }
    return *id->as_string();
}

void read_row_text(const DataValue& row, std::string_view key, const std::string& path,
                   std::string& field, Issues& issues) {
    const DataValue* value = row.find(key);
    // An absent key is no problem: `field` keeps what the caller put in it, as it also does after
    // a value that is not text.
    if (value == nullptr) return;
    if (value->as_string() != nullptr) {
        field = *value->as_string();
    } else {
        issues.push_back({fmt::format("{}.{}", path, key), "must be a string"});
    }
}

}  // namespace dravo::package
