// The movement, spawning and player-controller mode calls over arbitrary argument lists, both
// through the block-call layer and straight into the natives, and declared moves read from
// arbitrary manifest data: nothing crashes, and the effect, claim and freeze lists stay within
// their limits while every player's place stays finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/controller_mode_calls.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/characters/movement_calls.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/spawning/spawning_calls.h"

namespace {

using namespace morva::world;
using dravo::package::DataValue;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    float number() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string text() {
        std::string s;
        for (std::uint8_t n = byte() % 48; n > 0; --n) s.push_back(static_cast<char>(byte()));
        return s;
    }
};

Value any_value(Reader& r, const std::vector<ScriptId>& ids, int depth = 0) {
    switch (r.byte() % 9) {
        case 0:
            return Value::boolean(r.byte() & 1);
        case 1:
            return Value::integer(static_cast<std::int32_t>(r.number()));
        case 2:
            return Value::number(r.number());
        case 3:
            return Value::vec3(r.number(), r.number(), r.number());
        case 4:
            return Value::string(r.text());
        case 5:
            return Value::enumeration(r.byte() % 4);
        case 6:
            return Value::entity(ids[r.byte() % ids.size()]);
        case 7: {
            ValueList items;
            if (depth < 2) {
                for (std::uint8_t n = r.byte() % 16; n > 0; --n)
                    items.push_back(any_value(r, ids, depth + 1));
            }
            return Value::list(std::move(items));
        }
        default:
            return Value::entity(std::nullopt);
    }
}

DataValue any_data(Reader& r, int depth = 0) {
    switch (r.byte() % 6) {
        case 0:
            return DataValue(static_cast<double>(r.number()));
        case 1:
            return DataValue(r.text());
        case 2:
            return DataValue(static_cast<bool>(r.byte() & 1));
        case 3: {
            dravo::package::DataList list;
            if (depth < 2) {
                for (std::uint8_t n = r.byte() % 5; n > 0; --n)
                    list.push_back(any_data(r, depth + 1));
            }
            return DataValue(std::move(list));
        }
        case 4: {
            static const char* keys[] = {"speed", "jump",   "gravity", "friction", "force",
                                         "flow",  "bounce", "freeze",  "push",     "to",
                                         "dash",  "blink",  "seconds", "stack",    "key"};
            dravo::package::DataMap map;
            if (depth < 2) {
                for (std::uint8_t n = r.byte() % 6; n > 0; --n) {
                    map.push_back({keys[r.byte() % 15], any_data(r, depth + 1)});
                }
            }
            return DataValue(std::move(map));
        }
        default:
            return DataValue();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    auto made = new_world({}, std::move(configs), morva::physics::new_physics_world());
    if (!made) std::abort();
    World& w = *made;
    w.physics->add_fixed_body(morva::physics::BoxShape{{20, 0.5f, 20}}, {0, -0.5f, 0}, {});
    std::vector<ScriptId> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(join_player_entity(w, "fuzz")->second);
    ids.push_back(9999);

    static const std::pair<const char*, const char*> calls[] = {{"movement", "apply"},
                                                                {"movement", "clear"},
                                                                {"movement", "remove"},
                                                                {"spawning", "setSpawn"},
                                                                {"spawning", "clearSpawn"},
                                                                {"spawning", "setFolder"},
                                                                {"spawning", "respawn"},
                                                                {"spawning", "points"},
                                                                {"player_controller", "setMode"},
                                                                {"player_controller", "claimMode"},
                                                                {"player_controller", "freeze"},
                                                                {"player_controller", "setFrozen"},
                                                                {"player_controller", "mode"}};
    static const morva::blocks::NativeFn natives[] = {
        movement_apply,       movement_clear,        movement_remove,   spawning_set_spawn,
        spawning_clear_spawn, spawning_set_folder,   spawning_respawn,  spawning_points,
        controller_set_mode,  controller_claim_mode, controller_freeze, controller_set_frozen,
        controller_mode};
    for (int step = 0; step < 48 && r.more(); ++step) {
        std::uint8_t op = r.byte();
        if (op % 16 == 15) {
            std::string path = "p.move";
            auto read = morva::blocks::parse_declared_move(any_data(r), path);
            if (auto* move = std::get_if<morva::blocks::DeclaredMove>(&read)) {
                apply_press_move(w, ids[r.byte() % ids.size()], *move,
                                 {r.number(), r.number(), r.number()}, w.tick);
            }
            continue;
        }
        std::size_t k = (op % 16) % 13;
        ValueList args;
        for (std::uint8_t n = r.byte() % 4; n > 0; --n) args.push_back(any_value(r, ids));
        if (op & 0x80) {
            (void)call_block_function(w, calls[k].first, calls[k].second, args);
        } else {
            (void)natives[k](w, args);
        }
        if (op & 0x40) {
            ++w.tick;
            w.mirror = (op & 0x20) != 0;
        }
    }
    for (ScriptId id : ids) {
        auto entity = entity_by_id(w, id);
        if (!entity) continue;
        if (const auto* e = w.store.get<MoveEffects>(*entity); e && e->effects.size() > 16)
            std::abort();
        if (const auto* c = w.store.get<Claims>(*entity); c && c->claims.size() > 16) std::abort();
        if (const auto* f = w.store.get<Freezes>(*entity); f && f->owners.size() > 16) std::abort();
        if (const auto* t = w.store.get<Transform>(*entity); t && !finite(t->position))
            std::abort();
    }
    return 0;
}
