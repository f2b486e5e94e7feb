#pragma once
// The chat block's `[blocks.chat]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct ChatSettings {
    /// Characters a line keeps.
    std::int64_t max_len = 120;
    /// Lines a player's allowance gains a second.
    double per_second = 1.0;
    /// Lines a player may send at once.
    std::int64_t burst = 3;
    bool operator==(const ChatSettings&) const = default;
    static const FieldTable<ChatSettings>& table();
};

/// The settings' table, in declaration order (`ChatSettings::table()`).
inline const FieldTable<ChatSettings>& chat_settings_table() { return ChatSettings::table(); }

}  // namespace morva::blocks
