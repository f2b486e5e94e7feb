/*
 * Looks up the operations of each named kind and moves them into the binder; a name with none is
 * skipped silently.
 */
#include "morva/morva-blocks/live/kind_ops.h"

#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::blocks {

void bind_engine_kinds(BlockBinder& b, std::initializer_list<std::string_view> kinds) {
    for (std::string_view kind : kinds) {
        if (auto ops = world::engine_kind_ops(kind)) b.kind_ops(kind, std::move(*ops));
    }
}

}  // namespace morva::blocks
