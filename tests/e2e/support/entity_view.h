#pragma once
// What a joined test client has seen of one entity in its snapshots: each component kind's
// latest values, spawned, changed and removed as the world updates say.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "dravo/dravo-net/codec/decoded_update.h"
#include "lib/base/function_ref.h"
#include "morva/morva-schema/value.h"

namespace e2e {

/// The ids of the entities that an update spawns or changes, ascending.
inline std::set<std::uint32_t> touched_ids(const dravo::net::DecodedWorldUpdate& update) {
    std::set<std::uint32_t> ids;
    for (const auto& spawned : update.spawned()) ids.insert(spawned.id);
    for (const auto& changed : update.changed()) ids.insert(changed.id);
    return ids;
}

struct EntityView {
    std::map<std::uint16_t, morva::schema::ValueList> components;

    /// Takes in one update's spawn and changes of the entity `id`.
    void apply(const dravo::net::DecodedWorldUpdate& update, std::uint32_t id) {
        for (const auto& spawned : update.spawned()) {
            if (spawned.id != id) continue;
            components.clear();
            for (const auto& c : spawned.components) {
                components[c.kind].assign(c.values.begin(), c.values.end());
            }
        }
        for (const auto& changed : update.changed()) {
            if (changed.id != id) continue;
            for (const auto& change : changed.changes) {
                if (change.values) {
                    components[change.kind].assign(change.values->begin(), change.values->end());
                } else {
                    components.erase(change.kind);
                }
            }
        }
    }
    /// Whether some component's values pass the test.
    bool any(base::FunctionRef<bool(const morva::schema::ValueList&)> test) const {
        for (const auto& [kind, values] : components) {
            if (test(values)) return true;
        }
        return false;
    }
    /// Whether some component holds exactly these values.
    bool holds(const morva::schema::ValueList& values) const {
        return any([&](const morva::schema::ValueList& held) { return held == values; });
    }
    /// The position of the first kind whose first value is a Vector3 (the transform's).
    std::optional<morva::schema::Vec3> position() const {
        for (const auto& [kind, values] : components) {
            if (!values.empty() && values.front().as_vec3()) return *values.front().as_vec3();
        }
        return std::nullopt;
    }
};

}  // namespace e2e
