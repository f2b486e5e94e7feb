#include "morva/morva-blocks/blocks/stock3d/stock3d_block.h"

#include "morva/morva-blocks/blocks/stock3d/stock3d_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType names_result() { return list_of(text(48), 50); }

}  // namespace

BlockDescriptor declare_stock3d_block() {
    BlockDescriptor d;
    d.name = "stock3d";
    d.shows_held_models = true;
    d.version = {1, 0};
    d.needs = {"part"};
    d.components.push_back(component("Model", ModelRecord::table(), true));
    d.components.push_back(component("Material", MaterialRecord::table(), true));
    d.functions.push_back(
        function("models",
                 items<ParamDecl>(param("words", text(192)), param("category", text(16)),
                                  param("theme", text(32))),
                 names_result(), {}));
    d.functions.push_back(
        function("materials", items<ParamDecl>(param("words", text(192)), param("theme", text(32))),
                 names_result(), {}));
    d.functions.push_back(function("themes", {}, names_result(), {}));
    d.functions.push_back(
        function("size", items<ParamDecl>(param("model", text(48))), vector3(), {}));
    return d;
}

void complete_stock3d_block(BlockDescriptor& stock3d) {
    stock3d.version = {1, 1};
    stock3d.components.push_back(component("Holding", HoldingRecord::table(), true));
    stock3d.functions.push_back(
        function("hold", items<ParamDecl>(param("figure", entity()), param("model", text(64))),
                 boolean(), {}));
    stock3d.systems.push_back(BlockSystem{"held", {}, 0});
}

BlockDescriptor declare_completed_stock3d_block() {
    BlockDescriptor stock3d = declare_stock3d_block();
    complete_stock3d_block(stock3d);
    return stock3d;
}

}  // namespace morva::blocks
