#include "morva/morva-blocks/blocks/attach/attach_block.h"

#include "morva/morva-blocks/blocks/attach/attach_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_attach_block() {
    BlockDescriptor d;
    d.name = "attach";
    d.version = {1, 0};
    d.components.push_back(component("Attached", AttachedRecord::table(), true));
    d.systems.push_back(system("attach", 1));
    return d;
}

}  // namespace morva::blocks
