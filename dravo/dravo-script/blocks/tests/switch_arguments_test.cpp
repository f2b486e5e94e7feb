// A switch (bool) parameter of a block function takes only a boolean: a
// table or a string in its place is refused with "<block>.<function>: argument <name>: expected
// boolean, got table" (or "got string"), also where the block checks its own arguments (which
// hand the native what is not of its kind), and unread: a list of 2^16 items in its place is not
// walked. Every bool parameter of every block declaration, from the raw block table, with the
// parameters before it given values of their kinds.

#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-script/blocks/blocks.h"
#include "dravo/dravo-script/tests/eval_fixture.h"
#include "dravo/dravo-script/values/conversions.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

using morva::schema::FieldType;
using morva::schema::TypeKind;
using morva::schema::Value;

// A value of the type's kind, as a call takes it for a parameter before the switch.
Value of_kind(const FieldType& type) {
    switch (type.kind()) {
        case TypeKind::Bool:
            return Value::boolean(true);
        case TypeKind::Int:
            return Value::integer(1);
        case TypeKind::Number:
            return Value::number(1);
        case TypeKind::Vector3:
            return Value::vec3(0, 0, 0);
        case TypeKind::Rotation:
            return Value::rotation(0, 0, 0, 1);
        case TypeKind::Color:
            return Value::color(1, 1, 1);
        case TypeKind::String:
            return Value::string("x");
        case TypeKind::Enum:
            return Value::enumeration(0);
        case TypeKind::Entity:
            return Value::entity(std::nullopt);
        case TypeKind::List:
        case TypeKind::Record:
            return Value::list({});
    }
    return Value::boolean(true);
}

// A world that holds the one block, as far as its raw table needs: its declaration and
// signature (no components, no contexts).
morva::world::World world_of(const morva::blocks::BlockDescriptor& block) {
    morva::world::World world;
    morva::world::BlockSignature signature;
    for (const morva::blocks::BlockFunction& f : block.functions) {
        signature.functions.push_back({f.returns, f.name, f.params});
    }
    signature.events = block.events;
    signature.name = block.name;
    world.registry.blocks.push_back(std::move(signature));
    world.blocks.push_back(morva::world::block_config_defaults(block));
    return world;
}

TEST(SwitchArguments, EveryBoolParameterTakesOnlyABooleanUnread) {
    testing::EvalFixture f;
    std::optional<luau::Ref> list;
    ASSERT_TRUE(luau::protected_call(*f.host.lua, [&](lua_State* l) {
        lua_createtable(l, 1 << 16, 0);
        for (int i = 1; i <= 1 << 16; ++i) {
            lua_pushboolean(l, 1);
            lua_rawseti(l, -2, i);
        }
        list = luau::ref_at(l, -1);
        lua_pop(l, 1);
    }));
    int checked = 0;
    bool own_checked = false;
    for (const morva::blocks::BlockDescriptor& block : morva::blocks::bound_catalog()) {
        const morva::world::World world = world_of(block);
        const auto api = block_api_by_name(world, block.name);
        ASSERT_TRUE(api) << block.name;
        for (const morva::world::FunctionSignature& function : api->functions) {
            for (std::size_t k = 0; k < function.params.size(); ++k) {
                if (function.params[k].type.kind() != TypeKind::Bool) continue;
                const std::string call = block.name + "." + function.name;
                std::string args;
                for (std::size_t j = 0; j < k; ++j) args += "a" + std::to_string(j + 1) + ", ";
                for (const auto& [wrong, kind] :
                     {std::pair{"list", "table"}, std::pair{"'yes'", "string"}}) {
                    SCOPED_TRACE(call + " with " + wrong);
                    const auto before = f.host.lua->cpu_time();
                    const std::string refusal = f.eval_outside(
                        "return select(2, pcall(raw['" + function.name + "'], " + args + wrong +
                            "))",
                        [&](lua_State* l, int env) {
                            push_raw_block_table(l, f.host.state, world, block.name, *api);
                            lua_setfield(l, env, "raw");
                            for (std::size_t j = 0; j < k; ++j) {
                                value_to_lua(l, of_kind(function.params[j].type),
                                             &function.params[j].type);
                                lua_setfield(l, env, ("a" + std::to_string(j + 1)).c_str());
                            }
                            luau::push_ref(l, *list);
                            lua_setfield(l, env, "list");
                        });
                    EXPECT_EQ(refusal, call + ": argument " + function.params[k].name +
                                           ": expected boolean, got " + kind);
                    // Unread: on the host's deterministic clock, walking the list would count
                    // 2^16 items' work, some 16 ms.
                    EXPECT_LT(f.host.lua->cpu_time() - before, std::chrono::milliseconds(1));
                    ++checked;
                }
            }
        }
        own_checked = own_checked || (block.checks_own_arguments && block.name == "chat");
    }
    EXPECT_TRUE(own_checked) << "chat, whose natives check their own arguments, is declared";
    // chat.mute's muted, dropper.enable's on, doors.lock's locked, ... each twice.
    EXPECT_GE(checked, 40);
}

}  // namespace
}  // namespace dravo::script
