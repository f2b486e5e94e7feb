/*
 * Moves each player's build between the live world and their save. Changes only put the player in
 * a shared set; the save step takes that set and rewrites the whole key for each player in it. A
 * restore decodes the key into a queue stored on the player's entity and spawns from it in batches
 * over later steps. Two markers on the entity, restore started and restore running, hold back
 * writes until the restore is over. Records that could not be placed stay on the entity and are
 * appended to later writes.
 */
#include "morva/morva-blocks/blocks/build/live/build_persist.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Pi / 180. Records hold degrees, while the rotation functions take radians.
constexpr double radians_per_degree = 0.017453292519943295;

// Players whose build changed since the last save step.
struct BuildDirty {
    // A set, so many changes by one player between two save steps lead to a single write.
    std::set<ScriptId> players;
};

// Saved pieces a restore could not place; they stay in the save after the live pieces.
struct BuildKept {
    std::vector<PieceRecord> records;
};

// The restore for the player's current plot has started.
struct BuildRestored {};

// The restore step's joined players, kept by the world from tick to tick; `busy` while a step
// walks them, so that a step started within it (a restore that a claim starts) takes its own.
struct RestoreScratch {
    std::vector<ScriptId> players;
    bool busy = false;
};

// A restore in progress: the records still to place (the next at the back), those set aside,
// and how many were placed.
struct BuildRestoring {
    std::vector<PieceRecord> queue;
    std::vector<PieceRecord> kept;
    std::int64_t placed = 0;
};

std::optional<ecs::Entity> stored(const world::World& world, ScriptId player) {
    return world::entity_by_id(world, player);
}

// Rounds to a whole number and clamps to the 32-bit range: 2.5 gives 3, 3e9 gives 2147483647 and
// NaN gives 0. Converting NaN or an out-of-range double directly would be undefined behaviour.
std::int32_t whole(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::round(value);
    if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

// The player's live pieces relative to the plot, then the kept ones; none without a frame.
std::optional<std::vector<PieceRecord>> build_records(const world::World& world, ScriptId player,
                                                      ScriptId plot) {
    auto volume = plot_volume(world, plot);
    // Returning none differs from an empty list here: an empty list would be written as an empty
    // build, while none makes the write wait.
    if (!volume) return std::nullopt;
    // The inverse takes world poses into the plot's frame; `pose_of_record` applies the plot's
    // rotation again on the way back.
    const schema::Quat back = rotation::rotation_inverse(volume->rotation);
    std::vector<PieceRecord> records;
    for (const ScriptId id : pieces_of(world, player)) {
        auto info = placed_of(world, id);
        auto at = world::transform_of(world, id);
        if (!info || !at) continue;
        records.push_back(piece_record(std::move(info->placeable), at->position, at->rotation,
                                       volume->origin, back));
    }
    if (auto entity = stored(world, player)) {
        if (const BuildKept* kept = world.store.get<BuildKept>(*entity)) {
            // Each write replaces the whole key, so kept records that were not appended here would
            // be lost from the save.
            records.insert(records.end(), kept->records.begin(), kept->records.end());
        }
    }
    return records;
}

// `wait` keeps the player marked for a later step; `skip` drops the mark, because the player's
// entity no longer exists.
enum class Write { written, wait, skip };

Write write_build(world::World& world, ScriptId player) {
    auto entity = stored(world, player);
    if (!entity) return Write::skip;
    // Until the restore for this plot has finished the saved build is the true one.
    if (!world.store.get<BuildRestored>(*entity) || world.store.get<BuildRestoring>(*entity)) {
        return Write::wait;
    }
    auto plot = plot_of(world, player);
    // Without a plot there is no frame to measure from, and before the save has loaded there is
    // nothing to write into, so both cases wait.
    if (!plot || !is_save_loaded(world, player)) return Write::wait;
    auto records = build_records(world, player, *plot);
    if (!records) return Write::wait;
    set_player_key(world, player, build_items_key, encode_build_items(*records));
    return Write::written;
}

// The pose of a saved record in the plot's frame.
PiecePose pose_of_record(const PlotVolume& volume, const PlaceableShape& shape,
                         const PieceRecord& record) {
    // The angles are pitch, yaw and roll, in that order.
    const schema::Quat local = rotation::rotation_from_euler(
        static_cast<float>(record.angles[0] * radians_per_degree),
        static_cast<float>(record.angles[1] * radians_per_degree),
        static_cast<float>(record.angles[2] * radians_per_degree));
    PiecePose pose;
    // The plot's rotation is applied on top of the local one, so a build saved on one plot comes
    // back turned with a plot that faces another way.
    pose.rotation = rotation::rotation_compose(volume.rotation, local);
    // Millimetres become metres (1500 gives 1.5). The offset is turned before the origin is added,
    // since it was measured along the plot's own axes.
    const schema::Vec3 offset = rotation::rotate_vector(
        volume.rotation, {record.position[0] / 1000.0f, record.position[1] / 1000.0f,
                          record.position[2] / 1000.0f});
    pose.centre = {volume.origin.x + offset.x, volume.origin.y + offset.y,
                   volume.origin.z + offset.z};
    // Worked out from the combined rotation, because the space a piece encloses along the world
    // axes changes with the plot's turn.
    pose.half = enclosing_half(pose.rotation, shape.size);
    return pose;
}

// Counts pieces of all owners, for comparison with the world limit.
std::int64_t world_piece_count(const world::World& world) {
    auto placed = world::kind_of(world, &BuildContext::placed);
    if (!placed) return 0;
    const world::KindIndex kinds[] = {*placed};
    return static_cast<std::int64_t>(world::query_ids(world, kinds).size());
}

// One step of one player's restore; false while records remain for a later step.
bool restore_step(world::World& world, ScriptId player, ScriptId plot, BuildRestoring& restoring) {
    auto volume = plot_volume(world, plot);
    const BuildLimits limits = build_limits(world);
    // The batch counts records handled, not pieces placed, so records set aside use it up too. A
    // queue of 150 takes three steps: 64, 64 and 22.
    for (std::size_t taken = 0; taken < restore_batch; ++taken) {
        if (restoring.queue.empty()) return true;
        PieceRecord record = std::move(restoring.queue.back());
        restoring.queue.pop_back();
        auto placeable = placeable_by_id(world, record.placeable);
        if (!placeable || !volume) {
            restoring.kept.push_back(std::move(record));
            continue;
        }
        const PiecePose pose = pose_of_record(*volume, placeable->shape, record);
        // Counted afresh for each record, because each piece spawned in this loop brings the
        // player nearer to the cap.
        const auto own = static_cast<std::int64_t>(pieces_of(world, player).size());
        // A saved piece that breaks one of these limits is set aside, not dropped. Nothing is
        // charged, as the pieces were placed in an earlier visit.
        if (!fits_plot(world, plot, placeable->shape, pose) ||
            own >= piece_cap_for(world, player, limits) ||
            world_piece_count(world) >= limits.max_world) {
            restoring.kept.push_back(std::move(record));
            continue;
        }
        // A refused spawn puts the record back at the end it came from and stops the step, so the
        // order holds and the same record is tried first next time.
        if (!spawn_piece(world, player, *placeable, pose)) {
            restoring.queue.push_back(std::move(record));
            return false;
        }
        ++restoring.placed;
    }
    // A queue of exactly 64 is done within one step.
    return restoring.queue.empty();
}

}  // namespace

void mark_build_changed(world::World& world, ScriptId player) {
    world.store.resource_or_insert<BuildDirty>().players.insert(player);
}

void save_changed_builds(world::World& world) {
    BuildDirty* dirty = world.store.resource_mut<BuildDirty>();
    if (!dirty || dirty->players.empty()) return;
    // The set is taken out before writing, so a mark made during the writes lands in a fresh set
    // and does not disturb the loop.
    std::set<ScriptId> players = std::exchange(dirty->players, {});
    // Without plots the marks taken above are simply discarded, since pieces then come back with
    // the world save.
    if (!build_limits(world).plots) return;
    std::set<ScriptId> waiting;
    for (const ScriptId player : players) {
        if (write_build(world, player) == Write::wait) waiting.insert(player);
    }
    if (!waiting.empty()) {
        // Merged in, not assigned, so marks added meanwhile are kept.
        auto& again = world.store.resource_or_insert<BuildDirty>().players;
        again.insert(waiting.begin(), waiting.end());
    }
}

// Writes without waiting for the save step. Success clears the player's mark, which spares a
// second write; a failure leaves the mark in place.
bool save_build_now(world::World& world, ScriptId player) {
    if (!build_plots_on(world)) return false;
    if (write_build(world, player) != Write::written) return false;
    if (BuildDirty* dirty = world.store.resource_mut<BuildDirty>()) dirty->players.erase(player);
    return true;
}

void restore_build(world::World& world, ScriptId player) {
    auto entity = stored(world, player);
    // The marker makes this run once per plot; `forget_build_restore` clears it so that the next
    // plot can start a new restore.
    if (!entity || world.store.get<BuildRestored>(*entity)) return;
    // These early returns leave the marker unset, so the call can be repeated once the save has
    // loaded or a plot is owned.
    if (!build_limits(world).plots || !is_save_loaded(world, player)) return;
    if (!plot_of(world, player)) return;
    std::vector<PieceRecord> records;
    if (auto value = player_key(world, player, build_items_key)) {
        if (auto decoded = decode_build_items(*value)) records = std::move(*decoded);
    }
    // A player with no saved build gets an empty queue; the restore then completes at once and
    // reports 0 placed.
    BuildRestoring restoring;
    // Reversed, because the step takes records from the back. The piece saved first is therefore
    // placed first.
    restoring.queue.assign(records.rbegin(), records.rend());
    world.store.insert(*entity, BuildRestored{});
    world.store.insert(*entity, std::move(restoring));
    // Runs the first batch now instead of waiting for the next tick. It also advances other
    // players' restores that are under way.
    restore_builds(world);
}

void restore_builds(world::World& world) {
    RestoreScratch& scratch = world.store.resource_or_insert<RestoreScratch>();
    std::vector<ScriptId> own;
    // A nested call that refilled the shared vector would invalidate the outer loop's iteration,
    // so it fills a local one.
    std::vector<ScriptId>& players = scratch.busy ? own : scratch.players;
    world::joined_player_ids_into(world, players);
    const bool outermost = !scratch.busy;
    scratch.busy = true;
    for (const ScriptId player : players) {
        auto entity = stored(world, player);
        if (!entity) continue;
        const BuildRestoring* held = world.store.get<BuildRestoring>(*entity);
        if (!held) continue;
        std::optional<BuildRestoring> restoring(*held);
        // The state is copied out and removed before pieces are spawned, so a step nested in this
        // one does not find it and place the same records twice.
        world.store.remove<BuildRestoring>(*entity);
        auto plot = plot_of(world, player);
        if (!plot || !plot_volume(world, *plot)) continue;
        if (!restore_step(world, player, *plot, *restoring)) {
            // Puts back the remaining queue, the records set aside and the running count for the
            // next step.
            world.store.insert(*entity, std::move(*restoring));
            continue;
        }
        world::emit_event(world, &BuildContext::restored,
                          PiecesRestored{player, restoring->placed});
        if (!restoring->kept.empty()) {
            // Has to be stored before the next write, which reads it to keep these records in the
            // save.
            world.store.insert(*entity, BuildKept{std::move(restoring->kept)});
        }
        mark_build_changed(world, player);
    }
    // Only the call that set the flag clears it; a nested call doing so would free the vector
    // while it is still being walked.
    if (outermost) scratch.busy = false;
}

// Clearing the started marker also makes writes wait, so the saved build stays as it is while the
// player is between plots.
void forget_build_restore(world::World& world, ScriptId player) {
    auto entity = stored(world, player);
    if (!entity) return;
    world.store.remove<BuildRestored>(*entity);
    world.store.remove<BuildRestoring>(*entity);
    world.store.remove<BuildKept>(*entity);
}

bool build_restored(const world::World& world, ScriptId player) {
    auto entity = stored(world, player);
    return entity && world.store.get<BuildRestored>(*entity);
}

// False both before a restore starts and after it ends; `build_restored` tells the two apart.
bool build_restoring(const world::World& world, ScriptId player) {
    auto entity = stored(world, player);
    return entity && world.store.get<BuildRestoring>(*entity);
}

std::optional<std::vector<PieceRecord>> decode_build_items(const Value& value) {
    const ValueList* parts = value.as_list();
    if (!parts || parts->size() != 2) return std::nullopt;
    const ValueList* names = (*parts)[0].as_list();
    const ValueList* items = (*parts)[1].as_list();
    if (!names || !items) return std::nullopt;
    std::vector<PieceRecord> records;
    records.reserve(items->size());
    for (const Value& item : *items) {
        const ValueList* fields = item.as_list();
        if (!fields || fields->size() != 3) return std::nullopt;
        const std::int64_t* index = (*fields)[0].as_int();
        const schema::Vec3* at = (*fields)[1].as_vec3();
        const schema::Vec3* angles = (*fields)[2].as_vec3();
        // The sign is tested before the cast, as a negative index would turn into a huge unsigned
        // one. With two names, only 0 and 1 pass.
        if (!index || !at || !angles || *index < 0 ||
            static_cast<std::uint64_t>(*index) >= names->size()) {
            return std::nullopt;
        }
        const std::string* name = (*names)[static_cast<std::size_t>(*index)].as_str();
        if (!name) return std::nullopt;
        PieceRecord record;
        record.placeable = *name;
        // Rounding undoes the float error of metres: 1.234 is held as slightly less, and times
        // 1000 it still gives 1234.
        record.position = {whole(at->x * 1000.0), whole(at->y * 1000.0), whole(at->z * 1000.0)};
        record.angles = {whole(angles->x), whole(angles->y), whole(angles->z)};
        records.push_back(std::move(record));
    }
    return records;
}

Value encode_build_items(const std::vector<PieceRecord>& records) {
    ValueList names;
    std::map<std::string, std::int64_t, std::less<>> index_of;
    ValueList items;
    items.reserve(records.size());
    for (const PieceRecord& record : records) {
        // The name count is read before the name is added, so it is the index the new name will
        // get. For wall, floor, wall the names are wall, floor and the indices 0, 1, 0.
        auto [at, added] = index_of.emplace(record.placeable, static_cast<std::int64_t>(names.size()));
        if (added) names.push_back(Value::string(record.placeable));
        // Built in place: an initializer list would copy every value once more.
        ValueList item;
        item.reserve(3);
        item.push_back(Value::integer(at->second));
        item.push_back(Value::vec3(record.position[0] / 1000.0f, record.position[1] / 1000.0f,
                                   record.position[2] / 1000.0f));
        item.push_back(Value::vec3(static_cast<float>(record.angles[0]),
                                   static_cast<float>(record.angles[1]),
                                   static_cast<float>(record.angles[2])));
        items.push_back(Value::list(std::move(item)));
    }
    ValueList both;
    both.reserve(2);
    // Names first, then items: `decode_build_items` reads them by position.
    both.push_back(Value::list(std::move(names)));
    both.push_back(Value::list(std::move(items)));
    return Value::list(std::move(both));
}

}  // namespace morva::blocks
