// The effects block's behaviour: its script functions (passing effects, levels, tweens,
// gestures and telegraphs), the tweens and telegraphs systems, and the poses a mirror world
// predicts tweening parts by.

#include "morva/morva-blocks/blocks/effects/live/auto_cues.h"
#include "morva/morva-blocks/blocks/effects/live/effects_calls.h"
#include "morva/morva-blocks/blocks/effects/live/gesture.h"
#include "morva/morva-blocks/blocks/effects/live/telegraph.h"
#include "morva/morva-blocks/blocks/effects/live/tween_call.h"
#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/tweens/tween_system.h"

namespace morva::blocks {

void bind_effects(BlockBinder& b) {
    b.context<EffectsContext>([](world::ContextResolver& r) {
        EffectsContext c = resolve_effects_context(r);
        c.cue_codes = auto_cue_codes(r);
        return c;
    });
    b.view("tween", tween_call);
    b.view("stop", stop_call);
    b.view("play", play_call);
    b.view("sound", sound_call);
    b.view("music", music_call);
    b.view("shake", shake_call);
    b.view("volume", volume_call);
    b.view("auto", auto_call);
    b.view("beam", beam_call);
    b.view("gesture", gesture_call);
    b.view("telegraph", telegraph_call);
    b.system("tweens", tween_system);
    b.system("telegraphs", telegraph_system);
    b.hook(Hook::poses_at, tween_poses_at);
    b.hook(Hook::events, play_auto_cues);
}

}  // namespace morva::blocks
