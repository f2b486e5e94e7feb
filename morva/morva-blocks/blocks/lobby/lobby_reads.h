#pragma once
// What the lobby reads of a tick's block events: the players who did something.

#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The players who acted in these events, in queue order, once per event: every `actions`
/// press, the lobby's `Voted` and any block's `SpectateStep`, each counted only when its first
/// payload value names an entity.
std::vector<ScriptId> lobby_activity_ids(std::span<const BlockEvent> events);

}  // namespace morva::blocks
