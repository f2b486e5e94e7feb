#include "morva/morva-blocks/value_debug_text.h"

#include <fmt/format.h>

#include "lib/base/number_text.h"

namespace morva::blocks {

using schema::Value;
using schema::ValueTag;

std::string value_debug_text(const Value& value) {
    auto f32 = [](float v) { return base::number_text_f32(v); };
    switch (value.tag()) {
        case ValueTag::Bool:
            return fmt::format("Bool({})", *value.as_bool());
        case ValueTag::Int:
            return fmt::format("Int({})", *value.as_int());
        case ValueTag::Float:
            return fmt::format("Float({})", base::number_text(*value.as_float()));
        case ValueTag::Vec3: {
            const auto& v = *value.as_vec3();
            return fmt::format("Vec3({}, {}, {})", f32(v.x), f32(v.y), f32(v.z));
        }
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            return fmt::format("Rotation({}, {}, {}, {})", f32(q.x), f32(q.y), f32(q.z), f32(q.w));
        }
        case ValueTag::Color: {
            const auto& c = *value.as_color();
            return fmt::format("Color({}, {}, {})", f32(c.r), f32(c.g), f32(c.b));
        }
        case ValueTag::Str:
            return fmt::format("Str(\"{}\")", *value.as_str());
        case ValueTag::Enum:
            return fmt::format("Enum({})", value.as_enum()->index);
        case ValueTag::Entity: {
            const auto& id = value.as_entity()->id;
            return id ? fmt::format("Entity({})", *id) : "Entity(none)";
        }
        case ValueTag::List: {
            std::string out = "List(";
            const schema::ValueList& items = *value.as_list();
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i) out += ", ";
                out += value_debug_text(items[i]);
            }
            return out + ")";
        }
    }
    return "?";
}

}  // namespace morva::blocks
