#pragma once
// The build block's settings as every part of its behaviour reads them (afresh at each use, so
// a reloaded manifest counts from the next read), and the names of its refusal reasons.

#include <optional>
#include <string_view>

#include "morva/morva-blocks/runtime/build_checks.h"

namespace morva::blocks {

/// The build block's settings with their defaults.
struct BuildSettings {
    /// `plots`, `max_per_player`, `max_world` and `range`, as the checks read them.
    BuildLimits limits;
    /// Share of the price a player's removal of their own piece gives back.
    double remove_refund = 0.5;
    /// A build request places at once; off: it fires `Requested`.
    bool auto_place = true;
    bool auto_claim = true;
    bool menu = true;
    bool clear_on_leave = false;
};

/// The settings of the running game; the defaults without the build block.
BuildSettings build_settings(const world::World& world);

/// Whether the game uses the build block with its `plots` setting on.
bool build_plots_on(const world::World& world);

/// The name of a refusal reason ("locked" ... "visitor").
std::string_view refusal_name(RefusalReason reason);

/// The reason of exactly that name; none for any other text.
std::optional<RefusalReason> reason_from_name(std::string_view name);

}  // namespace morva::blocks
