#include "morva/morva-blocks/blocks/presses/presses_block.h"

#include "morva/morva-blocks/blocks/presses/press_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_presses_block() {
    BlockDescriptor d;
    d.name = "presses";
    d.version = {1, 0};
    d.components.push_back(component("PressClock", PressClockRecord::table(), true));
    d.components.push_back(component("InteractMove", InteractMoveRecord::table(), true));
    d.events.push_back(event("Pressed", PressPressed::table()));
    d.events.push_back(event("Refused", PressRefused::table()));
    d.systems.push_back(system("act", 0));
    d.always_on = true;
    return d;
}

}  // namespace morva::blocks
