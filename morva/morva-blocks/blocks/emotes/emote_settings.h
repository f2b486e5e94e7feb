#pragma once
// The emotes block's `[blocks.emotes]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct EmoteSettings {
    /// Emote ids on the wheel, slot 1 first.
    std::vector<std::string> wheel;
    /// Players may emote while armed or lately damaged.
    bool in_combat = false;
    /// The block plays accepted requests itself; off, it only announces them.
    bool auto_play = false;
    bool sit = false;
    /// "/e " in chat plays an emote.
    bool chat = false;
    bool ui = false;
    bool operator==(const EmoteSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<EmoteSettings>& emote_settings_table();

/// The settings of a resolved settings list through the table, the wheel without empty ids.
EmoteSettings read_emote_settings(std::span<const schema::Value> values);

}  // namespace morva::blocks
