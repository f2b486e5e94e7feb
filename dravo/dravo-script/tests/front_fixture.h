#pragma once
// A host over a world with one real block declaration whose natives only record their calls
// (as "name(arg, ...)") and give the answers a test sets, so a test sees exactly what a front
// hands the block and what the script gets back.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-script/load.h"
#include "dravo/dravo-script/step.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "lib/base/number_text.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script::testing {

/// A value as a test reads it: texts quoted, numbers as numbers, lists in brackets, entities
/// as "#<id>" or "nil".
inline std::string call_arg_text(const morva::schema::Value& value) {
    using morva::schema::ValueTag;
    switch (value.tag()) {
        case ValueTag::Bool:
            return *value.as_bool() ? "true" : "false";
        case ValueTag::Int:
            return std::to_string(*value.as_int());
        case ValueTag::Float:
            return base::number_text(*value.as_float());
        case ValueTag::Str:
            return "\"" + *value.as_str() + "\"";
        case ValueTag::Enum:
            return "enum " + std::to_string(value.as_enum()->index);
        case ValueTag::Entity: {
            const auto& id = value.as_entity()->id;
            return id ? "#" + std::to_string(*id) : "nil";
        }
        case ValueTag::Vec3: {
            const auto& v = *value.as_vec3();
            return "(" + base::number_text_f32(v.x) + " " + base::number_text_f32(v.y) + " " +
                   base::number_text_f32(v.z) + ")";
        }
        case ValueTag::List: {
            std::string text = "[";
            for (const auto& item : *value.as_list()) {
                if (text.size() > 1) text += ", ";
                text += call_arg_text(item);
            }
            return text + "]";
        }
        default:
            return "?";
    }
}

/// The calls a block's natives saw and the answers they give, by function name.
struct CallRecord {
    std::vector<std::string> calls;
    std::map<std::string, morva::schema::Value> answers;
};

struct FrontFixture : HostFixture {
    std::shared_ptr<CallRecord> record = std::make_shared<CallRecord>();

    /// `others` (such as the block that declares `Player`) come first, with their own natives.
    explicit FrontFixture(morva::blocks::BlockDescriptor block,
                          std::vector<morva::blocks::BlockDescriptor> others = {}) {
        block.needs.clear();
        block.systems.clear();
        for (auto& function : block.functions) {
            function.view = {};
            function.native = [record = record, name = function.name](
                                  morva::world::World&,
                                  morva::schema::ValueList args) -> morva::blocks::BlockCallResult {
                std::string call = name + "(";
                for (std::size_t i = 0; i < args.size(); ++i) {
                    call += (i ? ", " : "") + call_arg_text(args[i]);
                }
                record->calls.push_back(call + ")");
                auto answer = record->answers.find(name);
                if (answer == record->answers.end()) return std::nullopt;
                return answer->second;
            };
        }
        morva::world::WorldOptions options;
        options.tick_hz = 30;
        std::vector<morva::blocks::BlockConfig> configs;
        for (auto& other : others) {
            configs.push_back(morva::world::block_config_defaults(std::move(other)));
        }
        configs.push_back(morva::world::block_config_defaults(std::move(block)));
        auto made = morva::world::new_world(options, std::move(configs), nullptr);
        if (!made) ADD_FAILURE() << made.error().to_string();
        world = std::move(*made);
        sync();
    }

    /// Loads `source` as the server script "main" and runs one step with `events`; gives the
    /// log lines, then each error as "error: <message>".
    std::vector<std::string> run(const std::string& source,
                                 std::vector<morva::blocks::BlockEvent> events = {}) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        std::vector<std::string> lines = take_log();
        if (errors) {
            for (const auto& error : *errors) lines.push_back("error: " + error.message);
        }
        for (auto& line : step(std::move(events))) lines.push_back(std::move(line));
        return lines;
    }

    /// Runs one more step with `events`; gives its log lines, then its errors.
    std::vector<std::string> step(std::vector<morva::blocks::BlockEvent> events = {}) {
        ++world.tick;
        StepOutput out = step_scripts(host, world, events, {});
        std::vector<std::string> lines = std::move(out.log_lines);
        for (const auto& error : out.errors) lines.push_back("error: " + error.message);
        return lines;
    }
};

}  // namespace dravo::script::testing
