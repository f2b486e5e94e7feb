/*
 * Builds the puzzles block's declaration in a descriptor that the caller owns. Component and event
 * fields are taken from the record tables, so a changed record reaches the declaration without an
 * edit here. The settings table serves twice: its fields are declared here, and the puzzles
 * context reads the settings through it. Component and event names are plain strings that
 * resolve_puzzles_context looks up again, so a renaming has to be made in both places.
 */
#include "morva/morva-blocks/blocks/puzzles/puzzles_block.h"

#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/puzzles/puzzles_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PuzzlesSettings>& puzzles_settings_table() {
    using S = PuzzlesSettings;
    // The last argument of each row repeats the member initialiser in PuzzlesSettings, such as 512
    // for `max_nodes`, so the two have to change together. `auto` is a C++ keyword, hence the
    // member name `automatic`.
    static const auto table = field_table<S>(
        field("max_nodes", &S::max_nodes, integer(1, 1024), 512),
        field("reset_on_round", &S::reset_on_round, boolean(), true),
        field("auto", &S::automatic, boolean(), true),
        field("feedback", &S::feedback, boolean(), true), field("ui", &S::ui, boolean(), true));
    return table;
}

BlockDescriptor declare_puzzles_block() {
    BlockDescriptor d;
    d.name = "puzzles";
    d.version = {1, 0};
    d.settings = puzzles_settings_table().fields();

    d.components.push_back(component("Button", ButtonRecord::table(), true));
    d.components.push_back(component("Lever", LeverRecord::table(), true));
    d.components.push_back(component("Plate", PlateRecord::table(), false));
    d.components.push_back(component("Keyhole", KeyholeRecord::table(), true));
    d.components.push_back(component("Timer", TimerRecord::table(), true));
    d.components.push_back(component("Gate", GateRecord::table(), false));
    d.components.push_back(component("Sequence", SequenceRecord::table(), false));
    d.components.push_back(component("Counter", CounterRecord::table(), false));
    d.components.push_back(component("Wired", WiredRecord::table(), false));

    d.events.push_back(event("Changed", PuzzleChanged::table()));
    // back() is the event pushed just before, so each `known` line has to stay directly behind its
    // push.
    d.events.back().known = KnownEvent::puzzle_changed;
    d.events.push_back(event("Solved", PuzzleSolved::table()));
    d.events.back().known = KnownEvent::puzzle_solved;
    d.events.push_back(event("Pressed", PuzzlePress::table()));
    d.events.back().known = KnownEvent::puzzle_pressed;
    d.events.push_back(event("Refused", PuzzlePress::table()));
    d.events.back().known = KnownEvent::puzzle_refused;

    auto node = [] { return param("id", text(32)); };
    d.functions.push_back(function("state", items<ParamDecl>(node()), boolean(), {}));
    d.functions.push_back(
        function("set", items<ParamDecl>(node(), param("value", boolean())), std::nullopt, {}));
    d.functions.push_back(function("pulse", items<ParamDecl>(node()), std::nullopt, {}));
    d.functions.push_back(function("reset", {}, std::nullopt, {}));
    // `action` is plain text here, while the Wired table limits it to six choices, so the
    // parameter's type alone doesn't reject an unknown name.
    d.functions.push_back(
        function("wire",
                 items<ParamDecl>(param("part", entity()), param("input", text(32)),
                                  param("action", text(16)), param("value", optional(vector3()))),
                 boolean(), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("evaluate", 1));
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
