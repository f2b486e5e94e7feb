#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"

#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

void set_owner(world::World& world, ScriptId plot, std::optional<ScriptId> owner) {
    auto kind = plot_kind(world);
    if (!kind) return;
    if (auto record = world::record<PlotRecord>(world, plot, *kind)) {
        record->owner = owner;
        (void)world::set_record(world, plot, *kind, *record);
    }
}

// The part name of a scene id in a folder: the id without the prefix "{last segment}-".
std::string_view part_name(std::string_view id, std::string_view folder) {
    const std::size_t slash = folder.rfind('/');
    const std::string_view segment =
        slash == std::string_view::npos ? folder : folder.substr(slash + 1);
    if (id.size() > segment.size() && id.starts_with(segment) && id[segment.size()] == '-') {
        return id.substr(segment.size() + 1);
    }
    return id;
}

// Moves the player's spawn to the plot (its `spawn` part, else the plot itself) and respawns.
void spawn_at(world::World& world, ScriptId player, ScriptId plot) {
    const ScriptId at = plot_part(world, plot, "spawn").value_or(plot);
    auto transform = world::transform_of(world, at);
    if (!transform) return;
    const Value who = Value::entity(player);
    const Value spawn[] = {who, Value::vec3(transform->position)};
    (void)world::call_function(world, &PlotsContext::set_spawn, spawn);
    (void)world::call_function(world, &PlotsContext::respawn, std::span(&who, 1));
}

// The first plot in plot order without an owner, found on the kind's holders in place: a
// player who waits for a plot costs a tick nothing.
std::optional<ScriptId> first_free_plot(const world::World& world) {
    const auto kind = plot_kind(world);
    if (!kind) return std::nullopt;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        const ValueList* values = world::component_values(world, id, *kind);
        if (values && !field_of(*values, &PlotRecord::owner)) return id;
    }
    return std::nullopt;
}

}  // namespace

std::vector<ScriptId> plot_order(const world::World& world) {
    auto kind = plot_kind(world);
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

bool is_plot(const world::World& world, ScriptId entity) {
    auto kind = plot_kind(world);
    return kind && world::has_component(world, entity, *kind);
}

std::optional<ScriptId> plot_owner(const world::World& world, ScriptId plot) {
    auto kind = plot_kind(world);
    const ValueList* values = kind ? world::component_values(world, plot, *kind) : nullptr;
    return values ? field_of(*values, &PlotRecord::owner) : std::nullopt;
}

std::optional<ScriptId> plot_part(const world::World& world, ScriptId plot, std::string_view name) {
    auto folder = world::folder_of(world, plot);
    if (!folder) return std::nullopt;
    for (const ScriptId id : world::ids_in_folder(world, *folder)) {
        auto scene = world::entity_name(world, id);
        if (!scene) continue;
        auto own = world::folder_of(world, id);
        if (own && part_name(*scene, *own) == name) return id;
    }
    return std::nullopt;
}

std::optional<ScriptId> plot_of_part(const world::World& world, ScriptId entity) {
    auto folder = world::folder_of(world, entity);
    if (!folder) return std::nullopt;
    for (const ScriptId plot : plot_order(world)) {
        auto own = world::folder_of(world, plot);
        if (own && world::path_in_folder(*folder, *own)) return plot;
    }
    return std::nullopt;
}

std::optional<ScriptId> claim_plot(world::World& world, ScriptId player,
                                   std::optional<ScriptId> wanted) {
    if (auto owned = plot_of(world, player)) return owned;
    std::optional<ScriptId> plot;
    if (wanted) {
        if (!is_plot(world, *wanted) || plot_owner(world, *wanted)) return std::nullopt;
        plot = wanted;
    } else {
        plot = first_free_plot(world);
        if (!plot) return std::nullopt;
    }
    set_owner(world, *plot, player);
    const PlotChanged pair{player, *plot};
    if (const PlotsContext* c = plots_context(world)) {
        if (c->settings.spawn_at_plot) spawn_at(world, player, *plot);
        world::emit_event(world, &PlotsContext::claimed, pair);
    }
    if (build_plots_on(world)) {
        world::emit_event(world, &BuildContext::plot_claimed, pair);
        restore_build(world, player);
    }
    return plot;
}

bool release_plot(world::World& world, ScriptId player) {
    auto plot = plot_of(world, player);
    if (!plot) return false;
    set_owner(world, *plot, std::nullopt);
    const PlotChanged pair{player, *plot};
    if (build_plots_on(world)) {
        for (const ScriptId piece : pieces_of(world, player)) {
            remove_piece(world, piece, std::nullopt);
        }
        forget_build_restore(world, player);
        world::emit_event(world, &BuildContext::plot_released, pair);
    }
    if (const PlotsContext* c = plots_context(world)) {
        if (c->settings.spawn_at_plot && world::entity_exists(world, player)) {
            const Value who = Value::entity(player);
            (void)world::call_function(world, &PlotsContext::clear_spawn, std::span(&who, 1));
        }
        world::emit_event(world, &PlotsContext::freed, pair);
    }
    return true;
}

}  // namespace morva::blocks
