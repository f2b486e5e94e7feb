#include "morva/morva-blocks/value_debug_text.h"

#include <fmt/format.h>

#include "lib/base/number_text.h"

namespace morva::blocks {

using schema::Value;
using schema::ValueTag;

namespace {

// The shortest round-trip text with at least one digit after the point (1 reads 1.0).
std::string decimal(std::string text) {
    if (text.find_first_of(".einfNa") == std::string::npos) text += ".0";
    return text;
}

std::string f32(float v) { return decimal(base::number_text_f32(v)); }

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", byte);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string value_debug_text(const Value& value) {
    switch (value.tag()) {
        case ValueTag::Bool:
            return fmt::format("Bool({})", *value.as_bool());
        case ValueTag::Int:
            return fmt::format("Int({})", *value.as_int());
        case ValueTag::Float:
            return fmt::format("Float({})", decimal(base::number_text(*value.as_float())));
        case ValueTag::Vec3: {
            const auto& v = *value.as_vec3();
            return fmt::format("Vec3([{}, {}, {}])", f32(v.x), f32(v.y), f32(v.z));
        }
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            return fmt::format("Rotation([{}, {}, {}, {}])", f32(q.x), f32(q.y), f32(q.z),
                               f32(q.w));
        }
        case ValueTag::Color: {
            const auto& c = *value.as_color();
            return fmt::format("Color([{}, {}, {}])", f32(c.r), f32(c.g), f32(c.b));
        }
        case ValueTag::Str:
            return fmt::format("Str({})", quoted(*value.as_str()));
        case ValueTag::Enum:
            return fmt::format("Enum({})", value.as_enum()->index);
        case ValueTag::Entity: {
            const auto& id = value.as_entity()->id;
            return id ? fmt::format("Entity(Some({}))", *id) : "Entity(None)";
        }
        case ValueTag::List: {
            std::string out = "List([";
            const schema::ValueList& items = *value.as_list();
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i) out += ", ";
                out += value_debug_text(items[i]);
            }
            return out + "])";
        }
    }
    return "?";
}

}  // namespace morva::blocks
