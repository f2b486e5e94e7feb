#pragma once
// The chat block's `[blocks.chat]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct ChatSettings {
    std::int64_t max_len = 0;
    double per_second = 0;
    std::int64_t burst = 0;
    bool operator==(const ChatSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<ChatSettings>& chat_settings_table();

}  // namespace morva::blocks
