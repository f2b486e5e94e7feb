#pragma once
// The name rule that the package checks share: a byte count and an allowed set of ASCII
// characters.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace dravo::package {

/// Whether `text` has `min` to `max` bytes, each a-z, a digit when `digits`, or one of
/// `others`.
inline bool is_plain_name(std::string_view text, std::size_t min, std::size_t max, bool digits,
                          std::string_view others) {
    return text.size() >= min && text.size() <= max &&
           std::all_of(text.begin(), text.end(), [&](char c) {
               return (c >= 'a' && c <= 'z') || (digits && c >= '0' && c <= '9') ||
                      others.find(c) != std::string_view::npos;
           });
}

/// A scene entity id: 1 to 64 bytes of a-z, 0-9 and -.
inline bool is_entity_id(std::string_view id) { return is_plain_name(id, 1, 64, true, "-"); }

/// A built-in icon name: at most 32 bytes of a-z and _ (empty for none).
inline bool is_icon_name(std::string_view icon) { return is_plain_name(icon, 0, 32, false, "_"); }

}  // namespace dravo::package
