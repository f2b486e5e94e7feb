/*
 * Answers which blocking bodies a vehicle's row of upright cylinders overlaps at a pose, and
 * whether a new pose digs deeper into them than an earlier one did. A ProbeWorld borrows a
 * per-thread room that remembers recent body answers and footprints, so repeated queries of a step
 * reuse them. Touch queries place the cylinders, let physics collect the overlapping bodies and
 * return them as sorted sets. For the depth test the same cylinders are thinned level by level:
 * the thinner the cylinder that still touches a body, the deeper the vehicle sits in it.
 */
#include "morva/morva-blocks/blocks/vehicles/live/driving/probes.h"

#include <algorithm>
#include <cmath>

#include "lib/base/assert.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world::vehicle {

namespace {

// The floor of 0.01 m keeps the cylinder's radius positive when the inset exceeds 0.95 of the half
// width.
float footprint_radius(const BodyFit& fit, float inset) {
    return std::max(0.95f * fit.half_width - inset, 0.01f);
}

}  // namespace

// Being thread-local, the rooms need no lock, but a probe world has to end on the thread that made
// it.
ProbeWorld::Rooms& ProbeWorld::thread_rooms() {
    thread_local Rooms rooms;
    return rooms;
}

// A probe world made while another lives (a probe called alone inside a step) takes the room
// one deeper.
ProbeWorld::Room& ProbeWorld::enter_room() {
    // The depth counts the rooms in use, so probe worlds must end in the reverse order of their
    // making; otherwise two living ones could share a room.
    Rooms& held = thread_rooms();
    if (held.depth == held.rooms.size()) held.rooms.push_back(std::make_unique<Room>());
    return *held.rooms[held.depth++];
}

void ProbeWorld::leave_room() {
    Rooms& held = thread_rooms();
    TOVLEN_ASSERT(held.depth > 0, "a probe world leaves the room it entered");
    if (held.depth > 0) --held.depth;
}

// The predicate captures this object's address, so a copied or moved probe world would leave it
// pointing at the wrong one.
ProbeWorld::ProbeWorld(const World& world)
    : world_(world), room_(enter_room()), blocking_([this](BodyHandle b) { return blocks(b); }) {
    // Body answers belong to one world at one moment and are dropped here. The kept footprints
    // depend on size and heading alone, so they stay valid across probe worlds.
    room_.known.clear();
}

ProbeWorld::~ProbeWorld() { leave_room(); }

// Searches the list in order, which is cheap for a few bodies. Once 64 are held, further bodies
// are still answered correctly but looked up afresh on each call.
bool ProbeWorld::blocks(BodyHandle body) const {
    // A step asks about a handful of bodies, again and again.
    constexpr std::size_t kept = 64;
    std::vector<std::pair<BodyHandle, bool>>& known = room_.known;
    for (const auto& [handle, answer] : known) {
        if (handle == body) return answer;
    }
    const bool answer = is_fixed_part_body(world_, body);
    if (known.size() < kept) known.emplace_back(body, answer);
    return answer;
}

// The inset is left out of the key because it does not move the centres; the radius is therefore
// set again on a hit as well as on a miss. A caller holding the returned reference would see a
// later call change its radius or overwrite it.
const Footprint& ProbeWorld::footprint(const BodyFit& fit, float yaw, float inset) const {
    constexpr std::size_t kept = 2;
    auto same = [&](const KnownFootprint& k) {
        return k.half_width == fit.half_width && k.half_height == fit.half_height &&
               k.half_length == fit.half_length && k.yaw == yaw;
    };
    std::vector<KnownFootprint>& footprints = room_.footprints;
    auto known = std::ranges::find_if(footprints, same);
    if (known == footprints.end()) {
        // The oldest is written over, in its room.
        if (footprints.size() < kept) {
            footprints.emplace_back();
        } else {
            // Moves the oldest entry to the back, where it is overwritten; its centres vector
            // keeps its capacity.
            std::rotate(footprints.begin(), footprints.begin() + 1, footprints.end());
        }
        KnownFootprint& added = footprints.back();
        added.half_width = fit.half_width;
        added.half_height = fit.half_height;
        added.half_length = fit.half_length;
        added.yaw = yaw;
        vehicle_footprint_into(fit, yaw, inset, added.footprint);
        known = std::prev(footprints.end());
    }
    // The inset narrows the radius only.
    known->footprint.shape.radius = footprint_radius(fit, inset);
    return known->footprint;
}

// The binary search relies on the set being in ascending order.
bool touched(const TouchedSet& set, BodyHandle body) {
    return std::binary_search(set.begin(), set.end(), body);
}

Footprint vehicle_footprint(const BodyFit& fit, float yaw, float inset) {
    Footprint out;
    vehicle_footprint_into(fit, yaw, inset, out);
    return out;
}

// The height span runs from 0.35 − hy to hy + 0.2, so its middle is 0.275 m above the position for
// any body height. The raised lower end is what lets low curbs pass under the footprint.
void vehicle_footprint_into(const BodyFit& fit, float yaw, float inset, Footprint& out) {
    const float hx = fit.half_width, hy = fit.half_height, hz = fit.half_length;
    out.centres.clear();
    const float radius = footprint_radius(fit, inset);
    const float bottom = 0.35f - hy, top = hy + 0.2f;
    const float half_height = std::max((top - bottom) * 0.5f, 0.15f);
    const float yc = (top + bottom) * 0.5f;
    out.shape = physics::CylinderShape{half_height, radius};
    // The outermost centres sit one full radius inside the ends. With half width 1 and half length
    // 2.5, s is 1.55 and the cylinders at ±1.55 reach ±2.5.
    const float s = hz - 0.95f * hx;
    const Quat turn = rotation::heading_rotation(yaw);
    if (s > 0.05f) {
        // Neighbouring centres are at most 3.6 m apart. For half width 1 and half length 5, s is
        // 4.05, 8.1 / 3.6 rounds up to 3, and four centres stand 2.7 m apart.
        const int n = std::max(1, static_cast<int>(std::ceil(2.0f * s / 3.6f)));
        for (int k = 0; k <= n; ++k) {
            const float z = static_cast<float>(k) * 2.0f * s / static_cast<float>(n) - s;
            out.centres.push_back(rotation::rotate_vector(turn, Vec3{0, yc, z}));
        }
    } else {
        out.centres.push_back(Vec3{0, yc, 0});
    }
}

namespace {

// The bodies the footprint touches at `position` that `accept` lets through.
TouchedSet touches_accepted(const World& world, const Footprint& footprint, Vec3 position,
                            physics::BodyFilterRef accept) {
    TouchedSet out;
    if (!world.physics) return out;
    for (const Vec3& o : footprint.centres) {
        const Vec3 at{position.x + o.x, position.y + o.y, position.z + o.z};
        for (BodyHandle body :
             world.physics->bodies_in_shape_filtered(footprint.shape, at, Quat{}, accept)) {
            out.push_back(body);
        }
    }
    // A body can touch several cylinders of the row, so repeats are removed; the order serves the
    // later binary searches and subset tests.
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

TouchedSet footprint_touches(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float yaw,
                             float inset) {
    // Bodies that do not block (the vehicle's own among them) are passed over before their
    // contact tests.
    return touches_accepted(probe.world(), probe.footprint(fit, yaw, inset), position,
                            probe.blocking());
}

namespace {

// The inset levels of the graded contact sets (m).
std::vector<float> contact_levels(const BodyFit& fit) {
    // Builds ascending insets, dropping those too close to the last kept one. With half width 0.5,
    // w is 0.475: the share 0.12 gives 0.057, not above 0.07, and is skipped, while 0.2 gives
    // 0.095 and is kept.
    const float w = 0.95f * fit.half_width;
    std::vector<float> levels{0.05f};
    for (float share : {0.12f, 0.2f, 0.3f, 0.45f, 0.65f, 0.85f}) {
        if (share * w > levels.back() + 0.02f) levels.push_back(share * w);
    }
    return levels;
}

// The contact set of one level at one pose, cut to the reference set: only the reference's
// blocking bodies are tested at all. The levels differ in radius only.
class LevelProbe {
  public:
    LevelProbe(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float yaw,
               const TouchedSet& reference)
        : probe_(probe),
          fit_(fit),
          position_(position),
          reference_(reference),
          footprint_(probe.footprint(fit, yaw, 0.0f)),
          in_reference_(
              [this](BodyHandle b) { return touched(reference_, b) && probe_.blocks(b); }) {}

    // With nothing in the reference the answer is empty without asking physics. Changing the
    // radius here is harmless to the probe world, since the footprint is this object's own copy.
    TouchedSet at(float level, float shrink) {
        if (reference_.empty()) return {};
        footprint_.shape.radius = footprint_radius(fit_, level - shrink);
        return touches_accepted(probe_.world(), footprint_, position_, in_reference_);
    }

  private:
    const ProbeWorld& probe_;
    const BodyFit& fit_;
    Vec3 position_;
    const TouchedSet& reference_;
    Footprint footprint_;
    physics::BodyPredicate in_reference_;
};

}  // namespace

std::vector<TouchedSet> footprint_contacts(const ProbeWorld& probe, const BodyFit& fit,
                                           Vec3 position, float yaw, const TouchedSet& reference,
                                           float shrink) {
    const std::vector<float> levels = contact_levels(fit);
    LevelProbe level_probe(probe, fit, position, yaw, reference);
    std::vector<TouchedSet> out;
    out.reserve(levels.size());
    for (float level : levels) out.push_back(level_probe.at(level, shrink));
    return out;
}

bool turn_allowed(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float yaw,
                  const TouchedSet& reference, const std::vector<TouchedSet>& earlier) {
    // The first level that touches more than before decides: later levels are never probed.
    const std::vector<float> levels = contact_levels(fit);
    // Both sides must be built from the same body fit, since levels are matched by index.
    LevelProbe level_probe(probe, fit, position, yaw, reference);
    const std::size_t n = std::min(levels.size(), earlier.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TouchedSet now = level_probe.at(levels[i], 0.02f);
        // A larger set cannot be a subset, so the cheap size test comes first; the subset test
        // then catches a body swapped for another at equal size.
        if (now.size() > earlier[i].size()) return false;
        if (!std::ranges::includes(earlier[i], now)) return false;
    }
    return true;
}

}  // namespace morva::world::vehicle
