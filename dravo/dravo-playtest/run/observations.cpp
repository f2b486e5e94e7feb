/*
 * Folds what one tick produced into the probe's running tally and into the bots' menus. UI
 * messages go to the bots they are addressed to; the rest is measured from the host's world and
 * the tick's output as peaks, sums or short lists. The tally carries everything from tick to tick,
 * so each function must see a tick's output just once or its sums and lists count double.
 */
#include "dravo/dravo-playtest/run/observations.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/lighting/lighting_records.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-effects/effect_selection.h"
#include "morva/morva-world/entities/entities.h"

namespace dravo::playtest {
namespace {

using morva::schema::Value;

// A weather value as a name: a text as it is, a choice by the name the lighting block declares
// for it (its index when out of range), anything else as text.
std::string weather_name(const morva::world::World& world, const Value& v) {
    if (const std::string* s = v.as_str()) return *s;
    if (const auto* e = v.as_enum()) {
        // The weather's names are the lighting block's WeatherChanged payload's first field's.
        const morva::world::EventHandle changed = world.known_events.weather_changed;
        // The handle may point past the block list, in which case there are no names to look up
        // and the index is shown instead.
        if (changed.block < world.blocks.size()) {
            const auto& event = world.blocks[changed.block].descriptor.events[changed.event];
            const auto* names =
                event.payload.empty() ? nullptr : event.payload.front().type.as_enum();
            // With three names, index 1 gives the second name and index 3 falls through to the
            // text "3".
            if (names && e->index < names->variants.size()) return names->variants[e->index];
        }
        return fmt::format("{}", e->index);
    }
    if (const double* d = v.as_float()) return fmt::format("{}", *d);
    if (const std::int64_t* i = v.as_int()) return fmt::format("{}", *i);
    if (const bool* b = v.as_bool()) return *b ? "true" : "false";
    return "?";
}

}  // namespace

// Gives nothing when the world has no transform kind, the entity has no such component, or the
// component's first value is not a vector. That first value is taken as the position.
std::optional<morva::schema::Vec3> entity_position(const game::GameHost& host,
                                                   std::uint32_t entity) {
    const auto& world = host.world;
    const auto kind = world.registry.known.transform;
    if (!kind) return std::nullopt;
    const auto values = morva::world::get_component(world, entity, *kind);
    if (!values || values->empty()) return std::nullopt;
    const morva::schema::Vec3* p = values->front().as_vec3();
    return p ? std::optional(*p) : std::nullopt;
}

void apply_bot_ui(ProbeTally& tally, std::vector<morva::playtest::PlaytestBot>& bots,
                  const game::TickOutput& out) {
    // Messages are handled in the order of the output, so a bot's menus change in the order the
    // game sent them. Those for players who are not bots are passed over.
    for (const auto& [player, message] : out.ui) {
        for (auto& bot : bots) {
            if (bot.player_id != player) continue;
            if (const auto* open = std::get_if<net::ui::kind::Open>(&message)) {
                // The title comes from the game, so the whole entry is escaped before it is kept.
                tally.menus_opened.push_back(base::escape_controls(fmt::format(
                    "{} \"{}\"", net::ui::menu_kind_name(open->menu.body), open->menu.title)));
            }
            morva::gameui::client_apply_ui_message(bot.menus, message);
        }
    }
}

void observe_tick(ProbeTally& tally, const game::GameHost& host,
                  const std::vector<morva::playtest::PlaytestBot>& bots,
                  const game::TickOutput& out) {
    const auto& world = host.world;
    // Tweens and effect events.
    if (const auto tween = world.registry.known.tween) {
        const morva::world::KindIndex kinds[] = {*tween};
        // Keeps the peak of any one tick, not a total: ticks with 3, 7 and 5 tweens leave 7.
        tally.max_tweens =
            std::max<std::uint64_t>(tally.max_tweens, morva::world::query_ids(world, kinds).size());
    }
    tally.max_effect_events = std::max<std::uint64_t>(tally.max_effect_events, out.effects.size());
    if (!out.effects.empty()) {
        for (const auto& bot : bots) {
            // The selection is made for each bot from its own position, so one event that is
            // dropped for two bots adds 2.
            const auto selection = morva::effects::select_effects_for(
                out.effects, {bot.script_id, entity_position(host, bot.script_id)});
            tally.dropped_effect_events += selection.dropped;
        }
    }
    // The sky.
    const morva::world::KnownEvents& known = world.known_events;
    for (const auto& e : out.events) {
        std::optional<std::string> text;
        using Change = morva::blocks::WeatherChange;
        // The payload size is checked before its fields are dereferenced below; an event of
        // another size is ignored.
        if (known.weather_changed.matches(e) && e.payload.size() == Change::table().size()) {
            text = fmt::format(
                "weather {} to {}",
                weather_name(world, *morva::blocks::held_field(e.payload, &Change::from)),
                weather_name(world, *morva::blocks::held_field(e.payload, &Change::to)));
        } else if (known.dawn.matches(e)) {
            text = "dawn";
        } else if (known.dusk.matches(e)) {
            text = "dusk";
        }
        // Keeps the earliest sky events up to the limit; later ones leave no trace in the tally.
        if (text && tally.sky.size() < kept_sky_events)
            tally.sky.push_back(base::escape_controls(*text));
    }
    tally_pet_events(tally.pets, world, out.events);
    // Driven vehicles.
    if (const auto vehicle = world.registry.known.vehicle) {
        const morva::world::KindIndex kinds[] = {*vehicle};
        for (const auto id : morva::world::query_ids(world, kinds)) {
            const auto status = morva::world::vehicle::vehicle_status(world, id);
            // Parked vehicles are skipped so that they do not pull the mean speed down.
            if (!status || !status->driver) continue;
            // The size of the speed counts, not its sign: 6 forward and -6 in reverse average 6
            // rather than 0. Each driven vehicle adds one sample per tick.
            tally.drive_speed_sum += std::fabs(status->speed);
            ++tally.drive_speed_samples;
        }
    }
    // Dynamic bodies left awake.
    static const morva::blocks::AwakePartsQuery* const awake_parts =
        morva::blocks::block_behaviours().bot_query<morva::blocks::AwakePartsQuery>(
            "awake_dynamic_parts");
    // The first test covers a query that was not found, the second one that is found but holds no
    // function. Either way the peak stays as it was.
    if (awake_parts != nullptr && *awake_parts != nullptr) {
        if (const std::optional<std::size_t> awake = (*awake_parts)(world)) {
            // The count is capped before the cast, since a larger value would otherwise wrap to a
            // small one and hide the peak.
            tally.max_awake_bodies =
                std::max(tally.max_awake_bodies,
                         static_cast<std::uint32_t>(std::min<std::size_t>(*awake, UINT32_MAX)));
        }
    }
}

}  // namespace dravo::playtest
