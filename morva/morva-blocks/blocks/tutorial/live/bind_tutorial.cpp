// The tutorial block's behaviour: its six script calls, the `steps` system, the block-events
// and player-left hooks, the game host's card-reply and menu-opened hooks and the bots' card read.

#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-blocks/blocks/tutorial/reads/tutorial_scene_check.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"

namespace morva::blocks {

namespace {

// A first argument that is no player fails the call with an error, while an id that names no
// tutorial, or one without steps, comes back as false from start_tutorial.
BlockCallResult start_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(start_tutorial(world, *player, arg_text(args, 1)));
}

// False when the player has no tutorial running; moving past the last step this way counts as
// finished, not skipped.
BlockCallResult advance_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(advance_tutorial(world, *player));
}

// Goes straight to skip_tutorial, so a script can end a tutorial even with the skippable setting
// off; that setting is checked for replies from the card.
BlockCallResult skip_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(skip_tutorial(world, *player));
}

// An empty string stands for no running tutorial, which is unambiguous because tutorial_state
// treats a record with an empty id as none.
BlockCallResult current_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto state = tutorial_state(world, *player);
    return Value::string(state ? state->id : std::string());
}

// Scripts count steps from 1 while the record counts from 0: a held step of 2 comes back as 3, and
// 0 means no tutorial is running.
BlockCallResult step_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto state = tutorial_state(world, *player);
    return Value::integer(state ? state->step + 1 : 0);
}

// True for a skipped tutorial as well as a finished one, as both ends set the same flag.
BlockCallResult done_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(is_tutorial_done(world, *player, arg_text(args, 1)));
}

}  // namespace

void bind_tutorial(BlockBinder& b) {
    b.scene_check(check_tutorial_scene, 1);
    b.context<TutorialContext>(resolve_tutorial_context);
    b.view("start", start_call);
    b.view("advance", advance_call);
    b.view("skip", skip_call);
    b.view("current", current_call);
    b.view("step", step_call);
    b.view("done", done_call);
    b.system("steps", tutorial_steps_system);
    b.hook(Hook::events, tutorial_on_events);
    b.hook(Hook::player_left, tutorial_on_player_left);
    b.hook(HostHook::ui_reply,
           UiReplyHook{claims_route(UiReplyRoute::Kind::TutorialCard), tutorial_ui_reply});
    b.hook(HostHook::menu_opened, tutorial_menu_opened);
    b.bot_query<std::optional<TutorialStepCard> (*)(const world::World&, ScriptId)>(
        "tutorial_card_for", tutorial_card_for);
}

}  // namespace morva::blocks
