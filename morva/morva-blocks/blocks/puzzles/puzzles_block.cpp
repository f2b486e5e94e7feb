#include "morva/morva-blocks/blocks/puzzles/puzzles_block.h"

#include "morva/morva-blocks/blocks/puzzles/puzzles_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PuzzlesSettings>& puzzles_settings_table() {
    using S = PuzzlesSettings;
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

    auto ids = [](const char* name) { return field(name, list_of(text(32), 32), empty_list()); };
    d.components.push_back(
        node_component("Button",
                       items<FieldDef>(field("hold_seconds", number(0, 600), num(0)),
                                       field("label", text(32), empty_text()),
                                       field("press_seconds", number(0, 60), num(0))),
                       true));
    d.components.push_back(node_component(
        "Lever",
        items<FieldDef>(field("on", boolean(), no()), field("label", text(32), empty_text())),
        true));
    d.components.push_back(
        node_component("Plate", items<FieldDef>(field("weight", integer(1, 64), whole(1))), false));
    d.components.push_back(node_component(
        "Keyhole",
        items<FieldDef>(field("item", text(32), empty_text()), field("consume", boolean(), no()),
                        field("used", boolean(), no())),
        true));
    d.components.push_back(node_component(
        "Timer",
        items<FieldDef>(field("input", text(32), empty_text()),
                        field("seconds", number(0.05, 3600), num(1)),
                        enum_field("mode", one_of({"delay", "pulse", "clock"}), "delay"),
                        field("show_timer", boolean(), no()),
                        field("ends_at", number(0, 4294967296.0), num(0))),
        true));
    d.components.push_back(node_component(
        "Gate", items<FieldDef>(field("op", text(16), Value::string("and")), ids("inputs")),
        false));
    d.components.push_back(
        node_component("Sequence", items<FieldDef>(ids("inputs"), ids("order")), false));
    d.components.push_back(
        node_component("Counter",
                       items<FieldDef>(field("input", text(32), empty_text()),
                                       field("target", integer(1, 10000), whole(1))),
                       false));
    d.components.push_back(component(
        "Wired",
        items<FieldDef>(
            field("input", text(32), empty_text()),
            enum_field("action", one_of({"open", "light", "show", "hide", "enable", "event"}),
                       "open"),
            field("value", vector3(), zero3()), field("seconds", number(0.05, 60), num(1))),
        false, std::nullopt));

    d.events.push_back(
        event("Changed", items<ParamDecl>(param("id", text(32)), param("value", boolean()))));
    d.events.push_back(
        event("Solved", items<ParamDecl>(param("id", text(32)), param("part", entity()))));
    d.events.push_back(event("Pressed", press_event_fields()));
    d.events.push_back(event("Refused", press_event_fields()));

    auto node = [] { return param("id", text(32)); };
    d.functions.push_back(function("state", items<ParamDecl>(node()), boolean(), {}));
    d.functions.push_back(
        function("set", items<ParamDecl>(node(), param("value", boolean())), std::nullopt, {}));
    d.functions.push_back(function("pulse", items<ParamDecl>(node()), std::nullopt, {}));
    d.functions.push_back(function("reset", {}, std::nullopt, {}));
    d.functions.push_back(
        function("wire",
                 items<ParamDecl>(param("part", entity()), param("input", text(32)),
                                  param("action", text(16)), param("value", optional(vector3()))),
                 boolean(), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("evaluate", 1));
    return d;
}

BlockComponent node_component(std::string name, std::vector<FieldDef> own, bool replicated) {
    std::vector<FieldDef> fields = items<FieldDef>(field("id", text(32), empty_text()));
    for (FieldDef& f : own) fields.push_back(std::move(f));
    fields.push_back(field("solved", boolean(), no()));
    fields.push_back(field("saved", boolean(), no()));
    return component(std::move(name), std::move(fields), replicated, std::nullopt);
}

std::vector<ParamDecl> press_event_fields() {
    return items<ParamDecl>(param("player", entity()), param("id", text(32)),
                            param("part", entity()));
}

}  // namespace morva::blocks
