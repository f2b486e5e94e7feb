/*
 * Builds the zone block's declaration, taking component fields and event payloads from the record
 * tables; the function and the system are declared here without code.
 */
#include "morva/morva-blocks/blocks/zone/zone_block.h"

#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_zone_block() {
    BlockDescriptor d;
    d.name = "zone";
    d.version = {1, 1};
    d.components.push_back(component("Zone", ZoneRecord::table(), false));
    d.events.push_back(event("Enter", ZonePlayer::table()));
    // `back()` is the event just added, so this must directly follow `Enter`.
    d.events.back().known = KnownEvent::zone_entered;
    d.events.push_back(event("Leave", ZonePlayer::table()));
    d.functions.push_back(
        function("playersIn", items<ParamDecl>(param("zone", entity())), entities(), {}));
    d.systems.push_back(system("track", 1));
    return d;
}

}  // namespace morva::blocks
