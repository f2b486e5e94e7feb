#include "morva/morva-blocks/blocks/physics_play/physics_play_reads.h"

#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {

std::vector<Blast> weapon_blasts(std::span<const BlockEvent> events, float weapon_force,
                                 const WeaponSplashOf& splash_of) {
    std::vector<Blast> blasts;
    if (!(weapon_force > 0) || !splash_of) return blasts;
    for (const BlockEvent& event : events) {
        if (event.block != "weapons" || event.event != "Exploded" || event.payload.size() < 3)
            continue;
        const schema::Vec3* position = event.payload[2].as_vec3();
        if (!position) continue;
        const auto splash = splash_of(text_of(&event.payload[1]));
        if (!splash || !(splash->radius > 0)) continue;
        blasts.push_back(Blast{entity_at(event.payload, 0),
                               {position->x, position->y, position->z},
                               splash->radius,
                               splash->damage,
                               weapon_force});
    }
    return blasts;
}

std::vector<HeldThing> held_by_others(std::span<const HeldComponent> lifted, ScriptId player) {
    std::vector<HeldThing> held;
    for (const HeldComponent& thing : lifted) {
        if (thing.values.size() < 2) continue;
        const auto holder = entity_at(thing.values, 0);
        const schema::Vec3* at = thing.values[1].as_vec3();
        if (!holder || !at || *holder == player) continue;
        held.push_back(HeldThing{thing.id, *holder, {at->x, at->y, at->z}});
    }
    return held;
}

}  // namespace morva::blocks
