#pragma once
// Effect events as the world logs them for the players; the effects code builds the records.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

/// One effect: its kind name, the point it happens at when it has one, and its payload.
struct Effect {
    std::string kind;
    std::optional<schema::Vec3> point;
    schema::ValueList payload;
};

/// One queued effect event: who receives it and the effect.
struct EffectEvent {
    /// The receiving players' entity ids; empty means everybody.
    std::vector<ScriptId> recipients;
    Effect effect;
};

}  // namespace morva::world
