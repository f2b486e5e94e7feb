#pragma once
// The debug form of a value in findings: its variant name with its payload in parentheses,
// such as Str("Speed") or Int(4).

#include <string>

#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// The value as its variant name followed by its payload in parentheses (texts quoted, lists
/// as their items' debug forms).
std::string value_debug_text(const schema::Value& value);

}  // namespace morva::blocks
