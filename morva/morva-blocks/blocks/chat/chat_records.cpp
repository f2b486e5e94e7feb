#include "morva/morva-blocks/blocks/chat/chat_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<MutedRecord>& MutedRecord::table() {
    static const auto table = field_table<MutedRecord>();
    return table;
}

const FieldTable<ChatMessage>& ChatMessage::table() {
    using R = ChatMessage;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("text", &R::text, declare::text(200)));
    return table;
}

const FieldTable<ChatSystemLine>& ChatSystemLine::table() {
    static const auto table =
        field_table<ChatSystemLine>(field("text", &ChatSystemLine::text, declare::text(200)));
    return table;
}

const FieldTable<ChatMuteChanged>& ChatMuteChanged::table() {
    using R = ChatMuteChanged;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("muted", &R::muted, boolean()));
    return table;
}

}  // namespace morva::blocks
