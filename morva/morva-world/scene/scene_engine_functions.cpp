#include "morva/morva-world/scene/scene_engine_functions.h"

#include "morva/morva-world/blocks/engine_functions.h"
#include "morva/morva-world/scene/sprite_calls.h"
#include "morva/morva-world/scene/stock3d_calls.h"

namespace morva::world::scene {

blocks::EngineFunctions scene_engine_functions() {
    blocks::EngineFunctions f = world_engine_functions();
    f.sprites_play = sprites_play;
    f.sprites_flip = sprites_flip;
    f.sprites_check = sprites_check;
    f.sprites_finish = sprites_finish;
    f.stock3d_models = stock3d_models;
    f.stock3d_materials = stock3d_materials;
    f.stock3d_themes = stock3d_themes;
    f.stock3d_size = stock3d_size;
    return f;
}

}  // namespace morva::world::scene
