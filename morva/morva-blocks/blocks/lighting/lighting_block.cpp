#include "morva/morva-blocks/blocks/lighting/lighting_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_lighting_block() {
    BlockDescriptor d;
    d.name = "lighting";
    d.version = {1, 4};
    return d;
}

}  // namespace morva::blocks
