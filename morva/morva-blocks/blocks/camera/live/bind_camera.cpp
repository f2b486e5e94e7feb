// The camera block's behaviour: its context, the settings read once per world, which the
// world's camera reads, the 2d kit's flat camera and the client take from it.

#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_camera(BlockBinder& b) {
    b.context<CameraContext>([](world::ContextResolver& r) {
        return CameraContext{r.settings(camera_settings_table())};
    });
}

}  // namespace morva::blocks
