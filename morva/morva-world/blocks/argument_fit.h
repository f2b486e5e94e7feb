#pragma once
// How the block runtime fits a call's arguments beyond their types: whether a value is of its
// parameter's kind (so that fitting it is a matter of its value), which values reach a parameter
// that its function judges itself unfitted, the refusal of a list over its declared length, and
// the blocks whose natives check their own arguments.

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::world {

/// Whether a value is of the kind of a parameter type, so that fitting it is a matter of its
/// value (a range, a length, a finite number, an enum name) rather than of its kind: an int or a
/// number for either number type, a text for an enum, a list for a list or a record.
bool argument_kind_fits(const Value& value, const schema::FieldType& type);

/// Whether a value reaches a parameter declared `as_given` unfitted: a text for a text, a list of
/// texts for a list of texts, a whole number for an integer, a finite number for a number. Any
/// other value is fitted as usual.
bool reaches_as_given(const Value& value, const schema::FieldType& type);

/// The refusal of a list argument longer than its parameter allows ("argument {name}: at most
/// {max} items, got {n}"), or none.
std::optional<std::string> list_argument_refusal(const blocks::ParamDecl& param,
                                                 const Value& value);

}  // namespace morva::world
