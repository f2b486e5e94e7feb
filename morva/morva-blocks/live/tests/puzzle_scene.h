#pragma once
// Puzzle scenes on the mechanism world: node and wire component values in field order, a player
// who presses what it aims at, stand-ins of the save block's world flags and the inventory's
// `take` bound into the world, and reads of the board.

#include <map>
#include <memory>
#include <string>

#include "morva/morva-blocks/blocks/puzzles/puzzle_board.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks::testing {

inline Value text(std::string s) { return Value::string(std::move(s)); }
inline Value flag(bool b) { return Value::boolean(b); }
inline Value texts(std::vector<std::string> ids) {
    ValueList out;
    for (std::string& id : ids) out.push_back(Value::string(std::move(id)));
    return Value::list(std::move(out));
}

inline ValueList button_values(std::string id, double hold = 0, bool solved = false,
                               bool saved = false) {
    return {text(std::move(id)), Value::number(hold), text(""),
            Value::number(0),    flag(solved),        flag(saved)};
}
inline ValueList lever_values(std::string id, bool on = false, bool solved = false,
                              bool saved = false) {
    return {text(std::move(id)), flag(on), text(""), flag(solved), flag(saved)};
}
inline ValueList plate_values(std::string id, std::int64_t weight = 1) {
    return {text(std::move(id)), Value::integer(weight), flag(false), flag(false)};
}
inline ValueList keyhole_values(std::string id, std::string item, bool consume, bool used = false) {
    return {text(std::move(id)), text(std::move(item)), flag(consume),
            flag(used),          flag(false),           flag(false)};
}
inline ValueList gate_values(std::string id, std::string op, std::vector<std::string> inputs,
                             bool solved = false, bool saved = false) {
    return {text(std::move(id)), text(std::move(op)), texts(std::move(inputs)), flag(solved),
            flag(saved)};
}
inline ValueList timer_values(std::string id, std::string input, double seconds, std::uint16_t mode,
                              bool show) {
    return {text(std::move(id)),
            text(std::move(input)),
            Value::number(seconds),
            Value::enumeration(mode),
            flag(show),
            Value::number(0),
            flag(false),
            flag(false)};
}
inline ValueList wired_values(std::string input, std::uint16_t action, Vec3 value = {0, 0, 0},
                              double seconds = 1) {
    return {text(std::move(input)), Value::enumeration(action), Value::vec3(value),
            Value::number(seconds)};
}

/// The world flags a stand-in save block keeps, and how often it was asked.
struct FlagStore {
    std::map<std::string, bool> flags;
    int lookups = 0;
};

/// Binds stand-ins of the save block's `worldFlag`, `setWorldFlag` and `clearWorld` into the
/// world's `save` entry, over the store.
inline void bind_world_flags(World& world, std::shared_ptr<FlagStore> store) {
    for (BlockConfig& config : world.blocks) {
        if (config.descriptor.name != "save") continue;
        for (BlockFunction& f : config.descriptor.functions) {
            if (f.name == "worldFlag") {
                f.native = [store](World&, ValueList args) -> BlockCallResult {
                    ++store->lookups;
                    const auto found = store->flags.find(std::string(text_of(item_at(args, 0))));
                    if (found == store->flags.end()) return std::nullopt;
                    return Value::boolean(found->second);
                };
            } else if (f.name == "setWorldFlag") {
                f.native = [store](World&, ValueList args) -> BlockCallResult {
                    store->flags[std::string(text_of(item_at(args, 0)))] =
                        bool_of(item_at(args, 1));
                    return Value::boolean(true);
                };
            } else if (f.name == "clearWorld") {
                f.native = [store](World&, ValueList args) -> BlockCallResult {
                    return Value::boolean(
                        store->flags.erase(std::string(text_of(item_at(args, 0)))) > 0);
                };
            }
        }
    }
}

/// Binds a stand-in of the inventory's `take` that answers `answer` whatever it is asked.
inline void bind_take(World& world, Value answer) {
    for (BlockConfig& config : world.blocks) {
        if (config.descriptor.name != "inventory") continue;
        for (BlockFunction& f : config.descriptor.functions) {
            if (f.name != "take") continue;
            // In place of the inventory block's own behaviour (its view would be taken first).
            f.view = {};
            f.native = [answer](World&, ValueList) -> BlockCallResult { return answer; };
        }
    }
}

/// A player whose one slot holds `count` of the item.
inline ValueList inventory_values(std::string item, std::int64_t count) {
    return {Value::list({text(std::move(item))}), Value::list({Value::integer(count)}),
            Value::integer(0), Value::integer(0), Value::integer(-1)};
}

/// A puzzle world: the puzzles block with the given further sections, ground, one player at
/// the origin.
struct PuzzleScene {
    explicit PuzzleScene(const std::string& sections = "")
        : w("[blocks.puzzles]\nversion = \"1\"\n" + sections) {
        w.ground();
        player = w.join();
        w.step();
        w.events.clear();
    }
    /// A node part 2 m ahead at x, eye-high.
    ScriptId input(float x, std::string_view component, ValueList values) {
        const ScriptId id = w.part({x, 1.5f, -2}, {0.5f, 0.5f, 0.2f});
        w.put(id, component, std::move(values));
        return id;
    }
    /// A node without a part.
    ScriptId logic(std::string_view component, ValueList values) {
        const ScriptId id = w.spawn_bare();
        w.put(id, component, std::move(values));
        return id;
    }
    /// Presses what the player aims at, at x, in the next tick (then a tick without a press).
    void press(float x, ScriptId who = 0) {
        w.press(who ? who : player, {x, 1.5f, -2});
        w.step();
        w.aim(who ? who : player, {x, 1.5f, -2});
        w.step();
    }
    const Board* board() const { return w.world.store.resource<Board>(); }
    bool on(std::string_view id) const {
        const Board* b = board();
        const auto found = b ? b->states.find(id) : decltype(b->states.end()){};
        return b && found != b->states.end() && found->second.on;
    }
    /// The collected puzzles events as "Event id [value]", then cleared.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        const world::EventHandle changed =
            world::find_block_event(w.world.blocks, "puzzles", "Changed");
        const world::EventHandle solved =
            world::find_block_event(w.world.blocks, "puzzles", "Solved");
        for (const BlockEvent& e : w.events) {
            if (!world::testing::of_block(w.world, e, "puzzles")) continue;
            if (changed.matches(e)) {
                out.push_back("Changed " + std::string(text_of(item_at(e.payload, 0))) +
                              (bool_of(item_at(e.payload, 1)) ? " on" : " off"));
            } else if (solved.matches(e)) {
                out.push_back("Solved " + std::string(text_of(item_at(e.payload, 0))));
            } else {
                out.push_back(world::testing::event_name(w.world, e) + " " +
                              std::string(text_of(item_at(e.payload, 1))));
            }
        }
        w.events.clear();
        return out;
    }
    MechanismWorld w;
    ScriptId player = 0;
};

}  // namespace morva::blocks::testing
