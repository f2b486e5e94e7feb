#pragma once
// Effect events as the world logs them for the players: who receives each and the checked
// effect record that a snapshot carries (dravo-net's `EffectEvent`). The effects code builds
// the records.

#include <optional>
#include <vector>

#include "dravo/dravo-net/messages/snapshot.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

/// One effect: a burst, sound, beam, shake, music cue or level change.
using Effect = dravo::net::EffectEvent;

/// One queued effect event: who receives it and the effect.
struct EffectEvent {
    /// The receiving players' entity ids; empty means everybody.
    std::vector<ScriptId> recipients;
    Effect effect;
};

/// The point a place test looks at: a burst's position, a beam's start, a positioned sound's
/// position; none for shakes, music, levels and sounds without a position.
std::optional<schema::Vec3> effect_point(const Effect& effect);

}  // namespace morva::world
