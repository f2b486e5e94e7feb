// The avatar block's behaviour: its script call.

#include "morva/morva-blocks/blocks/avatar/avatar_settings.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/kits/avatar.h"

namespace morva::blocks {

// The settings are read through the same table that declares them, and the native is bound under
// the name `declare_avatar_block` gives its function.
void bind_avatar(BlockBinder& b) {
    b.context<AvatarContext>([](world::ContextResolver& r) {
        return AvatarContext{r.settings(avatar_settings_table())};
    });
    b.native("setCharacter", world::set_character);
}

}  // namespace morva::blocks
