/*
 * Resolves the names in the save settings to kind indices and an event handle, and gathers them in
 * one context.
 */
#include "morva/morva-blocks/blocks/save/live/save_context.h"

#include <algorithm>

namespace morva::blocks {

SaveContext resolve_save_context(world::ContextResolver& r) {
    SaveContext c;
    c.settings = r.settings(save_settings_table());
    for (const std::string& name : c.settings.player_components) {
        if (auto kind = r.kind(name)) c.player_kinds.push_back(*kind);
    }
    if (auto resources = r.kind("Resources")) {
        // When the setting already names `Resources`, it keeps its place there and is not added
        // again.
        if (std::find(c.player_kinds.begin(), c.player_kinds.end(), *resources) ==
            c.player_kinds.end()) {
            c.player_kinds.push_back(*resources);
        }
    }
    c.saved = r.component("Saved");
    c.loaded = r.event("Loaded");
    return c;
}

}  // namespace morva::blocks
