// The movement block: timed movement effects kept as one replicated table of columns.

#include "morva/morva-blocks/blocks/movement/movement_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

constexpr std::int64_t u32_max = 4294967295;

FieldType stack_modes() { return one_of({"add", "max", "replace"}); }

}  // namespace

const FieldTable<MoveEffectsRecord>& MoveEffectsRecord::table() {
    using R = MoveEffectsRecord;
    // Columns are read item for item, so that effect i stays item i of every column.
    const auto column = [](std::string name, auto R::*member, FieldType element) {
        return parallel_field(std::move(name), member, list_of(std::move(element), 16));
    };
    static const auto table = field_table<R>(
        column("ids", &R::ids, integer(0, u32_max)), column("keys", &R::keys, text(32)),
        column("starts", &R::starts, integer(0, u32_max)),
        column("untils", &R::untils, integer(0, u32_max)),
        column("stacks", &R::stacks, stack_modes()), column("speeds", &R::speeds, number(0, 4)),
        column("jumps", &R::jumps, number(0, 4)), column("gravities", &R::gravities, number(0, 4)),
        column("frictions", &R::frictions, number(0, 1)), column("forces", &R::forces, vector3()),
        column("flows", &R::flows, vector3()), column("bounces", &R::bounces, number(0, 1)),
        column("freezes", &R::freezes, boolean()), column("tos", &R::tos, vector3()),
        column("places", &R::places, boolean()), column("blinks", &R::blinks, vector3()));
    return table;
}

BlockDescriptor declare_movement_block() {
    BlockDescriptor d;
    d.name = "movement";
    d.version = {1, 0};
    d.needs = {"player_controller"};
    d.components.push_back(component("MoveEffects", MoveEffectsRecord::table(), true));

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
