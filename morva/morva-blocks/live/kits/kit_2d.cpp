// The 2d kit's world-side behaviour: its hooks (sprite avatars, bodiless players on the free
// camera, characters passing in the side view, the flat camera by default, taps without reach
// on the free camera, dynamic parts kept on the plane) and the natives of its Camera fronts.

#include "morva/kit-2d/background.h"
#include "morva/kit-2d/flat_camera.h"
#include "morva/kit-2d/free_camera.h"
#include "morva/kit-2d/plane.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/kits/avatar.h"

namespace morva::blocks {

void bind_kit_2d(BlockBinder& b) {
    b.kit().hooks.push_back([](KitHooks& hooks) {
        hooks.player_sprite = world::player_sprite_2d;
        hooks.player_bodiless = kit2d::has_free_camera;
        hooks.characters_pass = world::characters_pass_in_side_view;
        hooks.camera_hook = world::camera_mode_default_flat;
        hooks.view_hook = KitViewHook{6, 0, kit2d::has_free_camera};
        hooks.tap_hook = kit2d::has_free_camera;
        hooks.part_body_hook = kit2d::lock_body_to_plane;
    });
    b.kit().script_natives.emplace_back("Camera.setMode", kit2d::set_camera_mode_native);
    b.kit().script_natives.emplace_back("Camera.setBackground", kit2d::set_background_native);
    b.kit().script_natives.emplace_back("Camera.screenToWorld", kit2d::screen_to_world_native);
}

}  // namespace morva::blocks
