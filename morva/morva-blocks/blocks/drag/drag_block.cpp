#include "morva/morva-blocks/blocks/drag/drag_block.h"

#include "morva/morva-blocks/blocks/drag/drag_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DragSettings>& drag_settings_table() {
    static const auto table =
        field_table<DragSettings>(field("play", &DragSettings::play, boolean(), false));
    return table;
}

BlockDescriptor declare_drag_block() {
    BlockDescriptor d;
    d.name = "drag";
    d.version = {1, 1};
    d.settings = drag_settings_table().fields();
    d.components.push_back(component(
        "Draggable", items<FieldDef>(field("kind", text(32), empty_text())), true, std::nullopt));
    d.components.push_back(component(
        "DropTarget", items<FieldDef>(field("accepts", list_of(text(32), 16), empty_list())), true,
        std::nullopt));
    d.components.push_back(component(
        "Lifted",
        items<FieldDef>(field("by", entity(), no_entity()), field("at", vector3(), zero3())), true,
        std::nullopt));
    d.events.push_back(
        event("PickedUp", items<ParamDecl>(param("player", entity()), param("entity", entity()),
                                           param("point", vector3()))));
    d.events.push_back(
        event("Over", items<ParamDecl>(param("player", entity()), param("entity", entity()),
                                       param("target", entity()), param("point", vector3()))));
    d.events.push_back(
        event("Dropped", items<ParamDecl>(param("player", entity()), param("entity", entity()),
                                          param("target", entity()), param("point", vector3()))));
    d.events.push_back(
        event("Cancelled", items<ParamDecl>(param("player", entity()), param("entity", entity()))));
    d.functions.push_back(
        function("holding", items<ParamDecl>(param("player", entity())), entity(), {}));
    d.systems.push_back(system("drag", 0));
    return d;
}

}  // namespace morva::blocks
