#pragma once
// Binding the operations of the engine's typed component kinds, by kind name.

#include <initializer_list>
#include <string_view>

#include "morva/morva-blocks/live/binder.h"

namespace morva::blocks {

/// Binds the world's operations of each named engine kind.
void bind_engine_kinds(BlockBinder& b, std::initializer_list<std::string_view> kinds);

}  // namespace morva::blocks
