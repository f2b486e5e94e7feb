/*
 * Gathers the save block's settings, kinds and event handle into one context, and keeps its list
 * of player component kinds current as the registry grows. The first resolve and each later
 * refresh build that list through the same function.
 */
#include "morva/morva-blocks/blocks/save/reads/save_context.h"

#include <algorithm>

#include "lib/base/assert.h"

namespace morva::blocks {

namespace {

SaveContext::PlayerKinds find_player_kinds(const world::ComponentRegistry& registry,
                                           const std::vector<std::string>& names) {
    SaveContext::PlayerKinds found;
    found.registry_size = registry.kinds.size();
    for (const std::string& name : names) {
        // A name without a kind is passed over silently; if a script registers it later, the next
        // rebuild finds it.
        if (auto kind = world::component_by_name(registry, name)) found.kinds.push_back(*kind);
    }
    if (auto resources = world::component_by_name(registry, "Resources")) {
        if (std::find(found.kinds.begin(), found.kinds.end(), *resources) == found.kinds.end()) {
            found.kinds.push_back(*resources);
        }
    }
    return found;
}

}  // namespace

SaveContext resolve_save_context(world::ContextResolver& r) {
    SaveContext c;
    c.settings = r.settings(save_settings_table());
    c.player_kinds = find_player_kinds(r.world().registry, c.settings.player_components);
    c.saved = r.component("Saved");
    c.loaded = r.event("Loaded");
    return c;
}

const std::vector<world::KindIndex>& save_player_kinds(const world::World& world) {
    static const std::vector<world::KindIndex> none;
    const SaveContext* c = save_context(world);
    if (!c) return none;
    TOVLEN_ASSERT(world.registry.kinds.size() >= c->player_kinds.registry_size,
                  "the registry lost kinds since the save block's player kinds were found");
    if (c->player_kinds.registry_size != world.registry.kinds.size()) {
        // Possible on a const context because the field is mutable. Callers get a reference to
        // this same list, so a later call may change what they hold.
        c->player_kinds = find_player_kinds(world.registry, c->settings.player_components);
    }
    return c->player_kinds.kinds;
}

}  // namespace morva::blocks
