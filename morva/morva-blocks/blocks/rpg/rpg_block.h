#pragma once
// The rpg kit's rpg block: the role-playing game's settings, events, script functions, systems
// and its database tables (heroes, enemies, skills, troops, encounters).

#include <array>
#include <cstdint>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `rpg` block's declaration with the row checks of its tables, built anew at each call.
/// The natives of its script functions and its hooks come with the kit's own code; until then
/// a call of one of its functions fails as any function without a native does.
BlockDescriptor declare_rpg_block();

/// The six stat columns `hp`, `mp`, `atk`, `def`, `mag`, `spd` in that order: integers up to
/// 99999 with the given defaults, at least `hp_min` for `hp` and at least 0 for the others.
std::vector<FieldDef> stat_fields(const std::array<std::int64_t, 6>& defaults, std::int64_t hp_min);

}  // namespace morva::blocks
