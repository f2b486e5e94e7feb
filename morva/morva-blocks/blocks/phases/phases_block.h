#pragma once
// The phases block: the map phase an entity belongs to, kept in the entity's bag.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The phases descriptor, built anew at each call.
BlockDescriptor declare_phases_block();

}  // namespace morva::blocks
