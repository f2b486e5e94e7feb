#include "morva/morva-blocks/blocks/puzzles/puzzles_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_puzzles_block() {
    BlockDescriptor d;
    d.name = "puzzles";
    d.version = {1, 0};
    d.settings =
        items<FieldDef>(field("max_nodes", integer(1, 1024), whole(512)),
                        field("reset_on_round", boolean(), yes()), field("auto", boolean(), yes()),
                        field("feedback", boolean(), yes()), field("ui", boolean(), yes()));
    return d;
}

}  // namespace morva::blocks
