#include "morva/morva-blocks/blocks/attach/attach_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_attach_block() {
    BlockDescriptor d;
    d.name = "attach";
    d.version = {1, 0};
    d.components.push_back(component(
        "Attached",
        items<FieldDef>(field("to", entity(), no_entity()), field("mark", text(32), empty_text()),
                        field("offset", vector3(), zero3()),
                        field("rotation", rotation(), Value::rotation(0, 0, 0, 1))),
        true, std::nullopt));
    d.systems.push_back(system("attach", 1));
    return d;
}

}  // namespace morva::blocks
