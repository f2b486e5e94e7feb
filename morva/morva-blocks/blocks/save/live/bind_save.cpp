// The save block's behaviour: its sixteen script calls over the save store, its player-left
// hook, and its save service for the game host (snapshots, loads, the final saves of players who
// left, the world restore and the store's notices).

#include <functional>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/save/live/world_save.h"
#include "morva/morva-blocks/blocks/save/reads/save_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

using Test = bool (*)(const Value&);

// Whole and fractional values both count as numbers. Like the two tests below it asks whether the
// value has the type, not what it holds, so a stored 0 or false still passes.
bool is_number(const Value& v) { return v.as_int() || v.as_float(); }
bool is_text(const Value& v) { return v.as_str() != nullptr; }
bool is_flag(const Value& v) { return v.as_bool() != nullptr; }

// A value of another type reads as if nothing were stored: a key holding the text "7" gives no
// value through `number`. The script gets no error for the mismatch.
BlockCallResult stored_if(std::optional<Value> stored, Test test) {
    if (stored && test(*stored)) return std::optional<Value>(std::move(*stored));
    return std::optional<Value>();
}

// Shared by `number`, `text` and `flag`, which differ only in the test passed. A bad player
// argument is an error, while a key without a fitting value is just an empty result.
BlockCallResult read_player_key_as(world::World& world, std::span<const Value> args, Test test) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return stored_if(player_key(world, *player, arg_text(args, 1)), test);
}

// World keys belong to no player, so the key is argument 0 here and argument 1 in the player
// calls.
BlockCallResult read_world_key_as(world::World& world, std::span<const Value> args, Test test) {
    return stored_if(world_key(world, arg_text(args, 0)), test);
}

// Serves both setting and clearing: an empty `value` is what `clear` passes. The boolean returned
// is the store's own answer to the write.
BlockCallResult write_player(world::World& world, std::span<const Value> args,
                             std::optional<Value> value) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return std::optional(
        Value::boolean(set_player_key(world, *player, arg_text(args, 1), std::move(value))));
}

BlockCallResult write_world(world::World& world, std::span<const Value> args,
                            std::optional<Value> value) {
    return std::optional(Value::boolean(set_world_key(world, arg_text(args, 0), std::move(value))));
}

// Keeps a missing argument apart from a given one. A setter called without its value passes on an
// empty optional, the same as the matching clear call does.
std::optional<Value> arg_value(std::span<const Value> args, std::size_t index) {
    if (index >= args.size()) return std::nullopt;
    return args[index];
}

// Registers four calls for each of the three kinds, twelve in all. "Number" gives `number`,
// `setNumber`, `worldNumber` and `setWorldNumber`.
void bind_key_calls(BlockBinder& b) {
    struct Kind {
        const char* name;
        Test test;
    };
    for (const Kind kind :
         {Kind{"Number", is_number}, Kind{"Text", is_text}, Kind{"Flag", is_flag}}) {
        std::string lower = kind.name;
        // Plain letter arithmetic, 'N' to 'n', which holds only while each name in the list starts
        // with a capital ASCII letter.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        // A copy for the lambdas to capture by value, so they hold no reference to the loop's own
        // variable.
        const Test test = kind.test;
        b.native(lower, [test](world::World& world, ValueList args) {
            return read_player_key_as(world, args, test);
        });
        // The value is handed to the store as given; the kind's test is applied when reading.
        b.native(std::string("set") + kind.name, [](world::World& world, ValueList args) {
            return write_player(world, args, arg_value(args, 2));
        });
        b.native(std::string("world") + kind.name, [test](world::World& world, ValueList args) {
            return read_world_key_as(world, args, test);
        });
        b.native(std::string("setWorld") + kind.name, [](world::World& world, ValueList args) {
            return write_world(world, args, arg_value(args, 1));
        });
    }
}

void bind_store_calls(BlockBinder& b) {
    // Answers false for a missing argument, a value that is no entity or an empty entity
    // reference, where the other player calls return an error.
    b.native("isLoaded", [](world::World& world, ValueList args) -> BlockCallResult {
        const schema::EntityRef* entity = args.empty() ? nullptr : args[0].as_entity();
        const bool loaded = entity && entity->id && is_save_loaded(world, *entity->id);
        return std::optional(Value::boolean(loaded));
    });
    b.native("clear", [](world::World& world, ValueList args) {
        return write_player(world, args, std::nullopt);
    });
    b.native("clearWorld", [](world::World& world, ValueList args) {
        return write_world(world, args, std::nullopt);
    });
    // The player is checked first, so a bad argument is an error. A world without a store and a
    // player without an entry both give 0.
    b.native("awaySeconds", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        double away = 0;
        if (const SaveStore* store = save_store(world)) {
            if (auto found = store->away.find(*player); found != store->away.end()) {
                away = found->second;
            }
        }
        return std::optional(Value::number(away));
    });
    bind_key_calls(b);
}

// The game host names players by key; the store by their entity.
std::optional<ScriptId> entity_of(const world::World& world, world::PlayerKey key) {
    return world::player_character_id(world, key);
}

// Fills the table of functions through which the game host reaches the store. Calls that take a
// player key first turn it into the character's entity; `snapshot_player` is given the entity
// directly.
SaveService save_service() {
    SaveService calls;
    calls.snapshot_player = [](world::World& world, ScriptId player) {
        return snapshot_player_save(world, player);
    };
    calls.snapshot_world = [](world::World& world) { return snapshot_world_save(world); };
    // Uses the key kept with each leaving save instead of looking it up from an entity. The saves
    // are moved out, so the list returned to the host owns them.
    calls.take_leaving = [](world::World& world) {
        std::vector<std::pair<world::PlayerKey, PlayerSave>> saves;
        for (LeavingSave& leaving : take_leaving_saves(world)) {
            saves.emplace_back(leaving.key, std::move(leaving.save));
        }
        return saves;
    };
    // A key without a character in the world is passed over silently, here and in `apply_player`,
    // so the host gets no sign that nothing was done.
    calls.set_pending = [](world::World& world, world::PlayerKey key, bool pending) {
        if (auto entity = entity_of(world, key)) set_save_pending(world, *entity, pending);
    };
    calls.apply_player = [](world::World& world, world::PlayerKey key, const PlayerSave& save,
                            std::optional<std::uint64_t> at, std::uint64_t now) {
        if (auto entity = entity_of(world, key)) apply_player_save(world, *entity, save, at, now);
    };
    // False covers both a key without a character and a load that the store itself turned down.
    calls.load_as_new_player = [](world::World& world, world::PlayerKey key) {
        auto entity = entity_of(world, key);
        return entity && load_as_new_player(world, *entity);
    };
    calls.restore_world = [](world::World& world, const WorldSave& save) {
        return restore_world_save(world, save);
    };
    calls.take_notices = [](world::World& world) { return take_save_notices(world); };
    calls.on = [](const world::World& world) { return save_block_on(world); };
    // Empty when the world has no save context, which keeps that case apart from a configured
    // number of seconds.
    calls.autosave_seconds = [](const world::World& world) -> std::optional<std::int64_t> {
        const SaveContext* c = save_context(world);
        return c ? std::optional(c->settings.autosave_seconds) : std::nullopt;
    };
    return calls;
}

}  // namespace

// Ties the block to its context, script calls, player-left hook and host service. The keyed calls
// are registered through `bind_store_calls`, so a new script call belongs there or in
// `bind_key_calls`.
void bind_save(BlockBinder& b) {
    b.context<SaveContext>(resolve_save_context);
    bind_store_calls(b);
    b.hook(Hook::player_left, save_on_player_left);
    b.service(save_service());
}

}  // namespace morva::blocks
