// The free_camera block's behaviour: the system that gives players in a base its free camera.

#include "morva/kit-2d/free_camera.h"
#include "morva/morva-blocks/blocks/free_camera/free_camera_settings.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

void bind_free_camera(BlockBinder& b) {
    b.context<FreeCameraContext>([](world::ContextResolver& r) {
        return FreeCameraContext{r.settings(free_camera_settings_table()),
                                 r.component("FreeCamera")};
    });
    b.system("free_camera", kit2d::free_camera_system);
}

}  // namespace morva::blocks
