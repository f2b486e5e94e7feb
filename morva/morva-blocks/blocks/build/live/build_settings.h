#pragma once
// The build block's settings as every part of its behaviour reads them (from its context), and
// the names of its refusal reasons.

#include <optional>
#include <string_view>

#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"

namespace morva::blocks {

/// The settings of the running game, held by its context; the defaults without the build
/// block.
const BuildSettings& build_settings(const world::World& world);

/// Whether the game uses the build block with its `plots` setting on.
bool build_plots_on(const world::World& world);

/// The name of a refusal reason ("locked" ... "visitor").
std::string_view refusal_name(RefusalReason reason);

/// The reason of exactly that name; none for any other text.
std::optional<RefusalReason> reason_from_name(std::string_view name);

}  // namespace morva::blocks
