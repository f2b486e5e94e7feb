/*
 * Resolves the zone context by name; the strings must match those in `declare_zone_block`.
 */
#include "morva/morva-blocks/blocks/zone/reads/zone_context.h"

namespace morva::blocks {

ZoneContext resolve_zone_context(world::ContextResolver& r) {
    return {r.component("Zone"), r.event("Enter"), r.event("Leave")};
}

}  // namespace morva::blocks
