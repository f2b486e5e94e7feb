/*
 * Builds a world of engine kinds, short value constructors and readable failure text for tests.
 * The registry is filled first, kind indices are then looked up in it by name, and entities are
 * spawned under ids the test picks. A failed registration or spawn aborts the process, so callers
 * get a plain world or id with no error to check. The two printing overloads call each other,
 * which is how nested lists are written out.
 */
#pragma once
// A world with the 24 engine kinds registered (no fields needed by the operations) and helpers
// that build values briefly.

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>

#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/world.h"

namespace morva::world::testing {

using schema::Value;
using schema::ValueList;

inline Value B(bool b) { return Value::boolean(b); }
inline Value I(std::int64_t i) { return Value::integer(i); }
inline Value F(double d) { return Value::number(d); }
inline Value S(std::string s) { return Value::string(std::move(s)); }
inline Value E(std::uint16_t i) { return Value::enumeration(i); }
inline Value V(float x, float y, float z) { return Value::vec3(x, y, z); }
inline Value C(float r, float g, float b) { return Value::color(r, g, b); }
inline Value R(float x, float y, float z, float w) { return Value::rotation(x, y, z, w); }
inline Value Ent(std::optional<ScriptId> id) { return Value::entity(id); }
inline Value L(ValueList items) { return Value::list(std::move(items)); }
// NaN compares unequal even to itself, so a result holding one cannot be checked with a plain
// equality.
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr float fnan = std::numeric_limits<float>::quiet_NaN();
inline constexpr float finf = std::numeric_limits<float>::infinity();

/// A world whose registry holds the engine kinds in table order (index = position).
inline World engine_world() {
    World world;
    for (std::string_view name : engine_kind_names()) {
        // Each kind has an empty field list and is marked replicated; its operations come from the
        // engine table under the same name.
        auto added = register_component(
            world.registry, ComponentDef{std::string(name), {}, true, engine_kind_ops(name)},
            std::string("engine"));
        if (!added) std::abort();
    }
    return world;
}

/// The kind index of an engine kind in `engine_world`.
inline KindIndex kind(const World& world, std::string_view name) {
    // The lookup is dereferenced unchecked, so the name must already be registered in this world.
    return *component_by_name(world.registry, name);
}

/// Spawns `id` and raises `next_id` past it.
inline ScriptId spawn(World& world, ScriptId id) {
    if (!spawn_with_id(world, id)) std::abort();
    // next_id only ever rises: with next_id 3, spawning 7 makes it 8, and spawning 2 afterwards
    // leaves it at 8.
    if (id >= world.next_id) world.next_id = id + 1;
    return id;
}

/// Printable text of a value, for failure messages.
inline std::string show(const Value& v);

/// Printable text of a value list, for failure messages.
inline std::string show(const ValueList& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += show(values[i]);
    }
    return out + "]";
}

// Tags keep look-alike values apart: integer 1 prints as I1 and enum index 1 as E1. A list of
// integer 1 and true prints as L[I1, true].
inline std::string show(const Value& v) {
    auto f = [](double d) { return fmt::format("{}", d); };
    switch (v.tag()) {
        case schema::ValueTag::Bool:
            return *v.as_bool() ? "true" : "false";
        case schema::ValueTag::Int:
            return fmt::format("I{}", *v.as_int());
        case schema::ValueTag::Float:
            return "F" + f(*v.as_float());
        case schema::ValueTag::Vec3: {
            auto p = *v.as_vec3();
            return fmt::format("V({}, {}, {})", p.x, p.y, p.z);
        }
        case schema::ValueTag::Rotation: {
            auto q = *v.as_rotation();
            return fmt::format("R({}, {}, {}, {})", q.x, q.y, q.z, q.w);
        }
        case schema::ValueTag::Color: {
            auto c = *v.as_color();
            return fmt::format("C({}, {}, {})", c.r, c.g, c.b);
        }
        case schema::ValueTag::Str:
            return "\"" + *v.as_str() + "\"";
        case schema::ValueTag::Enum:
            return fmt::format("E{}", v.as_enum()->index);
        case schema::ValueTag::Entity:
            // An entity value may hold no id, which prints as Ent- and never reads the empty
            // optional.
            return v.as_entity()->id ? fmt::format("Ent{}", *v.as_entity()->id) : "Ent-";
        case schema::ValueTag::List:
            return "L" + show(*v.as_list());
    }
    return "?";
}

}  // namespace morva::world::testing
