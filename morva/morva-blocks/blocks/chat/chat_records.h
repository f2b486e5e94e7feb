#pragma once
// The chat block's records: its `Muted` marker and the payloads of its events, each a struct
// with its one field table; the member initialisers are the defaults.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `Muted`: a marker without fields; a player holding it cannot `say`.
struct MutedRecord {
    bool operator==(const MutedRecord&) const = default;
    static const FieldTable<MutedRecord>& table();
};

/// `Message`: a line a player said, as cleaned.
struct ChatMessage {
    std::optional<ScriptId> player;
    std::string text;
    bool operator==(const ChatMessage&) const = default;
    static const FieldTable<ChatMessage>& table();
};

/// `System`: a line the game posted.
struct ChatSystemLine {
    std::string text;
    bool operator==(const ChatSystemLine&) const = default;
    static const FieldTable<ChatSystemLine>& table();
};

/// `MuteChanged`: a player muted or unmuted.
struct ChatMuteChanged {
    std::optional<ScriptId> player;
    bool muted = false;
    bool operator==(const ChatMuteChanged&) const = default;
    static const FieldTable<ChatMuteChanged>& table();
};

}  // namespace morva::blocks
