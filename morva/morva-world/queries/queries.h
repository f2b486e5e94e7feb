#pragma once
// Spatial questions of blocks and scripts: line of sight, the first hit of a ray or a moving
// sphere or box, and the entities overlapping a sphere or a box, all through one shared
// `QueryFilter`. Bodies the body index does not know never count. A filter's exclude list is
// consulted up to its 64th entry only, so that each body a query meets costs at most 64
// comparisons, whatever the list's length, and no query copies the list.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Which entities a query counts.
struct QueryFilter {
    /// Entities that never count (any order, repeats allowed); only the first
    /// `query_exclude_limit` entries are consulted.
    std::vector<ScriptId> exclude;
    /// When present, a player counts only when its "Team" is one of these.
    std::optional<std::vector<std::string>> teams;
    /// How far a cast reaches (m), clamped to 0..2000.
    float max_distance = 0.0f;
    bool players = true;
    bool parts = true;
};

/// Entries of `QueryFilter::exclude` consulted, and the longest reach of a cast (m).
inline constexpr std::size_t query_exclude_limit = 64;
inline constexpr float query_reach_limit = 2000.0f;

/// A plain ray.
struct RayQuery {};
/// A sphere of a radius (m).
struct SphereQuery {
    float radius = 0.0f;
};
/// An axis-aligned box of half extents (m).
struct BoxQuery {
    schema::Vec3 half_extents;
};

/// What a cast moves.
using CastShape = std::variant<RayQuery, SphereQuery, BoxQuery>;
/// What an overlap tests.
using OverlapShape = std::variant<SphereQuery, BoxQuery>;

/// Whether the body counts for the filter, and its entity (0 when unindexed).
std::pair<bool, ScriptId> passes_filter(const World& world, physics::BodyHandle body,
                                        const QueryFilter& filter);

/// Whether nothing that counts lies between the two points; false for a non-finite point.
bool line_of_sight(const World& world, schema::Vec3 from, schema::Vec3 to,
                   const QueryFilter& filter);

/// The first counted hit of the shape moved from `origin` along `direction`.
std::optional<RaycastHit> shape_cast(const World& world, const CastShape& shape,
                                     schema::Vec3 origin, schema::Vec3 direction,
                                     const QueryFilter& filter);

/// The counted entities overlapping the shape at `centre`, ascending, once each.
std::vector<ScriptId> overlap_ids(const World& world, const OverlapShape& shape,
                                  schema::Vec3 centre, const QueryFilter& filter);

}  // namespace morva::world
