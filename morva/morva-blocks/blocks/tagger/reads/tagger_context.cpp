#include "morva/morva-blocks/blocks/tagger/reads/tagger_context.h"

namespace morva::blocks {

TaggerContext resolve_tagger_context(world::ContextResolver& r) {
    TaggerContext c;
    c.settings = r.settings(tagger_settings_table());
    c.tag = r.event("Tag");
    return c;
}

}  // namespace morva::blocks
