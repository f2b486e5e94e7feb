#pragma once
// The tool hits on resource nodes that a tick's block events carry.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A player's hit on a node with a named item or weapon.
struct NodeHit {
    ScriptId player = 0;
    ScriptId node = 0;
    /// The item or weapon name; empty when the event names none.
    std::string tool;
    bool operator==(const NodeHit&) const = default;
};

/// Which queued events are an inventory `Used` and which a weapons `HitPart`, whose payloads
/// are read through their records.
struct NodeHitEvents {
    std::function<bool(const BlockEvent&)> used;
    std::function<bool(const BlockEvent&)> hit_part;
};

/// Every such event whose player and node name entities, in queue order.
std::vector<NodeHit> node_hits(std::span<const BlockEvent> events, const NodeHitEvents& which);

}  // namespace morva::blocks
