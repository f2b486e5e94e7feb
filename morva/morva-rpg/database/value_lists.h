#pragma once
// Reading and writing lists of records in their value forms: every item read with one reader,
// and one item that gives nothing makes the whole list nothing.

#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::rpg {

/// Reads every item of a List with `read`; nothing when the value is no List or one item
/// gives nothing.
template <class T, class Read>
std::optional<std::vector<T>> read_list_of(const schema::Value& value, Read read) {
    const schema::ValueList* list = value.as_list();
    if (!list) return std::nullopt;
    std::vector<T> out;
    out.reserve(list->size());
    for (const schema::Value& item : *list) {
        std::optional<T> got = read(item);
        if (!got) return std::nullopt;
        out.push_back(std::move(*got));
    }
    return out;
}

/// A List of the encoded items.
template <class T, class Encode>
schema::Value encode_list_of(const std::vector<T>& items, Encode encode) {
    schema::ValueList out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(encode(item));
    return schema::Value::list(std::move(out));
}

/// The items of a List of exactly `n` items, or null.
inline const schema::ValueList* list_of_size(const schema::Value& value, std::size_t n) {
    const schema::ValueList* list = value.as_list();
    return list && list->size() == n ? list : nullptr;
}

}  // namespace morva::rpg
