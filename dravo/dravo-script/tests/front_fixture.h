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

#include "dravo/dravo-net/messages/ui_message.h"
#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "lib/base/number_text.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script::testing {

/// A block event as a test names it (its block or world source, its name and its payload); a
/// fixture queues it with the ids its world gives those names.
struct NamedEvent {
    std::string block;
    std::string event;
    morva::schema::ValueList payload;
};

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

/// The calls a block's natives saw and the answers they give, by function name: the queued
/// ones first, one per call, then the standing one.
struct CallRecord {
    std::vector<std::string> calls;
    std::map<std::string, morva::schema::Value> answers;
    std::map<std::string, std::vector<morva::schema::Value>> queued;
};

/// A UI message as a test reads it: "<player> <kind> ..." with the menu's number, kind and
/// title, a toast's text and icon, a banner's text or a panel's id and title.
inline std::string ui_text(const UiNotice& notice) {
    namespace ui = dravo::net::ui;
    static const char* const kinds[] = {"inventory", "shop", "crafting", "choice",
                                        "dialog",    "list", "confirm",  "panel"};
    std::string head = std::to_string(notice.first) + " ";
    const auto menu = [&](const char* what, const ui::MenuDto& m) {
        return head + what + " " + std::to_string(m.menu) + " " + kinds[m.body.index()] + " \"" +
               m.title + "\"";
    };
    if (const auto* open = std::get_if<ui::kind::Open>(&notice.second)) {
        return menu("open", open->menu);
    }
    if (const auto* open = std::get_if<ui::kind::OpenOptional>(&notice.second)) {
        return menu("open optional", open->menu);
    }
    if (const auto* update = std::get_if<ui::kind::Update>(&notice.second)) {
        return menu("update", update->menu);
    }
    if (const auto* close = std::get_if<ui::kind::Close>(&notice.second)) {
        return head + "close " + std::to_string(close->menu);
    }
    if (const auto* toast = std::get_if<ui::kind::Toast>(&notice.second)) {
        return head + "toast \"" + toast->text + "\" " + toast->icon;
    }
    if (const auto* banner = std::get_if<ui::kind::Banner>(&notice.second)) {
        return head + "banner \"" + banner->text + "\"";
    }
    if (const auto* panel = std::get_if<ui::kind::Panel>(&notice.second)) {
        if (const auto* show = std::get_if<ui::panel_op::Show>(&panel->op)) {
            return head + "panel show " + show->id + " \"" + show->title + "\"";
        }
        return head + (std::holds_alternative<ui::panel_op::Remove>(panel->op) ? "panel remove"
                                                                               : "panel change");
    }
    return head + "other";
}

struct FrontFixture : HostFixture {
    std::shared_ptr<CallRecord> record = std::make_shared<CallRecord>();

    /// `others` (such as the block that declares `Player`) come first, with their own natives.
    /// `rows` are the block's table rows, one list per declared table.
    explicit FrontFixture(morva::blocks::BlockDescriptor block,
                          std::vector<morva::blocks::BlockDescriptor> others = {},
                          std::vector<std::vector<morva::schema::ValueList>> rows = {}) {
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
                if (auto queue = record->queued.find(name);
                    queue != record->queued.end() && !queue->second.empty()) {
                    morva::schema::Value next = std::move(queue->second.front());
                    queue->second.erase(queue->second.begin());
                    return next;
                }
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
        if (!rows.empty()) configs.back().table_rows = std::move(rows);
        auto made = morva::world::new_world(options, std::move(configs), nullptr);
        if (!made) ADD_FAILURE() << made.error().to_string();
        world = std::move(*made);
        sync();
    }

    /// Loads `source` as the server script "main" and runs one step with `events`; gives the
    /// log lines, then each error as "error: <message>".
    std::vector<std::string> run(const std::string& source, std::vector<NamedEvent> events = {}) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        std::vector<std::string> lines = take_log();
        if (errors) {
            for (const auto& error : *errors) lines.push_back("error: " + error.message);
        }
        for (auto& line : step(std::move(events))) lines.push_back(std::move(line));
        return lines;
    }

    /// The event with the ids the world gives its names (none it lacks: then no ids).
    morva::blocks::BlockEvent by_ids(NamedEvent e) const {
        const morva::world::EventHandle handle =
            morva::world::is_world_source(e.block)
                ? morva::world::find_world_event(world, e.block, e.event)
                : morva::world::find_block_event(world.blocks, e.block, e.event);
        return handle.queued(std::move(e.payload));
    }

    /// The UI messages of every step so far, as `ui_text` gives them, and as they are.
    std::vector<std::string> ui;
    std::vector<UiNotice> notices;

    /// Runs one more step with `events` and `inbound`; gives its log lines, then its errors.
    std::vector<std::string> step(std::vector<NamedEvent> events = {},
                                  std::vector<InboundEvent> inbound = {}) {
        ++world.tick;
        std::vector<morva::blocks::BlockEvent> queued;
        for (NamedEvent& e : events) queued.push_back(by_ids(std::move(e)));
        StepOutput out = step_scripts(host, world, queued, std::move(inbound));
        for (UiNotice& notice : out.ui) {
            ui.push_back(ui_text(notice));
            notices.push_back(std::move(notice));
        }
        std::vector<std::string> lines = std::move(out.log_lines);
        for (const auto& error : out.errors) lines.push_back("error: " + error.message);
        return lines;
    }
};

}  // namespace dravo::script::testing
