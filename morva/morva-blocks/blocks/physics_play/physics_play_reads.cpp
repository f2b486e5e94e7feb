#include "morva/morva-blocks/blocks/physics_play/physics_play_reads.h"

#include "morva/morva-blocks/blocks/drag/drag_records.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {

std::vector<Blast> weapon_blasts(std::span<const BlockEvent> events, float weapon_force,
                                 const WeaponSplashOf& splash_of, const IsEvent& exploded) {
    std::vector<Blast> blasts;
    if (!(weapon_force > 0) || !splash_of || !exploded) return blasts;
    for (const BlockEvent& event : events) {
        // A payload short of a field names no point to push from.
        if (!exploded(event) || event.payload.size() < WeaponExploded::table().size()) continue;
        const auto blast = read_record<WeaponExploded>(event.payload);
        const auto splash = splash_of(blast.weapon);
        if (!splash || !(splash->radius > 0)) continue;
        blasts.push_back(Blast{blast.owner,
                               {blast.position.x, blast.position.y, blast.position.z},
                               splash->radius,
                               splash->damage,
                               weapon_force});
    }
    return blasts;
}

std::vector<HeldThing> held_by_others(std::span<const HeldComponent> lifted, ScriptId player) {
    std::vector<HeldThing> held;
    for (const HeldComponent& thing : lifted) {
        // A `Lifted` short of its point is left out.
        if (thing.values.size() < LiftedRecord::table().size()) continue;
        const auto lifted = read_record<LiftedRecord>(thing.values);
        if (!lifted.by || *lifted.by == player) continue;
        held.push_back(HeldThing{thing.id, *lifted.by, {lifted.at.x, lifted.at.y, lifted.at.z}});
    }
    return held;
}

}  // namespace morva::blocks
