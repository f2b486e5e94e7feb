// The stock3d block's behaviour: its engine kinds and the searches of the stock 3D library.

#include "morva/morva-blocks/blocks/stock3d/live/held_items.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/scene/stock3d_calls.h"

namespace morva::blocks {

void bind_stock3d(BlockBinder& b) {
    b.context<Stock3dContext>(resolve_stock3d_context);
    bind_engine_kinds(b, {"Model", "Material"});
    b.native("models", world::scene::stock3d_models);
    b.native("materials", world::scene::stock3d_materials);
    b.native("themes", world::scene::stock3d_themes);
    b.native("size", world::scene::stock3d_size);
    b.view("hold", stock3d_hold);
    b.system("held", held_system);
    b.hook(Hook::events, held_on_events);
}

}  // namespace morva::blocks
