#pragma once
// The emotes block's `[blocks.emotes]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct EmoteSettings {
    /// Emote ids on the wheel, slot 1 first.
    std::vector<std::string> wheel = {"wave",  "dance1", "cheer", "clap",
                                      "laugh", "point",  "sit",   "dance2"};
    /// Players may emote while armed or lately damaged.
    bool in_combat = false;
    /// The block plays accepted requests itself; off, it only announces them.
    bool auto_play = true;
    bool sit = true;
    /// "/e " in chat plays an emote.
    bool chat = true;
    bool ui = true;
    bool operator==(const EmoteSettings&) const = default;
    static const FieldTable<EmoteSettings>& table();
};

/// The settings' table, in declaration order (`EmoteSettings::table()`).
inline const FieldTable<EmoteSettings>& emote_settings_table() { return EmoteSettings::table(); }

/// The settings of a resolved settings list through the table, the wheel without empty ids.
EmoteSettings read_emote_settings(std::span<const schema::Value> values);

}  // namespace morva::blocks
