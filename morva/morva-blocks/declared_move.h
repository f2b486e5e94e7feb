#pragma once
// The declared move: the movement change a press, ability or emote carries as data (speed,
// jump and gravity factors, forces, a dash or blink, a teleport target), as a record type for
// manifest tables and components.

#include <vector>

#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// The fifteen fields of a declared move, in order, with the neutral move's values as defaults.
std::vector<schema::FieldDef> declared_move_schema();

/// The record type of a declared move, built anew at each call.
schema::FieldType declared_move_type();

/// The neutral move as a record value (the list of the fifteen defaults).
schema::Value declared_move_default();

}  // namespace morva::blocks
