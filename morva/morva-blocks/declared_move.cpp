#include "morva/morva-blocks/declared_move.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/base/text.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {

using namespace declare;

namespace {

// `to` holds the largest finite float in every coordinate when the move teleports nowhere.
constexpr float no_target = std::numeric_limits<float>::max();
constexpr std::size_t key_chars = 32;

float clamped(const schema::ValueList& values, std::size_t i, float lo, float hi, float fallback) {
    auto n = number_of(item_at(values, i));
    if (!n) return fallback;
    float v = static_cast<float>(*n);
    // NaN compares false both ways, so it would pass `std::clamp` unchanged.
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

std::optional<schema::Vec3> finite_vec_at(const schema::ValueList& values, std::size_t i) {
    const schema::Vec3* v = i < values.size() ? values[i].as_vec3() : nullptr;
    if (!v || !finite(*v)) return std::nullopt;
    return *v;
}

schema::Vec3 at_most(schema::Vec3 v, float limit) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > limit)) return v;
    float k = limit / length;
    return {v.x * k, v.y * k, v.z * k};
}

}  // namespace

std::vector<FieldDef> declared_move_schema() {
    const float none = no_target;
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

std::variant<DeclaredMove, dravo::package::Issue> parse_declared_move(
    const dravo::package::DataValue& data, std::string_view path) {
    if (data.kind() != dravo::package::DataKind::Map) return DeclaredMove{};
    auto coerced =
        schema::coerce_dynamic(data, declared_move_type(), path, schema::NoLookupResolver{});
    if (!coerced) return coerced.error();
    return declared_move_from_value(coerced->value);
}

DeclaredMove declared_move_from_value(const schema::Value& value) {
    const schema::ValueList* record = value.as_list();
    return record ? build_declared_move(*record) : DeclaredMove{};
}

DeclaredMove build_declared_move(const schema::ValueList& v) {
    DeclaredMove m;
    m.speed = clamped(v, 0, 0, 4, 1);
    m.jump = clamped(v, 1, 0, 4, 1);
    m.gravity = clamped(v, 2, 0, 4, 1);
    m.friction = clamped(v, 3, 0, 1, 1);
    m.force = at_most(finite_vec_at(v, 4).value_or(schema::Vec3{}), 100.0f);
    schema::Vec3 flow = finite_vec_at(v, 5).value_or(schema::Vec3{});
    m.flow = at_most(schema::Vec3{flow.x, 0.0f, flow.z}, 30.0f);
    m.bounce = clamped(v, 6, 0, 1, 0);
    const bool* freeze = v.size() > 7 ? v[7].as_bool() : nullptr;
    m.freeze = freeze && *freeze;
    m.push = at_most(finite_vec_at(v, 8).value_or(schema::Vec3{}), 100.0f);
    if (auto to = finite_vec_at(v, 9);
        to && !(to->x == no_target && to->y == no_target && to->z == no_target)) {
        m.to = to;
    }
    m.dash = clamped(v, 10, 0, 100, 0);
    m.blink = clamped(v, 11, 0, 50, 0);
    if (auto seconds = number_of(item_at(v, 12)); seconds && !std::isnan(*seconds)) {
        m.seconds = std::clamp(*seconds, 0.0, 3600.0);
    }
    const schema::EnumIndex* stack = v.size() > 13 ? v[13].as_enum() : nullptr;
    m.stack = stack && (stack->index == 1 || stack->index == 2) ? std::uint8_t(stack->index) : 0;
    const std::string* key = v.size() > 14 ? v[14].as_str() : nullptr;
    if (key) m.key = std::string(base::cut_at_char_limit(*key, key_chars));
    return m;
}

DeclaredMove blink_move(float distance) {
    DeclaredMove m;
    m.blink = std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, 50.0f);
    return m;
}

bool declared_move_is_empty(const DeclaredMove& move) { return move == DeclaredMove{}; }

}  // namespace morva::blocks
