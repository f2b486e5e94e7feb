#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/chat/chat_records.h"
#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"
#include "morva/morva-blocks/blocks/emotes/live/seats.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-gameui/records.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

// Emotes that end within this many seconds freeze the player and ignore its moves.
constexpr double short_emote = 2.0;
constexpr double request_window = 1.0;
constexpr double combat_window = 3.0;

bool joined(const world::World& world, ScriptId id) { return world::is_player(world, id).first; }

bool riding(const world::World& world, ScriptId id) {
    return world::vehicle::vehicle_drive_state(world, id).has_value();
}

bool spectating(const world::World& world, ScriptId id) {
    return joined(world, id) && world::is_spectator(world, id);
}

// The room the "emotes" system keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing: the joined players and the figures that emote. Only the system's own
// steps use it, never code that its writes can call into.
struct EmotesScratch {
    std::vector<ScriptId> players;
    std::vector<ScriptId> figures;
};

// Freezes the player for a short emote, or clears that freeze when the emote stopped early.
void hold_for_emote(world::World& world, ScriptId player, bool on, double seconds) {
    EmoteState& state = world.store.resource_or_insert<EmoteState>();
    const bool listed = std::find(state.held.begin(), state.held.end(), player) != state.held.end();
    if (!on) {
        if (!listed) return;
        const Value args[] = {Value::entity(player), Value::string(std::string(emote_hold_key))};
        (void)world::call_function(world, &EmotesContext::clear_move, args);
        std::erase(state.held, player);
        return;
    }
    world::apply_server_move(world, player, emote_hold_move(seconds), {0, 0, -1});
    if (!listed) world.store.resource_or_insert<EmoteState>().held.push_back(player);
}

void forget_hold(world::World& world, ScriptId player) {
    if (EmoteState* state = world.store.resource_mut<EmoteState>()) std::erase(state->held, player);
}

schema::Vec3 look_direction(const world::World& world, ScriptId player) {
    if (const auto ray = world::player_aim_ray(world, player)) return ray->direction;
    return {0, 0, -1};
}

// Unicode white space in UTF-8: ASCII space and controls, NEL, NBSP and the general
// punctuation spaces, line and paragraph separators, ideographic space.
bool has_white_space(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            if (d == 0x85 || d == 0xA0) return true;
        }
        if (i + 2 < text.size()) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            const auto e = static_cast<unsigned char>(text[i + 2]);
            if (c == 0xE1 && d == 0x9A && e == 0x80) return true;
            if (c == 0xE2 && d == 0x80 && (e <= 0x8A || e == 0xA8 || e == 0xA9 || e == 0xAF))
                return true;
            if (c == 0xE2 && d == 0x81 && e == 0x9F) return true;
            if (c == 0xE3 && d == 0x80 && e == 0x80) return true;
        }
    }
    return false;
}

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::expected<ScriptId, std::string> emote_entity_arg(const world::World& world,
                                                      std::span<const Value> args,
                                                      std::size_t index) {
    const auto id = entity_of(item_at(args, index));
    if (!id) return std::unexpected(std::string("expected an entity"));
    if (!world::entity_by_id(world, *id))
        return std::unexpected("no entity " + std::to_string(*id));
    return *id;
}

std::optional<EmoteReading> emote_of(const world::World& world, ScriptId entity) {
    auto held = world::record<EmoteRecord>(world, entity, &EmotesContext::emote);
    if (!held || held->id.empty()) return std::nullopt;
    EmoteReading e;
    e.id = std::move(held->id);
    e.started = held->started;
    e.until = held->until;
    e.ends = e.until > 0;
    e.part = held->part;
    return e;
}

bool start_emote(world::World& world, ScriptId entity, std::string_view id,
                 const EmoteStart& options) {
    const auto clip = emote_clip_of(world, id);
    if (!clip) return false;
    const auto transform = world::kind_of(world, &EmotesContext::transform);
    if (!transform || !world::has_component(world, entity, *transform)) return false;
    if (spectating(world, entity) || riding(world, entity)) return false;
    const auto kind = world::kind_of(world, &EmotesContext::emote);
    if (!kind) return false;
    stop_emote(world, entity);
    const double now = world_seconds(world);
    const bool loop = options.loop.value_or(clip->loop);
    const bool given = options.seconds && *options.seconds > 0;
    std::optional<double> end;
    if (given) {
        end = now + *options.seconds;
    } else if (!loop) {
        end = now + clip->seconds;
    }
    const EmoteRecord values{std::string(id), now, end ? *end : 0.0, options.part};
    if (!world::set_record(world, entity, *kind, values)) return false;
    if (joined(world, entity)) {
        if (const auto move = emote_row_move(world, id)) {
            world::apply_server_move(world, entity, *move, look_direction(world, entity));
        } else if (end && !options.part && *end - now <= short_emote) {
            hold_for_emote(world, entity, true, *end - now);
        }
    }
    return true;
}

bool stop_emote(world::World& world, ScriptId entity) {
    const auto emote = emote_of(world, entity);
    if (!emote) return false;
    const auto kind = world::kind_of(world, &EmotesContext::emote);
    (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *kind});
    if (emote->ends && emote->until > world_seconds(world) + 1e-6) {
        hold_for_emote(world, entity, false, 0);
    } else {
        forget_hold(world, entity);
    }
    world::emit_event(world, &EmotesContext::stopped, EmoteStopped{entity, emote->id});
    if (emote->part) world::emit_event(world, &EmotesContext::stood, EmotePlayer{entity});
    return true;
}

bool request_emote(world::World& world, ScriptId player, std::string_view id, bool from_input) {
    if (!joined(world, player)) return false;
    const EmoteSettings& settings = emote_settings(world);
    EmoteState& state = world.store.resource_or_insert<EmoteState>();
    const double now = world_seconds(world);
    auto younger = [&](const std::map<ScriptId, double>& times, double window) {
        const auto at = times.find(player);
        return at != times.end() && now - at->second < window;
    };
    const bool at_peace =
        !equipped_weapon(world, player) && !younger(state.last_damage, combat_window);
    const char* reason = nullptr;
    if (!emote_known(world, id)) {
        reason = "unknown";
    } else if (from_input && std::find(settings.wheel.begin(), settings.wheel.end(), id) ==
                                 settings.wheel.end()) {
        reason = "not_on_wheel";
    } else if (world::is_spectator(world, player)) {
        reason = "spectating";
    } else if (riding(world, player)) {
        reason = "riding";
    } else if (!at_peace && !settings.in_combat) {
        reason = "combat";
    } else if (younger(state.last_request, request_window)) {
        reason = "too_fast";
    }
    if (reason) {
        world::emit_event(world, &EmotesContext::refused,
                          EmoteRefused{player, std::string(id), reason});
        return false;
    }
    if (!settings.auto_play) {
        state.last_request[player] = now;
        world::emit_event(world, &EmotesContext::requested, EmotePlayed{player, std::string(id)});
        return true;
    }
    EmoteStart start;
    start.from_input = from_input;
    // A start that failed answers false and uses no window.
    if (!start_emote(world, player, id, start)) return false;
    world.store.resource_or_insert<EmoteState>().last_request[player] = now;
    world::emit_event(world, &EmotesContext::emoted, EmotePlayed{player, std::string(id)});
    return true;
}

bool emote_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
    const auto* pick = std::get_if<dravo::net::ui_reply::MenuPick>(&reply);
    if (!pick || pick->menu != gameui::emote_menu_id) return false;
    if (!emotes_context(world)) return false;
    return request_emote(world, player, pick->id, true);
}

void emotes_system(world::World& world) {
    const EmotesContext* c = emotes_context(world);
    if (world.mirror || !c) return;
    const double now = world_seconds(world);
    EmotesScratch& scratch = world.store.resource_or_insert<EmotesScratch>();
    // The figures first: a stop takes the emote away while the sweep goes on.
    scratch.figures.clear();
    for (const auto& [id, entity] : world::holders_ascending(world, c->emote)) {
        if (world::component_values(world, id, c->emote)) scratch.figures.push_back(id);
    }
    for (ScriptId id : scratch.figures) {
        const ValueList* values = world::component_values(world, id, c->emote);
        if (!values || field_of(*values, &EmoteRecord::id).empty()) continue;
        const double started = field_of(*values, &EmoteRecord::started);
        const double until = field_of(*values, &EmoteRecord::until);
        const std::optional<ScriptId> part = field_of(*values, &EmoteRecord::part);
        const bool ends = until > 0;
        bool stop = spectating(world, id) || riding(world, id) ||
                    (part && !world::entity_by_id(world, *part)) || (ends && now >= until);
        const bool short_one = ends && !part && until - started <= short_emote;
        if (!stop && joined(world, id) && !short_one) {
            if (const auto input = world::control_input_of(world, id)) {
                stop = std::fabs(input->stick.x) > 0.1f || std::fabs(input->stick.y) > 0.1f ||
                       input->jump_held != 0;
            }
        }
        if (stop) stop_emote(world, id);
    }
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId player : scratch.players) {
        const auto input = world::control_input_of(world, player);
        if (!input || input->press.kind != static_cast<std::int32_t>(world::PressKind::Emote))
            continue;
        const std::uint8_t slot = input->press.data[world::press_offset::flag];
        if (slot == 0) continue;
        if (const auto id = emote_at_wheel_slot(world, slot))
            request_emote(world, player, *id, true);
    }
    if (seats_enabled(world)) seat_presses(world, scratch.players);
}

void emotes_on_events(world::World& world, std::span<const BlockEvent> events) {
    const EmotesContext* c = emotes_context(world);
    if (world.mirror || !c) return;
    const auto heard = [](const std::optional<world::EventHandle>& h, const BlockEvent& e) {
        return h && h->matches(e);
    };
    for (const BlockEvent& e : events) {
        if (heard(c->chat_message, e)) {
            const std::optional<ScriptId> speaker = field_of(e.payload, &ChatMessage::player);
            if (!speaker || !c->settings.chat) continue;
            const std::string_view text = trim(field_of(e.payload, &ChatMessage::text));
            if (text.size() <= 2 || !text.starts_with("/e ")) continue;
            std::string rest(trim(text.substr(3)));
            for (char& c : rest) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            if (!rest.empty() && !has_white_space(rest))
                request_emote(world, *speaker, rest, false);
            continue;
        }
        if (heard(c->died, e)) {
            if (const auto target = field_of(e.payload, &HealthDeath::target))
                stop_emote(world, *target);
        } else if (heard(c->damaged, e)) {
            const auto target = field_of(e.payload, &HealthHit::target);
            if (target && joined(world, *target))
                world.store.resource_or_insert<EmoteState>().last_damage[*target] =
                    world_seconds(world);
        }
    }
}

void emotes_player_left(world::World& world, ScriptId player) {
    EmoteState* state = world.store.resource_mut<EmoteState>();
    if (!state) return;
    state->last_request.erase(player);
    state->last_damage.erase(player);
    std::erase(state->held, player);
}

BlockCallResult emotes_play_call(world::World& world, std::span<const Value> args) {
    auto entity = emote_entity_arg(world, args, 0);
    if (!entity) return std::unexpected(entity.error());
    EmoteStart start;
    if (const Value* loop = item_at(args, 2);
        loop && loop->as_list() && !loop->as_list()->empty()) {
        if (const bool* b = loop->as_list()->front().as_bool()) start.loop = *b;
    }
    if (const Value* s = item_at(args, 3); s && s->as_list() && !s->as_list()->empty())
        start.seconds = number_of(&s->as_list()->front()).value_or(0);
    return Value::boolean(start_emote(world, *entity, text_of(item_at(args, 1)), start));
}

BlockCallResult emotes_stop_call(world::World& world, std::span<const Value> args) {
    auto entity = emote_entity_arg(world, args, 0);
    if (!entity) return std::unexpected(entity.error());
    return Value::boolean(stop_emote(world, *entity));
}

BlockCallResult emotes_playing_call(world::World& world, std::span<const Value> args) {
    auto entity = emote_entity_arg(world, args, 0);
    if (!entity) return std::unexpected(entity.error());
    const auto e = emote_of(world, *entity);
    return Value::string(e ? e->id : std::string());
}

BlockCallResult emotes_name_call(world::World& world, std::span<const Value> args) {
    return Value::string(emote_display_name(world, text_of(item_at(args, 0))));
}

BlockCallResult emotes_ui_call(world::World& world, std::span<const Value>) {
    return Value::boolean(emote_settings(world).ui);
}

}  // namespace morva::blocks
