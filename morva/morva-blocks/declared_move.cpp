/*
 * Declares the fields of a move and turns loosely typed values into a `DeclaredMove` whose numbers
 * are in range. Manifest data goes through `parse_declared_move`, which coerces it to the record
 * type, then `declared_move_from_value`, then `build_declared_move`. Only the coercion can report
 * an issue; the later steps replace whatever they cannot use with neutral values.
 */
#include "morva/morva-blocks/declared_move.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/base/text.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {

using namespace declare;

namespace {

// `to` holds the largest finite float in every coordinate when the move teleports nowhere.
constexpr float no_target = std::numeric_limits<float>::max();
constexpr std::size_t key_chars = 32;

using Move = DeclaredMoveRecord;

// Reads one number and forces it into the range: for a speed, 9 gives 4, while a missing value
// gives the fallback 1.
template <typename M>
float clamped(const schema::ValueList& values, M Move::*member, float lo, float hi,
              float fallback) {
    auto n = number_of(held_field(values, member));
    if (!n) return fallback;
    float v = static_cast<float>(*n);
    // NaN compares false both ways, so it would pass `std::clamp` unchanged.
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

// One infinite or NaN coordinate rejects the whole vector, not just that coordinate.
std::optional<schema::Vec3> finite_vec_at(const schema::ValueList& values,
                                          schema::Vec3 Move::*member) {
    const Value* held = held_field(values, member);
    const schema::Vec3* v = held ? held->as_vec3() : nullptr;
    if (!v || !finite(*v)) return std::nullopt;
    return *v;
}

// Shortens a vector without turning it: {120, 160, 0} is 200 long, so a limit of 100 halves it to
// {60, 80, 0}. A zero vector returns early, before the division.
schema::Vec3 at_most(schema::Vec3 v, float limit) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > limit)) return v;
    float k = limit / length;
    return {v.x * k, v.y * k, v.z * k};
}

}  // namespace

const FieldTable<DeclaredMoveRecord>& DeclaredMoveRecord::table() {
    // The ranges appear again in `build_declared_move`, and its `stack` check relies on the
    // variant order here; change both together.
    static const auto table = field_table<Move>(
        field("speed", &Move::speed, number(0, 4)), field("jump", &Move::jump, number(0, 4)),
        field("gravity", &Move::gravity, number(0, 4)),
        field("friction", &Move::friction, number(0, 1)), field("force", &Move::force, vector3()),
        field("flow", &Move::flow, vector3()), field("bounce", &Move::bounce, number(0, 1)),
        field("freeze", &Move::freeze, boolean()), field("push", &Move::push, vector3()),
        field("to", &Move::to, vector3()), field("dash", &Move::dash, number(0, 100)),
        field("blink", &Move::blink, number(0, 50)),
        field("seconds", &Move::seconds, number(0, 3600)),
        field("stack", &Move::stack, one_of({"add", "max", "replace"})),
        field("key", &Move::key, text(key_chars)));
    return table;
}

std::vector<FieldDef> declared_move_schema() { return DeclaredMoveRecord::table().fields(); }

FieldType declared_move_type() { return FieldType::record(declared_move_schema()); }

Value declared_move_default() {
    ValueList values;
    // The defaults can be moved out because the schema is a fresh copy.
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

// Clamps again even after coercion, since callers may pass values straight in.
DeclaredMove build_declared_move(const schema::ValueList& v) {
    DeclaredMove m;
    m.speed = clamped(v, &Move::speed, 0, 4, 1);
    m.jump = clamped(v, &Move::jump, 0, 4, 1);
    m.gravity = clamped(v, &Move::gravity, 0, 4, 1);
    m.friction = clamped(v, &Move::friction, 0, 1, 1);
    // Infinite vectors must be dropped before shortening: their scale would be 0, and infinity
    // times 0 is NaN.
    m.force = at_most(finite_vec_at(v, &Move::force).value_or(schema::Vec3{}), 100.0f);
    schema::Vec3 flow = finite_vec_at(v, &Move::flow).value_or(schema::Vec3{});
    // The height is removed before limiting so that it uses up none of the limit: {30, 40, 0}
    // keeps its full 30 along x, where limiting first would leave 18.
    m.flow = at_most(schema::Vec3{flow.x, 0.0f, flow.z}, 30.0f);
    m.bounce = clamped(v, &Move::bounce, 0, 1, 0);
    const Value* freeze = held_field(v, &Move::freeze);
    m.freeze = freeze && freeze->as_bool() && *freeze->as_bool();
    m.push = at_most(finite_vec_at(v, &Move::push).value_or(schema::Vec3{}), 100.0f);
    // Only all three coordinates at the largest float mean no target. That marker is finite, so it
    // passes the check in `finite_vec_at` and has to be excluded here.
    if (auto to = finite_vec_at(v, &Move::to);
        to && !(to->x == no_target && to->y == no_target && to->z == no_target)) {
        m.to = to;
    }
    m.dash = clamped(v, &Move::dash, 0, 100, 0);
    m.blink = clamped(v, &Move::blink, 0, 50, 0);
    // Read apart from `clamped` to keep double precision. NaN leaves the default 0, which lasts
    // until removed, while infinity becomes 3600.
    if (auto seconds = number_of(held_field(v, &Move::seconds)); seconds && !std::isnan(*seconds)) {
        m.seconds = std::clamp(*seconds, 0.0, 3600.0);
    }
    const Value* stack_held = held_field(v, &Move::stack);
    const schema::EnumIndex* stack = stack_held ? stack_held->as_enum() : nullptr;
    // Index 0, an unknown index and a missing value all end as add.
    m.stack = stack && (stack->index == 1 || stack->index == 2) ? std::uint8_t(stack->index) : 0;
    const Value* key_held = held_field(v, &Move::key);
    const std::string* key = key_held ? key_held->as_str() : nullptr;
    if (key) m.key = std::string(base::cut_at_char_limit(*key, key_chars));
    return m;
}

// A distance of 80 gives 50; a negative one or NaN gives 0, which makes the result equal to the
// neutral move.
DeclaredMove blink_move(float distance) {
    DeclaredMove m;
    m.blink = std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, 50.0f);
    return m;
}

// The comparison is exact and covers `key` and `seconds` too, so a move with only a key set is not
// empty.
bool declared_move_is_empty(const DeclaredMove& move) { return move == DeclaredMove{}; }

}  // namespace morva::blocks
