#pragma once
// The puzzles block's records: its node components (each `id`, the kind's own fields, then
// `solved` and `saved`), `Wired`, and its events' payloads, each a struct with its one field
// table, from which the declaration's fields or parameters, the defaults, the reads and the
// writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `Button`: pressed by a player; held on for `hold_seconds` after the press.
struct ButtonRecord {
    std::string id;
    double hold_seconds = 0;
    std::string label;
    double press_seconds = 0;
    bool solved = false;
    bool saved = false;
    bool operator==(const ButtonRecord&) const = default;
    static const FieldTable<ButtonRecord>& table();
};

/// `Lever`: flipped by a press.
struct LeverRecord {
    std::string id;
    bool on = false;
    std::string label;
    bool solved = false;
    bool saved = false;
    bool operator==(const LeverRecord&) const = default;
    static const FieldTable<LeverRecord>& table();
};

/// `Plate`: on while `weight` bodies stand on it.
struct PlateRecord {
    std::string id;
    std::int64_t weight = 1;
    bool solved = false;
    bool saved = false;
    bool operator==(const PlateRecord&) const = default;
    static const FieldTable<PlateRecord>& table();
};

/// `Keyhole`: used once by a player holding `item`.
struct KeyholeRecord {
    std::string id;
    std::string item;
    bool consume = false;
    bool used = false;
    bool solved = false;
    bool saved = false;
    bool operator==(const KeyholeRecord&) const = default;
    static const FieldTable<KeyholeRecord>& table();
};

/// `Timer`: its input delayed, pulsed or clocked; `mode` is the `TimerMode` index.
struct TimerRecord {
    std::string id;
    std::string input;
    double seconds = 1;
    std::uint16_t mode = 0;
    bool show_timer = false;
    /// The world time its shown time ends at; 0 when none shows.
    double ends_at = 0;
    bool solved = false;
    bool saved = false;
    bool operator==(const TimerRecord&) const = default;
    static const FieldTable<TimerRecord>& table();
};

/// `Gate`: its inputs combined by `op` ("and", "or", "not", "xor", "count:N").
struct GateRecord {
    std::string id;
    std::string op = "and";
    std::vector<std::string> inputs;
    bool solved = false;
    bool saved = false;
    bool operator==(const GateRecord&) const = default;
    static const FieldTable<GateRecord>& table();
};

/// `Sequence`: on once its inputs rose in `order`.
struct SequenceRecord {
    std::string id;
    std::vector<std::string> inputs;
    std::vector<std::string> order;
    bool solved = false;
    bool saved = false;
    bool operator==(const SequenceRecord&) const = default;
    static const FieldTable<SequenceRecord>& table();
};

/// `Counter`: on once its input rose `target` times.
struct CounterRecord {
    std::string id;
    std::string input;
    std::int64_t target = 1;
    bool solved = false;
    bool saved = false;
    bool operator==(const CounterRecord&) const = default;
    static const FieldTable<CounterRecord>& table();
};

/// `Wired`: a part that follows a node; `action` is the `PuzzlesAction` index.
struct WiredRecord {
    std::string input;
    std::uint16_t action = 0;
    schema::Vec3 value;
    /// How long the part's movement takes (s).
    double seconds = 1;
    bool operator==(const WiredRecord&) const = default;
    static const FieldTable<WiredRecord>& table();
};

/// `Changed`: a node's output turned.
struct PuzzleChanged {
    std::string id;
    bool value = false;
    bool operator==(const PuzzleChanged&) const = default;
    static const FieldTable<PuzzleChanged>& table();
};

/// `Solved`: a goal node turned on for the first time.
struct PuzzleSolved {
    std::string id;
    std::optional<ScriptId> part;
    bool operator==(const PuzzleSolved&) const = default;
    static const FieldTable<PuzzleSolved>& table();
};

/// `Pressed` and `Refused`: a player's press on an input.
struct PuzzlePress {
    std::optional<ScriptId> player;
    std::string id;
    std::optional<ScriptId> part;
    bool operator==(const PuzzlePress&) const = default;
    static const FieldTable<PuzzlePress>& table();
};

}  // namespace morva::blocks
