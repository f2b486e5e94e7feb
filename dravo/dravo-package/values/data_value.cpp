#include "dravo/dravo-package/values/data_value.h"

#include <algorithm>

namespace dravo::package {

const DataValue* DataValue::find(std::string_view key) const {
    const DataMap* map = as_map();
    if (map == nullptr) return nullptr;
    for (const DataEntry& entry : *map) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

bool DataValue::operator==(const DataValue& other) const {
    // The variant's own comparison compares doubles with ==, so NaN never equals, and lists
    // and maps element by element in order.
    return value_ == other.value_;
}

bool data_value_equals(const DataValue& a, const DataValue& b) { return a == b; }

DataList copy_data_value_list(const DataList& values) { return values; }

void sort_entries_by_key(DataMap& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DataEntry& a, const DataEntry& b) { return a.key < b.key; });
}

std::string_view data_kind_name(DataKind kind) {
    switch (kind) {
        case DataKind::Null:
            return "null";
        case DataKind::Bool:
            return "bool";
        case DataKind::Number:
            return "number";
        case DataKind::String:
            return "string";
        case DataKind::List:
            return "list";
        case DataKind::Map:
            return "map";
    }
    return "null";
}

}  // namespace dravo::package
