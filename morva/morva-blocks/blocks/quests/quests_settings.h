#pragma once
// The quests block's `[blocks.quests]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct QuestsSettings {
    bool pay_rewards = true;
    bool ui = true;
    bool operator==(const QuestsSettings&) const = default;
    static const FieldTable<QuestsSettings>& table();
};

/// The settings' table, in declaration order (`QuestsSettings::table()`).
inline const FieldTable<QuestsSettings>& quests_settings_table() { return QuestsSettings::table(); }

}  // namespace morva::blocks
