// Reloading scripts in place.

#include "dravo/dravo-script/load/reload.h"

#include "dravo/dravo-script/load/load.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// Takes the component off every entity that holds it; failures become "<host>" errors.
void remove_component_everywhere(ScriptHost& host, morva::world::World& world,
                                 const std::string& name) {
    auto kind = morva::world::component_by_name(world.registry, name);
    if (!kind) return;
    // A client host leaves a replicated component on its entities even when its scripts no longer
    // declare it; only kinds that are not replicated come off there.
    if (host.client_side && world.registry.kinds.at(*kind).replicated) return;
    std::vector<morva::world::KindIndex> kinds{*kind};
    for (morva::world::ScriptId id : morva::world::query_ids(world, kinds)) {
        auto applied =
            morva::world::apply_world_op(world, morva::world::op::RemoveComponent{id, *kind});
        if (!applied) {
            host.errors.push_back({"<host>", applied.error().message(), ScriptErrorKind::Runtime});
        }
    }
}

}  // namespace

ReloadOutcome reload_scripts(ScriptHost& host, std::span<const package::Script> scripts,
                             morva::world::World& world) {
    std::vector<std::string> blocks = ui_module_blocks(world);
    // Compiling must come before begin_load: a failure returns here with the running load, its
    // tasks and its declared components untouched.
    auto compiled = compile_scripts(host, scripts, blocks);
    if (!compiled) return reload::Failed{std::move(compiled.error())};
    auto errors = begin_load(host, std::move(*compiled), world, true);
    // An empty `errors` means a clean load. If the old scripts declared Gone and Kept and the new
    // ones only Kept, a clean load gives removed = {Gone}. After errors `removed` is empty, since
    // a script that stopped early may not have reached all its declarations.
    auto [changed, removed] =
        finish_definitions(host.state->script_components, !errors.has_value());
    for (const std::string& name : removed) remove_component_everywhere(host, world, name);
    std::vector<std::string> notes;
    notes.reserve(changed.size());
    for (const std::string& name : changed)
        notes.push_back(name + ": schema changed, values reset");
    if (!errors) return reload::Reloaded{std::move(notes)};
    // RanWithErrors carries no notes, so they go to the log here; otherwise a reset of component
    // values would pass unmentioned.
    for (std::string& note : notes) host.log_lines.push_back(std::move(note));
    return reload::RanWithErrors{std::move(*errors)};
}

}  // namespace dravo::script
