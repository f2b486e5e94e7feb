#include "morva/morva-blocks/blocks/billboards/billboards_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_billboards_block() {
    BlockDescriptor d;
    d.name = "billboards";
    d.version = {1, 0};
    d.components.push_back(component(
        "Billboard", items<FieldDef>(field("text", text(80), empty_text())), true, std::nullopt));
    return d;
}

}  // namespace morva::blocks
