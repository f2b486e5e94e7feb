// The movement block: timed movement effects kept as one replicated table of columns.

#include "morva/morva-blocks/blocks/movement/movement_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

constexpr std::int64_t u32_max = 4294967295;

FieldType stack_modes() { return one_of({"add", "max", "replace"}); }

}  // namespace

BlockDescriptor declare_movement_block() {
    BlockDescriptor d;
    d.name = "movement";
    d.version = {1, 0};
    d.needs = {"player_controller"};

    // The columns of one table of at most 16 effects: effect i is item i of every column.
    std::vector<std::pair<const char*, FieldType>> columns;
    columns.emplace_back("ids", integer(0, u32_max));
    columns.emplace_back("keys", text(32));
    columns.emplace_back("starts", integer(0, u32_max));
    columns.emplace_back("untils", integer(0, u32_max));
    columns.emplace_back("stacks", stack_modes());
    columns.emplace_back("speeds", number(0, 4));
    columns.emplace_back("jumps", number(0, 4));
    columns.emplace_back("gravities", number(0, 4));
    columns.emplace_back("frictions", number(0, 1));
    columns.emplace_back("forces", vector3());
    columns.emplace_back("flows", vector3());
    columns.emplace_back("bounces", number(0, 1));
    columns.emplace_back("freezes", boolean());
    columns.emplace_back("tos", vector3());
    columns.emplace_back("places", boolean());
    columns.emplace_back("blinks", vector3());
    std::vector<FieldDef> fields;
    fields.reserve(columns.size());
    for (auto& [name, element] : columns) {
        fields.push_back(field(name, list_of(std::move(element), 16), empty_list()));
    }
    d.components.push_back(component("MoveEffects", std::move(fields), true, std::nullopt));

    FieldType effect = FieldType::record(items<FieldDef>(
        field("speed", number(0, 4), num(1)), field("jump", number(0, 4), num(1)),
        field("gravity", number(0, 4), num(1)), field("friction", number(0, 1), num(1)),
        field("force", vector3(), zero3()), field("flow", vector3(), zero3()),
        field("bounce", number(0, 1), num(0)), field("freeze", boolean(), no()),
        field("push", vector3(), zero3()), field("to", list_of(vector3(), 1), empty_list())));
    FieldType opts = FieldType::record(items<FieldDef>(field("seconds", number(0, 3600), num(0)),
                                                       enum_field("stack", stack_modes(), "add"),
                                                       field("key", text(32), empty_text())));
    d.functions.push_back(
        function("apply",
                 items<ParamDecl>(param("player", entity()), param("effect", std::move(effect)),
                                  param("opts", std::move(opts))),
                 integer(0, u32_max), {}));
    d.functions.push_back(
        function("remove", items<ParamDecl>(param("id", integer(0, u32_max))), boolean(), {}));
    // Without a key, clear ends every effect of the player.
    ParamDecl key = param("key", text(32));
    key.optional = true;
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity()), key), std::nullopt, {}));

    d.mirror_rules.push_back(MirrorRule{0, {}, "MoveEffects", {}});
    return d;
}

}  // namespace morva::blocks
