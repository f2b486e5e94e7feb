#pragma once
// The build block's `[[placeables]]` rows: the row check and the component lines a placed piece
// gets ("Dropper value=5 every=2").

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A field value of a component line: a boolean, a finite number or a text as written.
using LineValue = std::variant<bool, double, std::string>;

/// A component line read: the component's name and its fields in line order.
struct ComponentLine {
    std::string component;
    std::vector<std::pair<std::string, LineValue>> fields;
    bool operator==(const ComponentLine&) const = default;
};

/// Reads a component line: words split at white space, a component name first, then
/// `field=value` words, each field once; the message of the first fault otherwise.
std::expected<ComponentLine, std::string> parse_component_line(std::string_view text);

/// The row check of `[[placeables]]` at the table's location text: per row, the first of a bad
/// id, a repeated id, no surface, a bad unlock id and a `rotate` of 1, then each component line
/// that is too long or does not read.
dravo::package::Issues check_placeable_rows(std::string_view table,
                                            std::span<const ValueList> rows);

}  // namespace morva::blocks
