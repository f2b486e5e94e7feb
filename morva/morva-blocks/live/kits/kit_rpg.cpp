// The rpg kit's player-side behaviour: its battle screen as the kit's view state.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-kit-rpg/screen/view_state.h"

namespace morva::blocks {

void bind_kit_rpg(BlockBinder& b) { b.kit().view_state = kit_rpg::new_battle_screen_state; }

}  // namespace morva::blocks
