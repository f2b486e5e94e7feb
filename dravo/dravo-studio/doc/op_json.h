#pragma once
// The JSON text of one edit (`OpDto`): an object whose member `op` holds the kind's tag and
// whose other members are the kind's fields.
//
// Writing is compact, `op` first and then the fields in kind order; optional fields that are
// none are left out, except `folder` of `set_folder`, written as null. Reading takes the
// members in any order and refuses, with the reader's texts:
//   positioned (" at line {} column {}"): bad JSON, text after the op, nesting past 127
//   levels, a value that is no object, a missing, repeated, non-string or unknown `op`;
//   message alone: a member that is no field of the kind, a repeated field, a missing
//   required field, a value of the wrong type, an integer out of its field's range.
// Reading back what was written gives the same op, up to numbers that are not finite (they
// read as null), map entries and components in byte order of their keys, a null `map` that
// reads as none and null pin settings that read as an empty map.

#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-studio/doc/ops.h"

namespace dravo::studio {

/// The op's JSON text.
std::string op_to_json(const StudioOp& op);
/// Appends the op's JSON text.
void write_op(std::string& out, const StudioOp& op);

/// Reads one op, or the text of the first problem.
std::expected<StudioOp, std::string> op_from_json(std::string_view text);

}  // namespace dravo::studio
