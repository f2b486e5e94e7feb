/*
 * Queues a setter on the kit record; the lint becomes the scene check when that setter runs on a
 * KitHooks.
 */
#include "morva/morva-blocks/live/kits/kit_rpg_book.h"

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-kit-rpg/book/event_lint.h"

namespace morva::blocks {

void bind_rpg_book(BlockBinder& b) {
    b.kit().hooks.push_back([](KitHooks& hooks) { hooks.scene_check = kit_rpg::lint_map_events; });
}

}  // namespace morva::blocks
