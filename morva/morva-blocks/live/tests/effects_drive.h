#pragma once
// A drive of the effects, lighting, emotes, attach and disguise blocks by a stream of bytes: a
// world with ground, a seat, a disguisable crate, a tweenable part and two players; each byte
// picks a call of any of these blocks' natives with any values, a player's input (any stick,
// view, jump and interact, an emote-wheel pick of any slot), a chat line "/e " with any bytes
// after it, an effect event of any numbers through `check_effect`, or some world steps. No
// `Transform` may come to hold a number that is not finite, and a checked effect must come out
// finite; `effects_drive` answers false at the first that breaks. Used by a random test and by
// the fuzz target.

#include <cstring>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/live/tests/combat_drive.h"
#include "morva/morva-effects/effect_check.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

inline float drive_float(world::fuzzing::Bytes& in) {
    const std::uint32_t bits = in.next32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline schema::Vec3 drive_point(world::fuzzing::Bytes& in) {
    return {drive_float(in), drive_float(in), drive_float(in)};
}

// An effect event of any numbers: a burst, a sound, a beam or a shake.
inline dravo::net::EffectEvent drive_effect(world::fuzzing::Bytes& in) {
    namespace fx = dravo::net::effect;
    switch (in.next() % 4) {
        case 0:
            return fx::Particles{in.next(), drive_point(in), std::nullopt, drive_float(in)};
        case 1: {
            std::string name(in.next() % 40, 'a');
            return fx::Sound{fx::Named{name}, drive_point(in), drive_float(in)};
        }
        case 2:
            return fx::Line{drive_point(in), drive_point(in), std::nullopt, drive_float(in),
                            drive_float(in)};
        default:
            return fx::Shake{drive_float(in), drive_float(in)};
    }
}

inline bool effect_finite(const dravo::net::EffectEvent& e) {
    if (const auto at = world::effect_point(e); at && !effects::finite_point(*at)) return false;
    if (const auto* line = std::get_if<dravo::net::effect::Line>(&e))
        return effects::finite_point(line->to);
    return true;
}

inline bool effects_drive(const std::uint8_t* data, std::size_t size) {
    world::fuzzing::Bytes in{data, size};
    world::World w = catalog_world({{"effects", {}, {}},
                                    {"teams", {}, {}},
                                    {"lighting", {}, {}},
                                    {"attach", {}, {}},
                                    {"emotes", {}, {}},
                                    {"disguise", {}, {}}});
    const auto box = [](float sx, float sy, float sz, std::uint16_t body = 0) {
        return ValueList{Value::enumeration(0), Value::vec3(sx, sy, sz), Value::color({1, 1, 1}),
                         Value::enumeration(body)};
    };
    (void)drive_spawn(w, {{"Transform", {Value::vec3(0, -0.5f, 0)}}, {"Part", box(200, 1, 200)}});
    std::vector<ScriptId> players{drive_join(w, "ann", {0, 0.91f, 0}),
                                  drive_join(w, "bob", {2, 0.91f, 0})};
    std::vector<ScriptId> ids = players;
    ids.push_back(drive_spawn(w, {{"Transform", {Value::vec3(0, 0.25f, -1.5f)}},
                                  {"Part", box(1, 0.5f, 1)},
                                  {"Sittable", {Value::vec3(0, 0, 0), Value::number(0)}}}));
    ids.push_back(drive_spawn(w, {{"Transform", {Value::vec3(2, 0.5f, -2)}},
                                  {"Part", box(1, 1, 1)},
                                  {"Disguisable", {Value::enumeration(3)}}}));
    ids.push_back(drive_spawn(w, {{"Transform", {Value::vec3(-3, 1, -3)}},
                                  {"Part", box(1, 1, 1, 1)}}));
    ids.push_back(9999);
    static const char* const blocks[] = {"effects", "lighting", "emotes", "attach", "disguise"};
    std::vector<std::pair<const char*, NativeView>> views;
    for (const char* block : blocks) {
        if (const BlockBehaviour* bound = block_behaviours().find(block)) {
            for (const auto& [name, view] : bound->views) views.emplace_back(block, view);
        }
    }
    if (views.empty()) return false;
    for (int round = 0; round < 64 && !in.empty(); ++round) {
        const std::uint8_t op = in.next();
        if (op >= 224) {
            for (int t = op % 4; t >= 0; --t) (void)world::step_world(w);
        } else if (op >= 192) {
            const ScriptId p = players[op % 2];
            world::ControlInput input;
            input.stick = {float(in.next() % 3) - 1, float(in.next() % 3) - 1};
            input.yaw = drive_float(in);
            input.pitch = drive_float(in);
            input.jump_held = in.next() & 1;
            input.interact = in.next() & 1;
            if (in.next() & 1) input.press = world::flag_press(world::PressKind::Emote, in.next());
            world::set_player_input(w, world::is_player(w, p).second, input);
        } else if (op >= 176) {
            std::string text = "/e ";
            for (int n = in.next() % 12; n > 0; --n) text += static_cast<char>(in.next());
            const BlockEvent said = world::find_block_event(w.blocks, "chat", "Message")
                                        .queued({Value::entity(players[op % 2]), Value::string(text)});
            emotes_on_events(w, std::span(&said, 1));
        } else if (op >= 160) {
            const auto checked = effects::check_effect(drive_effect(in));
            if (checked && !effect_finite(*checked)) return false;
        } else {
            const NativeView& view = views[in.next() % views.size()].second;
            ValueList args;
            for (int n = in.next() % 6; n > 0; --n) {
                const std::uint8_t pick = in.next();
                if (pick % 3 == 0) {
                    args.push_back(Value::entity(ids[in.next() % ids.size()]));
                } else if (pick % 3 == 1) {
                    args.push_back(Value::list({world::fuzzing::random_value(in)}));
                } else {
                    args.push_back(world::fuzzing::random_value(in));
                }
            }
            (void)view(w, args);
        }
        for (ScriptId id : ids) {
            if (!finite_values(drive_values(w, id, "Transform"))) return false;
        }
    }
    return true;
}

}  // namespace morva::blocks::testing
