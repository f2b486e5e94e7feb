#include "morva/morva-blocks/blocks/drag/drag_block.h"

#include "morva/morva-blocks/blocks/drag/drag_records.h"
#include "morva/morva-blocks/blocks/drag/drag_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DragSettings>& DragSettings::table() {
    static const auto table =
        field_table<DragSettings>(field("play", &DragSettings::play, boolean()));
    return table;
}

BlockDescriptor declare_drag_block() {
    BlockDescriptor d;
    d.name = "drag";
    d.version = {1, 1};
    d.settings = drag_settings_table().fields();
    d.components.push_back(component("Draggable", DraggableRecord::table(), true));
    d.components.push_back(component("DropTarget", DropTargetRecord::table(), true));
    d.components.push_back(component("Lifted", LiftedRecord::table(), true));
    d.events.push_back(event("PickedUp", DragPicked::table()));
    d.events.push_back(event("Over", DragOver::table()));
    d.events.push_back(event("Dropped", DragOver::table()));
    d.events.push_back(event("Cancelled", DragCancelled::table()));
    d.functions.push_back(
        function("holding", items<ParamDecl>(param("player", entity())), entity(), {}));
    d.systems.push_back(system("drag", 0));
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
