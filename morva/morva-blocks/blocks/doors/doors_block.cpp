#include "morva/morva-blocks/blocks/doors/doors_block.h"

#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/doors/doors_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DoorsSettings>& doors_settings_table() {
    using S = DoorsSettings;
    static const auto table = field_table<S>(field("range", &S::range, number(1, 10), 3.0),
                                             field("auto", &S::automatic, boolean(), true));
    return table;
}

BlockDescriptor declare_doors_block() {
    BlockDescriptor d;
    d.name = "doors";
    d.version = {1, 2};
    d.needs = {"currency"};
    d.settings = doors_settings_table().fields();
    d.components.push_back(component("Door", DoorRecord::table(), true));
    for (const char* name : {"Opened", "Closed", "Refused", "Bought", "Requested"})
        d.events.push_back(event(name, DoorEvent::table()));
    d.functions.push_back(
        function("buy", items<ParamDecl>(param("player", entity()), param("door", entity())),
                 boolean(), {}));
    d.functions.push_back(
        function("lock", items<ParamDecl>(param("door", entity()), param("locked", boolean())),
                 boolean(), {}));
    d.functions.push_back(
        function("release", items<ParamDecl>(param("door", entity())), boolean(), {}));
    d.functions.push_back(
        function("setOpen", items<ParamDecl>(param("door", entity()), param("open", boolean())),
                 boolean(), {}));
    d.functions.push_back(
        function("owner", items<ParamDecl>(param("door", entity())), entity(), {}));
    d.systems.push_back(system("doors", 0));
    return d;
}

}  // namespace morva::blocks
