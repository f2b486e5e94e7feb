// The puzzles block's behaviour: the six calls, the `evaluate` system, the reset when a round
// starts, and the bots' query of the inputs a player could use.

#include "morva/morva-blocks/blocks/puzzles/live/puzzle_calls.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_targets.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_tick.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzle_check.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_puzzles(BlockBinder& b) {
    b.scene_check(check_puzzles_scene, 0);
    b.context<PuzzlesContext>(resolve_puzzles_context);
    b.native("state", puzzles_state);
    b.native("set", puzzles_set);
    b.native("pulse", puzzles_pulse);
    b.native("reset", puzzles_reset);
    b.native("wire", puzzles_wire);
    b.native("ui", puzzles_ui);
    b.system("evaluate", puzzles_evaluate);
    b.hook(Hook::events, reset_on_round_start);
    b.bot_query<PuzzleBotQuery>("puzzle_input_for_bot", puzzle_input_for_bot);
}

}  // namespace morva::blocks
