#pragma once
// The extra entries of an item row that matter outside the server's item logic: the stock
// model shown when a player holds the item, and the entries the browser client needs to play
// the item's use.

#include <optional>
#include <string>

#include "dravo/dravo-package/item_def.h"

namespace morva::world {

/// The item's stock model id: the first "model" entry when it is a non-empty string.
std::optional<std::string> item_model(const dravo::package::ItemDef& item);

/// Copies of the entries keyed exactly "move", "model", "trail" or "consume", in their order.
dravo::package::DataMap item_client_fields(const dravo::package::ItemDef& item);

}  // namespace morva::world
