#pragma once
// The quests block's `[blocks.quests]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct QuestsSettings {
    bool pay_rewards = false;
    bool ui = false;
    bool operator==(const QuestsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<QuestsSettings>& quests_settings_table();

}  // namespace morva::blocks
