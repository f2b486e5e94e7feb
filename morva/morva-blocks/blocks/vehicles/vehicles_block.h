#pragma once
// The vehicles block: the `[[vehicles]]` table of vehicle kinds, the vehicles' engine
// components, events and script calls, the row check of the table and the driving buttons the
// block adds to a game's client actions.

#include <span>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The vehicles descriptor, built anew at each call.
BlockDescriptor declare_vehicles_block();

/// The check of the `vehicles` table's rows: ids of [a-z0-9_]{1,32}, unique; colours empty or
/// "#rrggbb". Problems are at "{table}[{row}].id" and "{table}[{row}].color".
dravo::package::Issues vehicle_row_check(std::string_view table, std::span<const ValueList> rows);

/// Adds the driving buttons to a game's client actions: Boost when a vehicle kind boosts
/// (boost of at least 1), Drift always, Gas and Brake when the `pedals` setting is on. An id the
/// list already holds is not added again. `vehicles` is the game's vehicles block entry, if any.
void vehicle_client_actions(const BlockConfig* vehicles,
                            std::vector<dravo::package::ActionDef>& actions);

/// A new engine action: no key, no press, the given label, icon, hold flag, priority and slot.
dravo::package::ActionDef engine_action(std::string id, std::string label, std::string icon,
                                        bool hold, std::uint8_t priority,
                                        dravo::package::ActionSlot slot);

}  // namespace morva::blocks
