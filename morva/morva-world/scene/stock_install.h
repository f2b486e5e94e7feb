#pragma once
// Installing the stock library (and with it the parts builder) into a world, and the warnings about
// the scene's use of it: references the library (or the stock sprite sheets) lack and scenes that
// show more stock models than a phone draws smoothly.

#include <memory>
#include <string>
#include <vector>

#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// Inserts the library and rebuilds the body of every part that shows a stock model; installs
/// the parts builder that the world's edits and spawns run. Worlds share the library.
void install_stock_library(World& world, std::shared_ptr<const StockLibrary> library);

/// The same with a library of the world's own.
void install_stock_library(World& world, StockLibrary library);

/// The scene's stock warnings: missing models, missing materials, missing vehicle bodies,
/// sprites naming stock pictures the sheets lack, then the model counts.
std::vector<std::string> check_stock_usage(const World& world);

}  // namespace morva::world::scene
