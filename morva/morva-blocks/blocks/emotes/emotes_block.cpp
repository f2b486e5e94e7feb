#include "morva/morva-blocks/blocks/emotes/emotes_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_emotes_block() {
    BlockDescriptor d;
    d.name = "emotes";
    d.version = {1, 0};
    return d;
}

}  // namespace morva::blocks
