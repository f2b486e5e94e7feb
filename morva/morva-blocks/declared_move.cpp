#include "morva/morva-blocks/declared_move.h"

#include <limits>

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

std::vector<FieldDef> declared_move_schema() {
    // `to` holds the largest finite float in every coordinate when the move teleports nowhere.
    const float none = std::numeric_limits<float>::max();
    return items<FieldDef>(
        field("speed", number(0, 4), num(1)), field("jump", number(0, 4), num(1)),
        field("gravity", number(0, 4), num(1)), field("friction", number(0, 1), num(1)),
        field("force", vector3(), zero3()), field("flow", vector3(), zero3()),
        field("bounce", number(0, 1), num(0)), field("freeze", boolean(), no()),
        field("push", vector3(), zero3()), field("to", vector3(), Value::vec3(none, none, none)),
        field("dash", number(0, 100), num(0)), field("blink", number(0, 50), num(0)),
        field("seconds", number(0, 3600), num(0)),
        enum_field("stack", one_of({"add", "max", "replace"}), "add"),
        field("key", text(32), empty_text()));
}

FieldType declared_move_type() { return FieldType::record(declared_move_schema()); }

Value declared_move_default() {
    ValueList values;
    for (FieldDef& f : declared_move_schema()) values.push_back(std::move(f.default_value));
    return Value::list(std::move(values));
}

}  // namespace morva::blocks
