// The chat block's behaviour: `say` (cleaned, rate-limited, refused for bots and muted
// players), `post` (system lines, no limit) and `mute` (the `Muted` component through a world
// edit, announced by `MuteChanged`).

#include "morva/morva-blocks/blocks/chat/chat_records.h"
#include "morva/morva-blocks/blocks/chat/chat_text.h"
#include "morva/morva-blocks/blocks/chat/live/speaker.h"
#include "morva/morva-blocks/blocks/chat/reads/chat_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::string clean_arg(std::span<const Value> args, std::size_t at, const ChatSettings& settings) {
    return clean_chat_text(arg_text(args, at), static_cast<std::size_t>(settings.max_len));
}

bool is_muted(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &ChatContext::muted);
    return kind && world::has_component(world, player, *kind);
}

BlockCallResult say(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const ChatSettings& settings = chat_settings(world);
    const std::string text = clean_arg(args, 1, settings);
    double allowance =
        speaker_allowance(read_speaker(world, *player), settings, world.tick_hz, world.tick);
    const bool accepted = !text.empty() && !world::is_bot(world, *player) &&
                          !is_muted(world, *player) && allowance >= 1;
    if (accepted) {
        world::emit_event(world, &ChatContext::message, ChatMessage{*player, text});
        allowance -= 1;
    }
    write_speaker(world, *player, Speaker{allowance, world.tick});
    return Value::boolean(accepted);
}

BlockCallResult post(world::World& world, std::span<const Value> args) {
    const std::string text = clean_arg(args, 0, chat_settings(world));
    if (!text.empty()) world::emit_event(world, &ChatContext::system, ChatSystemLine{text});
    return std::nullopt;
}

BlockCallResult mute(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const bool muted = bool_of(item_at(args, 1));
    const auto kind = world::kind_of(world, &ChatContext::muted);
    if (!kind || world::has_component(world, *player, *kind) == muted) return std::nullopt;
    world::WorldOp edit =
        muted
            ? world::WorldOp(world::op::SetComponent{*player, *kind, record_values(MutedRecord{})})
            : world::WorldOp(world::op::RemoveComponent{*player, *kind});
    if (auto done = world::apply_world_op(world, std::move(edit)); !done) {
        return std::unexpected(done.error().to_string());
    }
    world::emit_event(world, &ChatContext::mute_changed, ChatMuteChanged{*player, muted});
    return std::nullopt;
}

}  // namespace

void bind_chat(BlockBinder& b) {
    b.context<ChatContext>(resolve_chat_context);
    b.view("say", say);
    b.view("post", post);
    b.view("mute", mute);
}

}  // namespace morva::blocks
