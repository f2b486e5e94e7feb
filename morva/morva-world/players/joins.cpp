#include "morva/morva-world/players/joins.h"

#include <fmt/format.h>

#include <array>
#include <limits>

#include "morva/morva-names/tag.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/input/input_check.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/spawning/spawning.h"

namespace morva::world {

namespace {

constexpr std::array<std::string_view, 16> bot_names = {
    "Gizmo",  "Bolt",    "Cog",    "Pixel",  "Servo",  "Diode", "Rivet",  "Widget",
    "Gadget", "Ratchet", "Piston", "Dynamo", "Beeper", "Spark", "Tinker", "Sprock"};

constexpr std::size_t action_limit = 32;
constexpr std::size_t action_id_chars = 16;

base::Result<JoinedPlayer> join(World& world, std::string shown, bool bot) {
    if (world.players.last_key == std::numeric_limits<PlayerKey>::max()) {
        return base::fail("no player keys left");
    }
    auto id = allocate_script_id(world);
    if (!id) return base::fail(id.error());
    if (auto spawned = spawn_with_id(world, *id); !spawned) return base::fail(spawned.error());
    spawn_player_character(world, *id, shown, choose_spawn_point(world, *id));
    if (bot) {
        if (auto kind = world.registry.known.bot) {
            set_component(world, *id, *kind, {});
        }
    }
    PlayerKey key = *insert_player(world.players, *id, std::move(shown), bot);
    emit_world_event(world, players_joined, {Value::entity(*id)});
    emit_block_event(world, world.known_events.spawned, {Value::entity(*id)});
    return JoinedPlayer{key, *id};
}

bool valid_action_id(std::string_view id) {
    if (id.empty() || id.size() > action_id_chars) return false;
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
    }
    return true;
}

void clear_held(PlayerRecord& record) {
    for (std::size_t i = 0; i < record.inputs.count; ++i) record.inputs.at(i).held_actions = 0;
    record.inputs.repeat.held_actions = 0;
    record.input.held_actions = 0;
    record.previous_input.held_actions = 0;
}

}  // namespace

std::string display_name_or_default(std::string_view name) {
    std::string cleaned = names::clean_player_name(name);
    if (cleaned.empty() || names::looks_like_bot_tag(name) || names::looks_like_bot_tag(cleaned)) {
        return "player";
    }
    return cleaned;
}

base::Result<JoinedPlayer> join_player_entity(World& world, std::string_view name) {
    return join(world, display_name_or_default(name), false);
}

base::Result<JoinedPlayer> join_with_account(World& world, std::string_view name,
                                             std::uint64_t account) {
    auto joined = join_player_entity(world, name);
    if (joined) player_record(world, joined->first)->account = account;
    return joined;
}

base::Result<JoinedPlayer> join_bot(World& world, std::string name) {
    return join(world, std::move(name), true);
}

std::string fill_bot_name(std::uint32_t n) {
    std::string_view base = bot_names[n % bot_names.size()];
    if (n < bot_names.size()) return fmt::format("[BOT] {}", base);
    return fmt::format("[BOT] {} {}", base, (n / bot_names.size() + 1) % 100);
}

base::Result<JoinedPlayer> join_fill_bot(World& world, std::uint32_t n) {
    return join_bot(world, fill_bot_name(n));
}

void leave_player(World& world, PlayerKey key) {
    const PlayerRecord* record = player_record(world, key);
    if (!record) return;
    ScriptId entity = record->entity;
    std::vector<std::function<void(World&, ScriptId)>> hooks;
    for (auto it = world.blocks.rbegin(); it != world.blocks.rend(); ++it) {
        if (it->descriptor.on_player_left) hooks.push_back(it->descriptor.on_player_left);
    }
    for (const auto& hook : hooks) hook(world, entity);
    emit_world_event(world, players_left, {Value::entity(entity)});
    forget_player_actions(world, key);
    remove_player(world.players, key);
    // The record is gone, so the destroy no longer refuses the entity; a hook may have
    // destroyed it already.
    (void)destroy_entity(world, entity);
}

void set_player_input(World& world, PlayerKey key, const ControlInput& input) {
    PlayerRecord* record = player_record(world, key);
    if (!record || record->away != 0) return;
    push_input(record->inputs, sanitize_input(input));
}

void set_player_actions(World& world, PlayerKey key, std::vector<std::string> ids) {
    PlayerRecord* record = player_record(world, key);
    if (!record) return;
    if (ids.size() > action_limit) ids.resize(action_limit);
    for (std::string& id : ids) {
        if (!valid_action_id(id)) id.clear();
    }
    if (ids == record->action_ids) return;
    clear_held(*record);
    note_player_actions(world, key, ids);
    record->action_ids = std::move(ids);
}

bool action_held(const World& world, ScriptId entity, std::string_view action) {
    auto entry = player_entry(world, entity);
    if (!entry || player_mode(world, entity) == PlayerMode::Spectating) return false;
    const auto& ids = entry->second->action_ids;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (!action.empty() && ids[k] == action)
            return (entry->second->input.held_actions >> (k % 32)) & 1u;
    }
    return false;
}

std::optional<ControlInput> control_input_of(const World& world, ScriptId entity) {
    auto entry = player_entry(world, entity);
    if (!entry) {
        const auto stored = entity_by_id(world, entity);
        const Driven* driven = stored ? world.store.get<Driven>(*stored) : nullptr;
        if (driven == nullptr) return std::nullopt;
        return driven->input;
    }
    const ControlInput& input = entry->second->input;
    if (player_mode(world, entity) != PlayerMode::Spectating) return input;
    ControlInput neutral;
    neutral.tick = input.tick;
    neutral.yaw = input.yaw;
    neutral.pitch = input.pitch;
    neutral.acked_tick = input.acked_tick;
    return neutral;
}

}  // namespace morva::world
