#pragma once
// A world of a role-playing game for the kit's map tests: the manifest's `[blocks.rpg]` section
// resolved with the rpg kit through the one road every game takes, on real physics, with its
// maps loaded from small JSON texts; with helpers to join players and read event copies, and to
// write event commands.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-rpg/events/event_command.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks::testing {

inline dravo::package::SectionFile json_file(std::string id, const std::string& json) {
    auto value = dravo::package::parse_json_value(id, json);
    if (!value) {
        ADD_FAILURE() << value.error().to_string();
        std::abort();
    }
    return {std::move(id), std::move(*value)};
}

/// A map-event command of the kind with every other field at its default.
inline rpg::EventCommand event_command(rpg::CommandKind kind) {
    rpg::EventCommand c;
    c.kind = kind;
    return c;
}

/// A `set_flag` command of the flag.
inline rpg::EventCommand flag_command(std::string name) {
    rpg::EventCommand c = event_command(rpg::CommandKind::SetFlag);
    c.name = std::move(name);
    return c;
}

/// A world with the rpg block (its settings lines given) and the maps.
struct RpgWorld {
    explicit RpgWorld(const std::vector<dravo::package::SectionFile>& maps,
                      const std::string& rpg_settings = "")
        : world(make(rpg_settings)) {
        const auto issues = kit_rpg::load_rpg_maps(world, maps, true);
        for (const auto& issue : issues) ADD_FAILURE() << issue.path << ": " << issue.message;
    }

    static world::World make(const std::string& rpg_settings) {
        std::vector<const GenreKit*> kits;
        for (const GenreKit& kit : live_kits()) {
            if (kit.name == "rpg") kits.push_back(&kit);
        }
        return manifest_world(
            "[blocks.rpg]\nversion = \"1\"\n[blocks.rpg.settings]\n" + rpg_settings, 1, 30, kits);
    }

    world::World world;

    /// A joined player: its key and character.
    std::pair<std::uint32_t, ScriptId> join(const char* name) {
        auto joined = world::join_player_entity(world, name);
        if (!joined) std::abort();
        world::teleport_player(world, joined->second, {-50, 1, -50});
        return *joined;
    }

    world::KindIndex kind(std::string_view name) const {
        auto k = world::component_by_name(world.registry, name);
        if (!k) std::abort();
        return *k;
    }

    ValueList values(ScriptId id, std::string_view component) const {
        return world::get_component(world, id, kind(component)).value_or(ValueList{});
    }

    /// The event copies the player owns on the map, as (event id, entity), ascending.
    std::vector<std::pair<std::string, ScriptId>> copies(std::uint32_t player,
                                                         std::string_view map) const {
        std::vector<std::pair<std::string, ScriptId>> out;
        for (ScriptId id : kit_rpg::map_event_entities(world)) {
            const auto phase = world::phase_of(world, id);
            if (!phase || phase->map != map || phase->owner != player) continue;
            out.emplace_back(*values(id, "MapEvent")[1].as_str(), id);
        }
        return out;
    }

    /// The names of the maps block's queued events.
    std::vector<std::string> map_events() const {
        std::vector<std::string> out;
        for (const BlockEvent& e : world.events) {
            if (world::testing::of_block(world, e, "maps"))
                out.push_back(world::testing::event_name(world, e));
        }
        return out;
    }
};

}  // namespace morva::blocks::testing
