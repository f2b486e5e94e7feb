#include "morva/morva-blocks/blocks/disguise/reads/disguise_context.h"

namespace morva::blocks {

DisguiseContext resolve_disguise_context(world::ContextResolver& r) {
    DisguiseContext c;
    c.settings = r.settings(disguise_settings_table());
    c.disguise = r.component("Disguise");
    c.disguisable = r.component("Disguisable");
    c.disguised = r.event("Disguised");
    c.cleared = r.event("Cleared");
    return c;
}

}  // namespace morva::blocks
