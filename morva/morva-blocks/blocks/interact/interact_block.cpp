#include "morva/morva-blocks/blocks/interact/interact_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_interact_block() {
    BlockDescriptor d;
    d.name = "interact";
    d.version = {1, 0};
    d.systems.push_back(system("interact_owner", 0));
    d.always_on = true;
    return d;
}

}  // namespace morva::blocks
