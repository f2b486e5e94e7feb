#include "morva/morva-blocks/blocks/effects/effects_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_effects_block() {
    BlockDescriptor d;
    d.name = "effects";
    d.version = {1, 1};
    d.settings = items<FieldDef>(
        field("max_tweens", integer(0, 4096), whole(256)),
        field("max_emitters", integer(0, 1024), whole(64)), field("sounds", boolean(), yes()),
        field("music_volume", number(0, 1), num(0.6)), field("auto", boolean(), yes()));
    return d;
}

}  // namespace morva::blocks
