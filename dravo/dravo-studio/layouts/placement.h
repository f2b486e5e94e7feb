#pragma once
// Placing a stock layout: every entity of the layout is copied into the document under the
// caller's instance name, moved to the requested position and turned by the requested yaw,
// with the ids that tie its pieces together (lever and wire inputs, drag kinds) prefixed by
// the instance, so that several copies work side by side. Each entity is one `add_entity` edit
// in the shared history; the placement changes the document only and asks for a restart.
// Until every entity was accepted it works on copies: a refusal changes nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-studio/layouts/layout_request.h"
#include "dravo/dravo-studio/session/session.h"

namespace dravo::studio {

/// Most entities a scene holds.
inline constexpr std::size_t scene_entity_limit = 4096;

/// The block, instance and size checks: the first that fails, as its message.
std::optional<std::string> check_layout_fits(std::span<const std::string> requires_blocks,
                                             const StudioDoc& doc, std::string_view instance,
                                             std::size_t count, std::size_t limit);

/// The layout's entities placed under the instance at the position and yaw, or the message of
/// the first problem.
std::expected<std::vector<StudioEntity>, std::string> place_layout_entities(
    std::vector<StudioEntity> entities, std::string_view instance, std::array<double, 3> position,
    double yaw);

/// Turns a three-number vector about +Y (cos, sin) and moves it by `offset`, in place.
std::optional<std::string> transform_layout_vector(DataValue& value, double cos, double sin,
                                                   std::array<double, 3> offset);

/// The placement; `Applied` with one edit text per placed entity, or `Rejected`.
StudioUpdate place_stock_layout(StudioSession& session, std::uint32_t seq,
                                const LayoutRequest& request, Instant now);

}  // namespace dravo::studio
