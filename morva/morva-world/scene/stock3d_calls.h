#pragma once
// The stock3d block's script calls: models, materials, themes and size over the world's stock
// 3D library.

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// `models(word, category, theme)`: the first 50 matching model ids.
blocks::BlockCallResult stock3d_models(World& world, ValueList args);
/// `materials(word, theme)`: the first 50 matching material ids.
blocks::BlockCallResult stock3d_materials(World& world, ValueList args);
/// `themes()`: the first 50 theme names in text order.
blocks::BlockCallResult stock3d_themes(World& world, ValueList args);
/// `size(model)`: the model's size (m), (0, 0, 0) for an id the library lacks.
blocks::BlockCallResult stock3d_size(World& world, ValueList args);

}  // namespace morva::world::scene
